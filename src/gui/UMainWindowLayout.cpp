// TMainWindow's components and their layout: the status line over three tabs
// (search with the banner and the floating quick-view panel, browser, saved
// list), the fonts, and the export dialog and the views made on first use.
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "UMainWindow.h"
#include "UWebPage.h"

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

// Gives widget the object name tests and tools find it by, and the name a
// screen reader says.
template <typename TWidget>
TWidget* Named(TWidget* widget, const char* objectName, const char* accessibleNameUtf8) {
  widget->setObjectName(QString::fromLatin1(objectName));
  widget->setAccessibleName(QString::fromUtf8(accessibleNameUtf8));
  return widget;
}

}  // namespace

void TMainWindow::BuildLayout() {
  setWindowTitle(QStringLiteral("Korvanta"));
  setFont(SansFont(11));
  resize(890, 610);
  setWindowState(windowState() | Qt::WindowMaximized);

  QVBoxLayout* window = NewColumn(this);

  StatusLine = Named(new QLabel(this), "statusLine", u8"状态栏");
  StatusLine->setFixedHeight(20);
  StatusLine->setTextFormat(Qt::PlainText);
  StatusLine->setAutoFillBackground(true);
  QPalette statusColours = StatusLine->palette();
  statusColours.setColor(QPalette::Window, Qt::red);
  statusColours.setColor(QPalette::WindowText, Qt::black);
  StatusLine->setPalette(statusColours);
  StatusLine->setFont(SansFont(20));
  window->addWidget(StatusLine);

  Tabs = Named(new QTabWidget(this), "tabs", u8"标签页");
  Tabs->setFont(SansFont(16));
  window->addWidget(Tabs, 1);

  // First tab: the banner over the search page, and the quick-view panel
  // floating above both.
  SearchTab = Named(new QWidget, "searchTab", u8"查询");
  Tabs->addTab(SearchTab, QString::fromUtf8(u8"查询"));
  QVBoxLayout* search = NewColumn(SearchTab);
  // The banner's strip is blank, as an empty browser is, until a notice
  // asks for a banner page (BannerView).
  BannerArea = Named(new QWidget(SearchTab), "bannerArea", u8"横幅");
  BannerArea->setFixedHeight(150);
  BannerArea->setAutoFillBackground(true);
  QPalette blank = BannerArea->palette();
  blank.setColor(QPalette::Window, Qt::white);
  BannerArea->setPalette(blank);
  NewColumn(BannerArea);
  search->addWidget(BannerArea);
  SearchBrowser = Named(new QWebEngineView(SearchTab), "searchBrowser", u8"搜索页面");
  FSearchPage = new TWebPage(SearchBrowser);
  FSearchPage->SetNavigationHandler([this](const QUrl& url, bool& cancel) {
    const QByteArray address = url.toEncoded();
    SearchPageNavigating(std::string(address.constData(), address.size()), cancel);
  });
  // The generated pages have no icon; asking their made-up host for one
  // would only send a request that cannot succeed.
  FSearchPage->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
  SearchBrowser->setPage(FSearchPage);
  connect(
      FSearchPage, &QWebEnginePage::renderProcessTerminated, this,
      [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
        RunHandler([this, status, exitCode] { RendererEnded(status, exitCode); });
      },
      // The page is loaded again once the browser has told all it has to
      // tell of the ended renderer.
      Qt::QueuedConnection);
  connect(SearchBrowser, &QWebEngineView::loadFinished, this, [this] { SearchPageLoaded(); });
  search->addWidget(SearchBrowser, 1);

  QuickViewPanel = Named(NewPanel(SearchTab), "quickViewPanel", u8"快速查看面板");
  QuickViewPanel->setGeometry(2, 2, 697, 385);
  QVBoxLayout* quickView = NewColumn(QuickViewPanel);
  QuickViewBar = Named(NewPanel(QuickViewPanel), "quickViewBar", u8"快速查看工具栏");
  QuickViewBar->setFixedHeight(41);
  quickView->addWidget(QuickViewBar);
  QuickViewClose = Named(new QPushButton(QString::fromUtf8(u8"关闭"), QuickViewBar),
                         "quickViewClose", u8"关闭快速查看");
  QuickViewClose->setGeometry(2, 8, 75, 25);
  QuickViewClose->setFont(SansFont(16));
  connect(QuickViewClose, &QPushButton::clicked, this, [this] { CloseQuickView(); });
  QuickViewBox = Named(NewMemo(QuickViewPanel), "quickViewText", u8"职位描述");
  QuickViewBox->setFont(SansFont(20));
  quickView->addWidget(QuickViewBox, 1);
  QuickViewPanel->hide();
  QuickViewPanel->raise();

  // Second tab: the address bar over the job page browser, which JobBrowser
  // adds when the tab is first shown or a page is first opened there.
  BrowserTab = Named(new QWidget, "browserTab", u8"浏览器");
  Tabs->addTab(BrowserTab, QString::fromUtf8(u8"浏览器"));
  QVBoxLayout* browser = NewColumn(BrowserTab);
  AddressPanel = Named(NewPanel(BrowserTab), "addressPanel", u8"地址栏区域");
  AddressPanel->setFixedHeight(30);
  browser->addWidget(AddressPanel);
  AddressBar = Named(new QLineEdit(AddressPanel), "addressBar", u8"职位页面地址");
  AddressBar->setGeometry(1, 1, 855, 28);
  connect(Tabs, &QTabWidget::currentChanged, this, [this](int index) {
    if (Tabs->widget(index) == BrowserTab) EnsureJobBrowser();
  });

  // Third tab: the export bar over the saved list.
  SavedTab = Named(new QWidget, "savedTab", u8"保存");
  Tabs->addTab(SavedTab, QString::fromUtf8(u8"保存"));
  QVBoxLayout* saved = NewColumn(SavedTab);
  ExportBar = Named(NewPanel(SavedTab), "exportBar", u8"导出工具栏");
  ExportBar->setFixedHeight(41);
  saved->addWidget(ExportBar);
  ExportButton = Named(new QPushButton(QString::fromUtf8(u8"保存"), ExportBar), "exportButton",
                       u8"导出保存列表");
  ExportButton->setGeometry(2, 8, 75, 25);
  ExportButton->setFont(SansFont(16));
  connect(ExportButton, &QPushButton::clicked, this,
          [this] { RunHandler([this] { ExportSavedList(); }); });
  ExportHint = Named(new QLabel(ExportBar), "exportHint", u8"导出说明");
  ExportHint->setGeometry(96, 8, 656, 16);
  ExportHint->setFont(SansFont(16));
  ExportHint->setTextFormat(Qt::PlainText);
  ExportHint->setText(QString::fromUtf8(
      u8"保存为网页(*.html),可在浏览器中打开(\"文件\"->\"打开\")或直接将网页拖入浏览器窗口即可."));
  SavedListBox = Named(NewMemo(SavedTab), "savedList", u8"保存列表");
  saved->addWidget(SavedListBox, 1);

  Tabs->setCurrentIndex(0);
}

QFileDialog* TMainWindow::EnsureExportDialog() {
  if (ExportDialog == nullptr) {
    ExportDialog = Named(new QFileDialog(this), "exportDialog", u8"导出保存列表");
    ExportDialog->setAcceptMode(QFileDialog::AcceptSave);
    ExportDialog->setDefaultSuffix(QStringLiteral("html"));
    ExportDialog->setNameFilter(QStringLiteral("*.html"));
    // The dialog keeps its default of asking before it replaces a file.
  }
  return ExportDialog;
}

QWebEngineView* TMainWindow::EnsureBannerBrowser() {
  if (BannerBrowser == nullptr) {
    BannerBrowser = Named(new QWebEngineView(BannerArea), "bannerBrowser", u8"横幅页面");
    BannerArea->layout()->addWidget(BannerBrowser);
  }
  return BannerBrowser;
}

QWebEngineView* TMainWindow::EnsureJobBrowser() {
  if (JobBrowser == nullptr) {
    JobBrowser = Named(new QWebEngineView(BrowserTab), "jobBrowser", u8"职位页面");
    static_cast<QVBoxLayout*>(BrowserTab->layout())->addWidget(JobBrowser, 1);
    // A layout shows a widget added to it only on a later turn of the event
    // loop; the caller gets it shown now, as part of a shown tab.
    JobBrowser->show();
  }
  return JobBrowser;
}
