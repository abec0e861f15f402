#include "Unit2.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>
#include <cstddef>
#include <exception>
#include <optional>
#include <utility>

#include "KorvantaSettings.h"
#include "UGbkText.h"
#include "UWebPage.h"
#include "UWindowSearchHost.h"
#include "actions/UNotice.h"
#include "actions/UQuickView.h"
#include "actions/USafeFile.h"
#include "actions/USavedList.h"
#include "pages/UExportPage.h"
#include "pages/UPageNames.h"
#include "pages/UProjConst.h"
#include "search/USearchForm.h"
#include "search/USites.h"
#include "search/UWebGetThread.h"
#include "text/UStringPlus.h"
#include "web/UCodePage.h"
#include "web/USystem.h"
#include "web/UWebSpider.h"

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

using namespace page_names;

// The checkbox and the page-count input of a site.
std::string CheckId(const TJobSite& site) {
  return kSiteCheckPrefix + site.FId;
}
std::string CountId(const TJobSite& site) {
  return kSiteCountPrefix + site.FId;
}

// What the search command reads: the twelve form elements and the result panel.
TElementQuery SearchQuery() {
  TElementQuery query;
  query.FIds = {kCityInput, kKeywordInput};
  for (const TJobSite& site : Sites()) query.FIds.push_back(CheckId(site));
  for (const TJobSite& site : Sites()) query.FIds.push_back(CountId(site));
  query.FIds.push_back(kResultPanel);
  return query;
}

// Returns true for an http or https address: the only ones the program opens
// when an address comes from outside (a fetched page, the notice page).
bool IsWebAddress(const QUrl& address) {
  return address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https");
}

// Shows text in memo in place of the memo's own document while it lives;
// then the own document is back, with its text, undo history, cursor and
// scroll position exactly as they were.
class TShownInstead {
 public:
  TShownInstead(QPlainTextEdit* memo, const QString& text)
      : FMemo(memo),
        FOwn(memo->document()),
        FOwnParent(FOwn->parent()),
        FCursor(memo->textCursor()),
        FScrolled(memo->verticalScrollBar()->value()) {
    FShown.setDocumentLayout(new QPlainTextDocumentLayout(&FShown));
    FShown.setDefaultFont(FOwn->defaultFont());
    FShown.setPlainText(text);
    // The memo deletes a replaced document that is its own child.
    FOwn->setParent(nullptr);
    FMemo->setDocument(&FShown);
  }
  ~TShownInstead() {
    FMemo->setDocument(FOwn);
    FOwn->setParent(FOwnParent);
    FMemo->setTextCursor(FCursor);
    FMemo->verticalScrollBar()->setValue(FScrolled);
  }
  TShownInstead(const TShownInstead&) = delete;
  TShownInstead& operator=(const TShownInstead&) = delete;

 private:
  QPlainTextEdit* FMemo;
  QTextDocument* FOwn;
  QObject* FOwnParent;
  QTextCursor FCursor;
  int FScrolled;
  QTextDocument FShown;
};

}  // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Korvanta"));
  setFont(SansFont(11));
  resize(890, 610);
  setWindowState(windowState() | Qt::WindowMaximized);
  BuildLayout();
  FChooseExportFile = [this] {
    if (SaveDialog1->exec() != QDialog::Accepted) return QString();
    return SaveDialog1->selectedFiles().value(0);
  };
  FShowError = [this](const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Korvanta"), text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
  };
  FAskYesNo = [this](const QString& question) {
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(u8"提示"), question,
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
  };
  FSearchHost = new TWindowSearchHost(this);
  RunHandler([this] { FormCreate(); });
}

TForm2::~TForm2() = default;

TElementQuery TForm2::CardQuery() {
  TElementQuery query;
  query.FIndexId = kCardIndex;
  query.FIndexedPrefixes = {kCardUrlPrefix, kCardSourcePrefix, kCardTitlePrefix};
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
  // The dialog keeps its default of asking before it replaces a file.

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
    if (IsWebAddress(address)) {
      FBannerAddress = address;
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
  if (!html.empty()) FBrowserPlus->AppendHtml(kResultPanel, html);
}

bool TForm2::CheckCondition(const TPageSnapshot& page) {
  // An element the page lacks reads as an empty, unticked input.
  auto state = [&](const std::string& id) {
    const TElementState* element = FBrowserPlus->GetElement(page, id);
    return element ? *element : TElementState();
  };
  TSearchForm form;
  form.FCity = state(kCityInput).FValue;
  form.FKeyword = state(kKeywordInput).FValue;
  for (std::size_t i = 0; i < kSiteCount; ++i) {
    form.FChecked[i] = state(CheckId(Sites()[i])).FChecked;
    form.FCounts[i] = state(CountId(Sites()[i])).FValue;
  }
  // The check writes the city, keyword and counts into a copy; the window's
  // request changes only when the whole form passes.
  TSearchRequest request = Request();
  std::string message;
  if (!CheckSearchForm(form, request, message)) {
    PageMsg(message);
    return false;
  }
  static_cast<TSearchRequest&>(*this) = request;
  return true;
}

void TForm2::WebBrowser1BeforeNavigate2(const std::string& url, bool& cancel) {
  // The command URLs in the order they are tested.
  static const std::pair<std::string, TCommand> kCommands[] = {
      {std::string(kCommandUrl) + kSearchCommand, TCommand::Search},
      {std::string(kCommandUrl) + kHelpCommand, TCommand::Help},
      {std::string(kCommandUrl) + kExploreCommand, TCommand::Explore},
      {std::string(kCommandUrl) + kQuickViewCommand, TCommand::QuickView},
      {std::string(kCommandUrl) + kSaveCommand, TCommand::Save},
  };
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

void TForm2::Button2Click() {
  static const std::string kNothingSaved = Gbk(u8"您还未保存任何内容！");
  const QString boxText = Memo1->toPlainText();
  const std::string list = ToCrLf(ToGbk(boxText));
  if (NothingToExport(list)) {
    FSystem->ShowHint(kNothingSaved);
    return;
  }
  const std::string page = ExportPageHtml(FFooterText, list);
  QString file;
  {
    // While the dialog is open the tab shows the page source.
    const TShownInstead shown(Memo1, FromGbk(ToLf(page)));
    file = FChooseExportFile();
  }
  if (file.isEmpty()) return;
  std::string reason;
  if (!WriteFileSafely(QFile::encodeName(file).toStdString(), page, reason)) {
    FShowError(QStringLiteral("Cannot create file \"%1\". %2")
                   .arg(QDir::toNativeSeparators(file), QString::fromLocal8Bit(reason)));
    return;
  }
  FExportedList = boxText;
}

void TForm2::DoMemoText(QPlainTextEdit* memo) {
  memo->setPlainText(FromGbk(RemoveSpaces(ToGbk(memo->toPlainText()))));
}

std::string TForm2::SavedList() const {
  return ToCrLf(ToGbk(Memo1->toPlainText()));
}

bool TForm2::HasUnexportedList() const {
  return !NothingToExport(SavedList()) && Memo1->toPlainText() != FExportedList;
}

void TForm2::closeEvent(QCloseEvent* event) {
  if (HasUnexportedList() && !FAskYesNo(QString::fromUtf8(u8"保存列表尚未导出，确定要关闭吗？"))) {
    event->ignore();
    return;
  }
  event->accept();
}

void TForm2::RunHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    FShowError(QString::fromLocal8Bit(error.what()));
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
  if (FBrowserPlus->GetElement(page, kResultPanel) == nullptr) return;
  FBrowserPlus->SetDisplay(kResultPanel, "block");
  FCardNo = 0;
  FPageNo = 0;
  FBrowserPlus->SetInnerHtml(kResultPanel, "<div style=\"height:5px;\">&nbsp;</div>");
  TWebGetThread::Start(*FSearchHost);
}

void TForm2::Help() {
  static const std::string kHelp =
      Gbk(u8"时间紧张暂无说明,不过相信大家一用就能很快了解所有功能.个人邮箱:") +
      korvanta_settings::kContactAddress;
  FSystem->ShowHint(kHelp);
}

void TForm2::CardCommand(TCommand command, const TPageSnapshot& page) {
  const TElementState* index = FBrowserPlus->GetElement(page, kCardIndex);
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

void TForm2::QuickView(const std::string& cardNo, const TPageSnapshot& page) {
  const TElementState* url = FBrowserPlus->GetElement(page, kCardUrlPrefix + cardNo);
  if (url == nullptr) return;
  Panel1->show();
  const TElementState* source = FBrowserPlus->GetElement(page, kCardSourcePrefix + cardNo);
  if (source == nullptr) return;
  // The fetch holds the main thread; the panel is drawn before it starts.
  Panel1->repaint();
  const std::optional<std::string> text =
      QuickViewDetail(*FSpider, url->FInnerHtml, SiteNameOfSourceLine(source->FInnerHtml));
  if (!text) return;
  Memo2->setPlainText(FromGbk(ToLf(*text)));
  DoMemoText(Memo2);
}

void TForm2::Explore(const std::string& cardNo, const TPageSnapshot& page) {
  const TElementState* url = FBrowserPlus->GetElement(page, kCardUrlPrefix + cardNo);
  if (url == nullptr) return;
  const QString address = FromGbk(url->FInnerHtml);
  PageControl1->setCurrentWidget(TabSheet2);
  Edit1->setText(address);
  // The address comes from a fetched page: a script or a local file named
  // there is never opened.
  if (IsWebAddress(QUrl(address))) WebBrowser3->load(QUrl(address));
}

void TForm2::SaveCard(const std::string& cardNo, const TPageSnapshot& page) {
  const TElementState* url = FBrowserPlus->GetElement(page, kCardUrlPrefix + cardNo);
  const TElementState* source = FBrowserPlus->GetElement(page, kCardSourcePrefix + cardNo);
  const TElementState* title = FBrowserPlus->GetElement(page, kCardTitlePrefix + cardNo);
  if (url == nullptr || source == nullptr || title == nullptr) return;
  const std::string block = SaveBlock(url->FInnerHtml, source->FInnerHtml, title->FInnerHtml);
  PageControl1->setCurrentWidget(TabSheet3);
  // Appended to the box's document, so the text before it stays exactly as
  // the user left it.
  QTextCursor end(Memo1->document());
  end.movePosition(QTextCursor::End);
  end.insertText(FromGbk(ToLf(block)));
  Memo1->setTextCursor(end);
}
