#include "Unit2.h"

#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>
#include <exception>
#include <utility>

#include "KorvantaSettings.h"
#include "UCodePage.h"
#include "UGbkText.h"
#include "UNotice.h"
#include "UProjConst.h"
#include "USearchForm.h"
#include "UStringPlus.h"
#include "USystem.h"
#include "UWebGetThread.h"
#include "UWebPage.h"
#include "UWebSpider.h"
#include "UWindowSearchHost.h"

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

// The command URLs in the order they are tested.
const std::pair<const char*, TForm2::TCommand> kCommands[] = {
    {"http://command/search", TForm2::TCommand::Search},
    {"http://command/help", TForm2::TCommand::Help},
    {"http://command/explore", TForm2::TCommand::Explore},
    {"http://command/quickview", TForm2::TCommand::QuickView},
    {"http://command/save", TForm2::TCommand::Save},
};

// The checkbox and page-count input of each site, in search order.
const char* const kCheckIds[5] = {"chk51job", "chkChinahr", "chkZhaopin", "chk58", "chkGanji"};
const char* const kCountIds[5] = {"txt51job", "txtChinahr", "txtZhaopin", "txt58", "txtGanji"};

const char kResultPanelId[] = "searchPanel2";

// What the search command reads: the twelve form elements and the result panel.
TElementQuery SearchQuery() {
  TElementQuery query;
  query.FIds = {"fucker", "zhiWeiGJZ"};
  query.FIds.insert(query.FIds.end(), std::begin(kCheckIds), std::end(kCheckIds));
  query.FIds.insert(query.FIds.end(), std::begin(kCountIds), std::end(kCountIds));
  query.FIds.push_back(kResultPanelId);
  return query;
}

void ShowError(QWidget* parent, const std::exception& error) {
  QMessageBox::critical(parent, QStringLiteral("Korvanta"), QString::fromLocal8Bit(error.what()));
}

}  // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Korvanta"));
  setFont(SansFont(11));
  resize(890, 610);
  setWindowState(windowState() | Qt::WindowMaximized);
  BuildLayout();
  FSearchHost = new TWindowSearchHost(this);
  RunHandler([this] { FormCreate(); });
}

TForm2::~TForm2() = default;

TElementQuery TForm2::CardQuery() {
  TElementQuery query;
  query.FIndexId = "hdIndex";
  query.FIndexedPrefixes = {"span1_", "span2_", "span3_"};
  return query;
}

void TForm2::BuildLayout() {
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
  WebBrowser2 = new QWebEngineView(TabSheet1);
  WebBrowser2->setFixedHeight(150);
  search->addWidget(WebBrowser2);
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
  search->addWidget(WebBrowser1, 1);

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
  quickView->addWidget(Memo2, 1);
  Panel1->hide();
  Panel1->raise();

  // Second tab: the address bar over the job page browser.
  TabSheet2 = new QWidget;
  PageControl1->addTab(TabSheet2, QString::fromUtf8(u8"浏览器"));
  QVBoxLayout* browser = NewColumn(TabSheet2);
  Panel3 = NewPanel(TabSheet2);
  Panel3->setFixedHeight(30);
  browser->addWidget(Panel3);
  Edit1 = new QLineEdit(Panel3);
  Edit1->setGeometry(1, 1, 855, 28);
  WebBrowser3 = new QWebEngineView(TabSheet2);
  browser->addWidget(WebBrowser3, 1);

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
  saved->addWidget(Memo1, 1);

  SaveDialog1 = new QFileDialog(this);
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1->setDefaultSuffix(QStringLiteral("html"));
  SaveDialog1->setNameFilter(QStringLiteral("*.html"));

  PageControl1->setCurrentIndex(0);
}

void TForm2::FormCreate() {
  FProjConst = std::make_unique<TProjConst>();
  FBrowserPlus = std::make_unique<TWebBrowserPlus>(WebBrowser1);
  FStringPlus = std::make_unique<TStringPlus>();
  FSystem = std::make_unique<TSystem>();
  FSpider = std::make_unique<TwebSpider>();
  const bool searchPage = GetControlInfo();
  FBrowserPlus->LoadHtml(searchPage ? FProjConst->SearchPageHtml() : FProjConst->UpgradePageHtml());
}

bool TForm2::GetControlInfo() {
  std::string noticeText;
  try {
    noticeText = FSpider->GetPageUtf8(NoticeUrl());
  } catch (const std::exception&) {
    return true;
  }
  const TNoticeInfo notice = ReadNoticePage(noticeText);
  if (!notice.FMessage.empty()) FSystem->ShowHint(notice.FMessage);
  if (notice.FForce) return false;
  if (notice.FBannerHeight && notice.FBannerAddress) {
    WebBrowser2->setFixedHeight(std::clamp(*notice.FBannerHeight, 0, QWIDGETSIZE_MAX));
    // The address comes from outside: only web pages are shown in the
    // banner, never local files or scripts.
    const QUrl address(FromGbk(*notice.FBannerAddress));
    if (address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https")) {
      WebBrowser2->load(address);
    }
  }
  FFooterText = notice.FFooterText;
  return true;
}

void TForm2::PageMsg(const std::string& text) {
  const QString shown = text == "close" ? QString() : FromGbk(text);
  Label1->setText(shown);
  emit StatusShown(shown);
}

void TForm2::PageResult(const std::string& html) {
  if (!html.empty()) FBrowserPlus->AppendHtml(kResultPanelId, html);
}

bool TForm2::CheckCondition(const TPageSnapshot& page) {
  // An element the page lacks reads as an empty, unticked input.
  auto state = [&](const char* id) {
    const TElementState* element = FBrowserPlus->GetElement(page, id);
    return element ? *element : TElementState();
  };
  TSearchForm form;
  form.FCity = state("fucker").FValue;
  form.FKeyword = state("zhiWeiGJZ").FValue;
  for (int site = 0; site < 5; ++site) {
    form.FChecked[site] = state(kCheckIds[site]).FChecked;
    form.FCounts[site] = state(kCountIds[site]).FValue;
  }
  TSearchRequest request;
  std::string message;
  if (!CheckSearchForm(form, request, message)) {
    PageMsg(message);
    return false;
  }
  FCity = request.FCity;
  FKeyword = request.FKeyword;
  FPages51job = request.FPages51job;
  FPagesChinahr = request.FPagesChinahr;
  FPagesZhaopin = request.FPagesZhaopin;
  FPages58 = request.FPages58;
  FPagesGanji = request.FPagesGanji;
  return true;
}

void TForm2::WebBrowser1BeforeNavigate2(const std::string& url, bool& cancel) {
  for (const auto& [commandUrl, command] : kCommands) {
    if (url != commandUrl) continue;
    cancel = true;
    // The command runs once the browser has its answer: it may open a modal
    // box, whose event loop must not run inside the browser's callback.
    QMetaObject::invokeMethod(
        this, [this, command = command] { RunHandler([this, command] { RunCommand(command); }); },
        Qt::QueuedConnection);
    return;
  }
}

void TForm2::Button1Click() {
  Panel1->hide();
}

void TForm2::Button2Click() {}

void TForm2::RunHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowError(this, error);
  }
}

void TForm2::RunCommand(TCommand command) {
  switch (command) {
    case TCommand::Search:
      FBrowserPlus->ReadElements(SearchQuery(), [this](const TPageSnapshot& page) {
        RunHandler([this, &page] { Search(page); });
      });
      break;
    case TCommand::Help:
      Help();
      break;
    case TCommand::Explore:
    case TCommand::QuickView:
    case TCommand::Save:
      FBrowserPlus->ReadElements(CardQuery(), [this, command](const TPageSnapshot& page) {
        RunHandler([this, command, &page] { CardCommand(command, page); });
      });
      break;
  }
}

void TForm2::Search(const TPageSnapshot& page) {
  static const std::string kSearching = Gbk(u8"正在搜索，请等待。");
  if (!CheckCondition(page)) return;
  PageMsg(kSearching);
  if (FBrowserPlus->GetElement(page, kResultPanelId) == nullptr) return;
  FBrowserPlus->SetDisplay(kResultPanelId, "block");
  FCardNo = 0;
  FPageNo = 0;
  FBrowserPlus->SetInnerHtml(kResultPanelId, "<div style=\"height:5px;\">&nbsp;</div>");
  TWebGetThread::Start(*FSearchHost);
}

void TForm2::Help() {
  static const std::string kHelp =
      Gbk(u8"时间紧张暂无说明,不过相信大家一用就能很快了解所有功能.个人邮箱:") +
      korvanta_settings::kContactAddress;
  FSystem->ShowHint(kHelp);
}

void TForm2::CardCommand(TCommand command, const TPageSnapshot& page) {
  const TElementState* index = FBrowserPlus->GetElement(page, "hdIndex");
  if (index == nullptr) return;
  switch (command) {
    case TCommand::QuickView:
      QuickView(index->FValue, page);
      break;
    case TCommand::Explore:
      Explore(index->FValue, page);
      break;
    case TCommand::Save:
      SaveCard(index->FValue, page);
      break;
    case TCommand::Search:
    case TCommand::Help:
      break;
  }
}

void TForm2::QuickView(const std::string&, const TPageSnapshot&) {}

void TForm2::Explore(const std::string&, const TPageSnapshot&) {}

void TForm2::SaveCard(const std::string&, const TPageSnapshot&) {}
