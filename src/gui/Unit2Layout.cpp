// TForm2's components and their layout: the status line over three tabs
// (search with the banner and the floating quick-view panel, browser, saved
// list), the fonts, and the export dialog and the views made on first use.
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "UFindBar.h"
#include "UResultsBar.h"
#include "UResultsSift.h"
#include "UWebPage.h"
#include "Unit2.h"

namespace {

// The window's fonts are the platform's sans-serif at the layout's pixel
// sizes, with Chinese fonts named for the characters it lacks.
QFont SansFont(int pixelSize) {
  QFont font;
  font.setFamilies({QStringLiteral("Sans Serif"), QStringLiteral("Noto Sans CJK SC"),
                    QStringLiteral("WenQuanYi Micro Hei")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  return font;
}

QFrame* NewPanel(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  // Panels float over the browsers; what lies beneath must not show through.
  panel->setAutoFillBackground(true);
  return panel;
}

QVBoxLayout* NewColumn(QWidget* parent) {
  auto* column = new QVBoxLayout(parent);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  return column;
}

QPlainTextEdit* NewMemo(QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  return memo;
}

}  // namespace

void TForm2::BuildLayout() {
  setWindowTitle(QStringLiteral("Korvanta"));
  setFont(SansFont(11));
  resize(890, 610);
  setWindowState(windowState() | Qt::WindowMaximized);

  QVBoxLayout* window = NewColumn(this);

  Label1 = new QLabel(this);
  Label1->setFixedHeight(20);
  Label1->setTextFormat(Qt::PlainText);
  Label1->setAutoFillBackground(true);
  QPalette statusColours = Label1->palette();
  statusColours.setColor(QPalette::Window, Qt::red);
  statusColours.setColor(QPalette::WindowText, Qt::black);
  Label1->setPalette(statusColours);
  Label1->setFont(SansFont(20));
  window->addWidget(Label1);

  PageControl1 = new QTabWidget(this);
  PageControl1->setFont(SansFont(16));
  window->addWidget(PageControl1, 1);

  // First tab: the banner over the search page, and the quick-view panel
  // floating above both.
  TabSheet1 = new QWidget;
  PageControl1->addTab(TabSheet1, QString::fromUtf8(u8"查询"));
  QVBoxLayout* search = NewColumn(TabSheet1);
  // The banner's strip is blank, as an empty browser is, until a notice
  // asks for a banner page (BannerView).
  BannerArea = new QWidget(TabSheet1);
  BannerArea->setFixedHeight(150);
  BannerArea->setAutoFillBackground(true);
  QPalette blank = BannerArea->palette();
  blank.setColor(QPalette::Window, Qt::white);
  BannerArea->setPalette(blank);
  NewColumn(BannerArea);
  search->addWidget(BannerArea);
  WebBrowser1 = new QWebEngineView(TabSheet1);
  FPage1 = new TWebPage(WebBrowser1);
  FPage1->SetNavigationHandler([this](const QUrl& url, bool& cancel) {
    const QByteArray address = url.toEncoded();
    WebBrowser1BeforeNavigate2(std::string(address.constData(), address.size()), cancel);
  });
  // The generated pages have no icon; asking their made-up host for one
  // would only send a request that cannot succeed.
  FPage1->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
  WebBrowser1->setPage(FPage1);
  connect(
      FPage1, &QWebEnginePage::renderProcessTerminated, this,
      [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
        RunHandler([this, status, exitCode] { RendererEnded(status, exitCode); });
      },
      // The page is loaded again once the browser has told all it has to
      // tell of the ended renderer.
      Qt::QueuedConnection);
  connect(WebBrowser1, &QWebEngineView::loadFinished, this, [this] { Page1Loaded(); });
  search->addWidget(WebBrowser1, 1);
  FindBar = new TFindBar(this, PageControl1, WebBrowser1, TabSheet1);
  search->insertWidget(1, FindBar);
  ResultsBar = new TResultsBar(TabSheet1);
  search->insertWidget(2, ResultsBar);
  FResultsSift = new TResultsSift(
      ResultsBar, WebBrowser1, [this](const std::string& text) { PageMsg(text); }, this);
  auto* escape = new QShortcut(Qt::Key_Escape, this);
  connect(escape, &QShortcut::activated, this, [this] { EscapePressed(); });

  Panel1 = NewPanel(TabSheet1);
  Panel1->setGeometry(2, 2, 697, 385);
  QVBoxLayout* quickView = NewColumn(Panel1);
  Panel2 = NewPanel(Panel1);
  Panel2->setFixedHeight(41);
  quickView->addWidget(Panel2);
  Button1 = new QPushButton(QString::fromUtf8(u8"关闭"), Panel2);
  Button1->setGeometry(2, 8, 75, 25);
  Button1->setFont(SansFont(16));
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  Memo2 = NewMemo(Panel1);
  Memo2->setFont(SansFont(20));
  Memo2->setAccessibleName(QString::fromUtf8(u8"职位描述"));
  Button1->setAccessibleName(QString::fromUtf8(u8"关闭快速查看"));
  quickView->addWidget(Memo2, 1);
  Panel1->hide();
  Panel1->raise();

  // Second tab: the address bar over the job page browser, which JobBrowser
  // adds when the tab is first shown or a page is first opened there.
  TabSheet2 = new QWidget;
  PageControl1->addTab(TabSheet2, QString::fromUtf8(u8"浏览器"));
  QVBoxLayout* browser = NewColumn(TabSheet2);
  Panel3 = NewPanel(TabSheet2);
  Panel3->setFixedHeight(30);
  browser->addWidget(Panel3);
  Edit1 = new QLineEdit(Panel3);
  Edit1->setAccessibleName(QString::fromUtf8(u8"职位页面网址"));
  Edit1->setGeometry(1, 1, 855, 28);
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
    if (PageControl1->widget(index) == TabSheet2) JobBrowser();
  });

  // Third tab: the export bar over the saved list.
  TabSheet3 = new QWidget;
  PageControl1->addTab(TabSheet3, QString::fromUtf8(u8"保存"));
  QVBoxLayout* saved = NewColumn(TabSheet3);
  Panel4 = NewPanel(TabSheet3);
  Panel4->setFixedHeight(41);
  saved->addWidget(Panel4);
  Button2 = new QPushButton(QString::fromUtf8(u8"保存"), Panel4);
  Button2->setGeometry(2, 8, 75, 25);
  Button2->setFont(SansFont(16));
  connect(Button2, &QPushButton::clicked, this, [this] { RunHandler([this] { Button2Click(); }); });
  Label2 = new QLabel(Panel4);
  Label2->setGeometry(96, 8, 656, 16);
  Label2->setFont(SansFont(16));
  Label2->setTextFormat(Qt::PlainText);
  Label2->setText(QString::fromUtf8(
      u8"保存为网页(*.html),可在浏览器中打开(\"文件\"->\"打开\")或直接将网页拖入浏览器窗口即可."));
  Memo1 = NewMemo(TabSheet3);
  Memo1->setAccessibleName(QString::fromUtf8(u8"保存列表"));
  Button2->setAccessibleName(QString::fromUtf8(u8"导出保存列表"));
  Label1->setAccessibleName(QString::fromUtf8(u8"状态"));
  saved->addWidget(Memo1, 1);

  PageControl1->setCurrentIndex(0);
}

QFileDialog* TForm2::SaveDialog() {
  if (SaveDialog1 == nullptr) {
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setDefaultSuffix(QStringLiteral("html"));
    SaveDialog1->setNameFilter(QStringLiteral("*.html"));
    // The dialog keeps its default of asking before it replaces a file.
  }
  return SaveDialog1;
}

QWebEngineView* TForm2::BannerView() {
  if (WebBrowser2 == nullptr) {
    WebBrowser2 = new QWebEngineView(BannerArea);
    BannerArea->layout()->addWidget(WebBrowser2);
  }
  return WebBrowser2;
}

QWebEngineView* TForm2::JobBrowser() {
  if (WebBrowser3 == nullptr) {
    WebBrowser3 = new QWebEngineView(TabSheet2);
    static_cast<QVBoxLayout*>(TabSheet2->layout())->addWidget(WebBrowser3, 1);
    // A layout shows a widget added to it only on a later turn of the event
    // loop; the caller gets it shown now, as part of a shown tab.
    WebBrowser3->show();
  }
  return WebBrowser3;
}
