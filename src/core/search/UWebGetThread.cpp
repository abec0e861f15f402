/*
 * Runs one search on a detached thread. Execute makes the tools, reads the request from the host,
 * and picks each site that has pages asked for. It then runs those sites one after another or side
 * by side, tells the host the search is closed, and hands it the outcomes. Cards are numbered on
 * this worker as they are handed over, then turned into GBK HTML from a template split once at its
 * placeholders. A side-by-side site worker has FQueue set, and its start, progress and batches
 * then go into that queue instead of to the host.
 */
#include "search/UWebGetThread.h"

#include <exception>
#include <iostream>
#include <iterator>
#include <thread>
#include <utility>

#include "pages/UHtmlText.h"
#include "pages/UPageNames.h"
#include "web/UCodePage.h"

using korvanta::EscapeAngles;
using korvanta::Gbk;

namespace {

// Returns the card template (GBK) cut at its fifteen placeholders ("%d" and
// "%s", its only "%" signs): the sixteen literal pieces around them.
const std::vector<std::string>& CardPieces() {
  static const std::vector<std::string> kPieces = [] {
    using namespace page_names;
    // The rest of a link's id and its click handler, up to the command's name.
    const std::string link = "%d\" href=\"javascript:void(null)\" onclick=\"sendCommand2(%d, '";
    std::string pattern;
    for (const std::string& element : {
             std::string("<div id=\"") + kCardPanelPrefix + "%d\" class=\"contentPanel\">",
             std::string("<span id=\"") + kCardUrlPrefix + "%d\" style=\"display:none\">%s</span>",
             std::string("<a id=\"") + kQuickViewLinkPrefix + link + kQuickViewCommand + "');\">" +
                 Gbk(u8"快速查看") + "</a>&nbsp;",
             std::string("<a id=\"") + kExploreLinkPrefix + link + kExploreCommand + "');\" >" +
                 Gbk(u8"浏览器查看") + "</a>&nbsp;",
             std::string("<a id=\"") + kSaveLinkPrefix + link + kSaveCommand + "');\" >" +
                 Gbk(u8"保存") + "</a><br/>",
             std::string("<span id=\"") + kCardSourcePrefix + "%d\">" +
                 Gbk(u8"来源网站：%s 公司名称：%s") + "</span><br/>",
             std::string("<span id=\"") + kCardTitlePrefix + "%d\">" +
                 Gbk(u8"职位名称：%s 发布日期：%s") + "</span>",
             std::string("</div>"),
         }) {
      pattern += element;
    }
    // Starts with one empty piece and opens a new one at each "%", skipping the letter after it:
    // "a%db" gives "a" and "b", so fifteen placeholders make sixteen pieces.
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      if (pattern[i] == '%') {
        pieces.emplace_back();
        ++i;
      } else {
        pieces.back() += pattern[i];
      }
    }
    return pieces;
  }();
  return kPieces;
}

// Returns the message of a caught failure.
std::string FailureText(const std::exception_ptr& failure) {
  try {
    // Rethrows only to reach the failure's type; anything not derived from std::exception gets a
    // fixed text.
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "an unknown failure";
  }
}

}  // namespace

TWebGetThread::TWebGetThread(TSearchHost& host, TSpiderFactory spiderFactory, TSiteOrder order)
    : FHost(host), FSpiderFactory(std::move(spiderFactory)), FSiteOrder(order) {}

void TWebGetThread::Start(TSearchHost& host, TSpiderFactory spiderFactory) {
  // The lambda owns the worker, which is destroyed when the thread ends; host is captured by
  // reference and must outlive the search.
  auto worker = std::make_unique<TWebGetThread>(host, std::move(spiderFactory));
  std::thread([&host, worker = std::move(worker)] {
    try {
      worker->Execute();
    } catch (...) {
      // Nothing waits for a detached search to read its failure: it is told
      // on standard error, and the status line is emptied as at the end of a
      // search instead of showing the last page forever. The host may be the
      // failure itself (its window has gone); then it fails again, quietly.
      std::cerr << "korvanta: the search stopped: " << FailureText(std::current_exception())
                << '\n';
      try {
        host.ShowProgress("close");
      } catch (...) {
      }
    }
  }).detach();
}

void TWebGetThread::Execute() {
  MakeTools();
  ReadParams();
  std::vector<const TJobSite*> sites;
  for (const TJobSite& site : Sites()) {
    // FPages is a member pointer into the request, so each site reads its own page count; a count
    // of zero or less leaves the site out.
    if (FRequest.*site.FPages > 0) sites.push_back(&site);
  }

  if (FSiteOrder == TSiteOrder::kSideBySide) {
    RunSideBySide(sites);
  } else {
    for (const TJobSite* site : sites) RunSite(*site);
  }

  // "close" goes out as the status text to end the progress display before the outcomes are shown.
  FMessage = "close";
  ShowProgress();
  FHost.ShowOutcomes(FOutcomes.Finish());
}

void TWebGetThread::MakeTools() {
  FProjConst = std::make_unique<TProjConst>();
  FStringPlus = std::make_unique<TStringPlus>();
  FSystem = std::make_unique<TSystem>();
  // Each side-by-side site worker calls this again on its own thread, so it gets its own fetcher.
  FSpider = FSpiderFactory ? FSpiderFactory() : std::make_unique<TwebSpider>();
}

std::string TWebGetThread::FormatCard(const std::string& siteName, const std::string& url,
                                      const std::string& company, const std::string& title,
                                      const std::string& date) const {
  // Every numeric placeholder gets FCardNo, which HandOverCards sets just before this call, so all
  // the ids of one card share its number.
  const std::string no = std::to_string(FCardNo);
  const std::string shownUrl = EscapeAngles(url);
  const std::string shownCompany = EscapeAngles(company);
  const std::string shownTitle = EscapeAngles(title);
  const std::string shownDate = EscapeAngles(date);
  // The placeholders in template order; values go in as they are, zero bytes included.
  const std::string* values[] = {&no,       &no,           &shownUrl, &no,         &no,
                                 &no,       &no,           &no,       &no,         &no,
                                 &siteName, &shownCompany, &no,       &shownTitle, &shownDate};
  const std::vector<std::string>& pieces = CardPieces();
  // Sizes the card first as the last piece plus each earlier piece with its value, so the appends
  // below need one allocation.
  std::size_t size = pieces.back().size();
  for (std::size_t i = 0; i < std::size(values); ++i) size += pieces[i].size() + values[i]->size();
  std::string card;
  card.reserve(size);
  for (std::size_t i = 0; i < std::size(values); ++i) card.append(pieces[i]).append(*values[i]);
  card += pieces.back();
  return card;
}

std::vector<std::string> TWebGetThread::ProvinceNames() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    for (const char* name :
         {u8"河北省", u8"山西省", u8"内蒙古", u8"辽宁省", u8"吉林省", u8"黑龙江省", u8"江苏省",
          u8"浙江省", u8"安徽省", u8"福建省", u8"江西省", u8"山东省", u8"新疆",     u8"宁夏",
          u8"青海省", u8"甘肃省", u8"陕西省", u8"西藏",   u8"云南省", u8"贵州省",   u8"四川省",
          u8"海南省", u8"广西",   u8"广东省", u8"湖南省", u8"湖北省", u8"河南省"}) {
      // Each name is converted to GBK once, on the first call; every caller gets a copy of the
      // list.
      names.push_back(Gbk(name));
    }
    return names;
  }();
  return kNames;
}

void TWebGetThread::ReadParams() {
  TakeRequest(FHost.ReadParams());
}

void TWebGetThread::TakeRequest(const TSearchRequest& request) {
  FRequest = request;
  // Card and page numbers start from the request's values, not from zero.
  FCardNo = request.FCardNo;
  FPageNo = request.FPageNo;
}

void TWebGetThread::ShowProgress() {
  FHost.ShowProgress(FMessage);
}

void TWebGetThread::ShowResults() {
  FHost.ShowResults(FMessage, FBatchCards);
}

std::string TWebGetThread::CityValue(std::string cityBlock, const std::string& valueStart,
                                     const std::string& valueEnd) {
  TStringPlus& cut = *FStringPlus;
  // Takes anchors out of the local copy of cityBlock one at a time; the first that holds the city
  // decides, and if none does the result is an empty string.
  std::string anchor = cut.CutBetween(cityBlock, "<a", "</a>", 0, 1);
  while (!anchor.empty()) {
    if (cut.Contains(anchor, FRequest.FCity))
      return cut.CutBetween(anchor, valueStart, valueEnd, 3, 0);
    anchor = cut.CutBetween(cityBlock, "<a", "</a>", 0, 1);
  }
  return std::string();
}

void TWebGetThread::HandOverProgress() {
  static const std::string kPageNo = Gbk(u8"第");
  static const std::string kPage = Gbk(u8"页");
  std::string status = FSite->FSiteName + kPageNo + std::to_string(FPageNo) + kPage;
  // A queued run records the text for the worker to show in turn; otherwise it goes to the host at
  // once.
  if (FQueue) {
    FQueue->Push({TSiteHandOver::TKind::kStatus, std::move(status), {}, {}});
    return;
  }
  FMessage = std::move(status);
  ShowProgress();
}

void TWebGetThread::AddCard(TPageBatch& batch, const std::string& url, const std::string& company,
                            const std::string& title, const std::string& date) {
  // Cards go in unnumbered (0); HandOverCards numbers them when they reach the host.
  batch.FCards.push_back(TCard{0, FSite->FSiteName, url, company, title, date});
}

void TWebGetThread::HandOverBatch(TPageBatch&& batch) {
  if (FQueue) {
    FQueue->Push({TSiteHandOver::TKind::kBatch, {}, std::move(batch.FCards), {}});
    return;
  }
  HandOverCards(std::move(batch.FCards));
}

void TWebGetThread::HandOverCards(std::vector<TCard>&& cards) {
  std::string html;
  for (TCard& card : cards) {
    // Numbers run on across batches and sites: with FCardNo 5 and three cards, they get 6, 7 and
    // 8, in the order the worker hands them over.
    card.FNo = ++FCardNo;
    html += FormatCard(card.FSite, card.FUrl, card.FCompany, card.FTitle, card.FDate);
  }
  FMessage = std::move(html);
  FBatchCards = std::move(cards);
  ShowResults();
}
