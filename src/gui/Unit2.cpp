// TForm2's flow: start-up and the notice page, the status line and the
// result panel that the search host writes, and the dispatch of the page's
// commands, the search among them.
#include "Unit2.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QResizeEvent>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstddef>
#include <exception>
#include <map>
#include <utility>

#include "KorvantaSettings.h"
#include "UGbkText.h"
#include "UWebPage.h"
#include "UWindowJobMarks.h"
#include "UWindowSearchHost.h"
#include "actions/UNotice.h"
#include "actions/UQuickView.h"
#include "pages/UPageNames.h"
#include "pages/UPageTemplates.h"
#include "search/UJobSearch.h"
#include "search/USearchForm.h"
#include "search/USites.h"
#include "web/UCodePage.h"
#include "web/USystem.h"

using korvanta::Gbk;

namespace {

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

// What a card command reads: the number its card's link wrote into
// "hdIndex". The card's values are the ones kept for that number.
TElementQuery CardQuery() {
  TElementQuery query;
  query.FIds = {kCardIndex};
  return query;
}

}  // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent), FQuickViewLimits(QuickViewLimits()) {
  BuildLayout();
  FChooseExportFile = [this] {
    if (SaveDialog()->exec() != QDialog::Accepted) return QString();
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
  FJobMarks = std::make_unique<TWindowJobMarks>(*this);
  RunHandler([this] { FormCreate(); });
}

TForm2::~TForm2() {
  if (FJobMarks) FJobMarks->WindowClosing();
  EndSearches();
  // Its writer thread may still tell this window of a page it wrote.
  FJobMarks.reset();
}

void TForm2::StopSearches() {
  for (const TWindowSearch& search : FSearches) search.Stop();
  FSearches.erase(
      std::remove_if(FSearches.begin(), FSearches.end(),
                     [](const TWindowSearch& search) { return search.FWorker->Ended(); }),
      FSearches.end());
}

void TForm2::EndSearches() {
  for (const TWindowSearch& search : FSearches) search.Stop();
  // Destroying a search joins its threads.
  FSearches.clear();
}

void TForm2::FormCreate() {
  FProjConst = std::make_unique<TPageTemplates>();
  FBrowserPlus = std::make_unique<TWebBrowserPlus>(WebBrowser1);
  FSystem = std::make_unique<TSystem>();
  // Exports made before the notice page arrives, or when it never does,
  // carry the default footer.
  FFooterText = DefaultFooterText();
  FPage1Html = FProjConst->SearchPageHtml();
  FBrowserPlus->LoadHtml(FPage1Html);
  FFetches.Start(
      NoticeLimits(),
      [this](TwebSpider& spider) {
        std::string text = FetchNoticePage(spider);
        QMetaObject::invokeMethod(
            this,
            [this, text = std::move(text)] {
              RunHandler([this, &text] { ApplyNotice(text); });
              FNoticeDone = true;
            },
            Qt::QueuedConnection);
      },
      [this](const std::string& what) {
        QMetaObject::invokeMethod(
            this,
            [this, what] {
              PageMsg(Gbk(u8"未能读取通知页面：") + what);
              FNoticeDone = true;
            },
            Qt::QueuedConnection);
      });
}

void TForm2::RendererEnded(int status, int exitCode) {
  static const std::map<int, const char*> kHow = {
      {QWebEnginePage::NormalTerminationStatus, u8"意外退出"},
      {QWebEnginePage::AbnormalTerminationStatus, u8"异常退出"},
      {QWebEnginePage::CrashedTerminationStatus, u8"崩溃"},
      {QWebEnginePage::KilledTerminationStatus, u8"被终止"},
  };
  if (FBrowserPlus == nullptr || FPage1Html.empty()) return;
  const auto how = kHow.find(status);
  FCards.clear();
  // Nothing of the search that filled the dead page reaches the new one.
  StopSearches();
  FBrowserPlus->LoadHtml(FPage1Html);
  PageMsg(ToGbk(QString::fromUtf8(u8"搜索页面的显示进程%1（退出码 %2），已重新载入搜索页面，"
                                  u8"搜索结果已清空，请重新搜索；保存列表不受影响。")
                    .arg(QString::fromUtf8(how != kHow.end() ? how->second : u8"结束"))
                    .arg(exitCode)));
}

void TForm2::ApplyNotice(const std::string& noticeText) {
  const TNoticeInfo notice = ReadNoticePage(noticeText);
  if (!notice.FMessage.empty()) FSystem->ShowHint(notice.FMessage);
  FFooterText = notice.FFooterText;
  if (notice.FForce) {
    // The upgrade page has no result panel for a search to fill.
    StopSearches();
    FPage1Html = FProjConst->UpgradePageHtml();
    FBrowserPlus->LoadHtml(FPage1Html);
    return;
  }
  if (notice.FBannerHeight && notice.FBannerAddress) {
    ShowBanner(*notice.FBannerHeight, QUrl(FromGbk(*notice.FBannerAddress)));
  }
}

void TForm2::ShowBanner(std::int32_t height, const QUrl& address) {
  FBannerAsked = height;
  BannerArea->setFixedHeight(BannerHeight(height, this->height()));
  // The address comes from outside: only web pages are shown in the banner,
  // never local files or scripts.
  if (!IsWebAddress(address)) return;
  FBannerAddress = address;
  if (FPage1Loaded) BannerView()->load(address);
}

void TForm2::Page1Loaded() {
  if (FPage1Loaded) return;
  FPage1Loaded = true;
  if (!FBannerAddress.isEmpty()) BannerView()->load(FBannerAddress);
}

void TForm2::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (FBannerAsked) BannerArea->setFixedHeight(BannerHeight(*FBannerAsked, height()));
}

void TForm2::PageMsg(const std::string& text) {
  const QString shown = text == kSearchEnded ? QString() : FromGbk(text);
  Label1->setText(shown);
  emit StatusShown(shown);
}

void TForm2::PageResult(const std::string& html) {
  if (!html.empty()) FBrowserPlus->AppendHtml(kResultPanel, html);
}

void TForm2::KeepCards(const std::vector<TCard>& cards) {
  for (const TCard& card : cards) FCards[std::to_string(card.FNo)] = card;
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
  StopQuickView();
  FBrowserPlus->SetDisplay(kResultPanel, "block");
  FCardNo = 0;
  FBrowserPlus->SetInnerHtml(kResultPanel, "<div style=\"height:5px;\">&nbsp;</div>");
  FCards.clear();
  // A new search supersedes the earlier ones.
  StopSearches();
  auto host = std::make_shared<TWindowSearchHost>(this);
  FSearches.push_back({host, TJobSearch::Start(host)});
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
  // The number is matched as text, as the page wrote it: " 3" names no card.
  const auto card = FCards.find(index->FValue);
  if (card == FCards.end()) return;
  switch (command) {
    case TCommand::QuickView:
      QuickView(card->second);
      break;
    case TCommand::Explore:
      Explore(card->second);
      break;
    case TCommand::Save:
      SaveCard(card->second);
      break;
    case TCommand::Search:
    case TCommand::Help:
      break;
  }
}
