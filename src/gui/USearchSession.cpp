#include "USearchSession.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "UBrowserBridge.h"
#include "UStatusLine.h"
#include "UWindowJobMarks.h"
#include "pages/UPageNames.h"
#include "search/UJobSearch.h"
#include "search/USearchForm.h"
#include "search/USites.h"

namespace {

using namespace page_names;

// The checkbox and the page-count input of a site.
std::string CheckId(const TJobSite& site) {
  return kSiteCheckPrefix + site.FId;
}
std::string CountId(const TJobSite& site) {
  return kSiteCountPrefix + site.FId;
}

}  // namespace

TElementQuery FormQuery() {
  TElementQuery query;
  query.FIds = {kCityInput, kKeywordInput};
  for (const TJobSite& site : Sites()) query.FIds.push_back(CheckId(site));
  for (const TJobSite& site : Sites()) query.FIds.push_back(CountId(site));
  query.FIds.push_back(kResultPanel);
  return query;
}

TSearchForm ReadSearchForm(const TBrowserBridge& bridge, const TPageSnapshot& page) {
  // An element the page lacks reads as an empty, unticked input.
  auto state = [&](const std::string& id) {
    const TElementState* element = bridge.GetElement(page, id);
    return element ? *element : TElementState();
  };
  TSearchForm form;
  form.FCity = state(kCityInput).FValue;
  form.FKeyword = state(kKeywordInput).FValue;
  for (std::size_t i = 0; i < kSiteCount; ++i) {
    form.FChecked[i] = state(CheckId(Sites()[i])).FChecked;
    form.FCounts[i] = state(CountId(Sites()[i])).FValue;
  }
  return form;
}

void FillSearchForm(TBrowserBridge& bridge, const TSearchRequest& request) {
  const TSearchForm form = FormOf(request);
  std::vector<std::pair<std::string, std::string>> values = {{kCityInput, form.FCity},
                                                             {kKeywordInput, form.FKeyword}};
  std::vector<std::pair<std::string, bool>> checks;
  for (std::size_t i = 0; i < kSiteCount; ++i) {
    checks.emplace_back(CheckId(Sites()[i]), form.FChecked[i]);
    if (form.FChecked[i]) values.emplace_back(CountId(Sites()[i]), form.FCounts[i]);
  }
  bridge.FillInputs(values, checks);
}

TSearchSession::TSearchSession(TBrowserBridge& bridge, TStatusLine& status)
    : FJobMarks(std::make_unique<TWindowJobMarks>(status, bridge)),
      FBridge(bridge),
      FStatus(status) {}

TSearchSession::~TSearchSession() {
  // The searches still running end with the window, not stopped by a newer one.
  if (FJobMarks) FJobMarks->WindowClosing();
  EndSearches();
  // Its writer thread may still tell the window of a page it wrote.
  FJobMarks.reset();
}

bool TSearchSession::TakeRequest(const TPageSnapshot& page) {
  static const std::string kSearching = u8"正在搜索，请等待。";
  const TSearchForm form = ReadSearchForm(FBridge, page);
  // The check writes the city, keyword and counts into a copy; the request
  // changes only when the whole form passes.
  TSearchRequest request = FRequest;
  std::string message;
  if (!CheckSearchForm(form, request, message)) {
    FStatus.ShowStatus(message, TStatusKind::Failure);
    return false;
  }
  FRequest = request;
  FStatus.ShowStatus(kSearching, TStatusKind::Info);
  return FBridge.GetElement(page, kResultPanel) != nullptr;
}

void TSearchSession::Start() {
  FBridge.SetDisplay(kResultPanel, "block");
  FRequest.FCardNo = 0;
  FBridge.SetInnerHtml(kResultPanel, "<div style=\"height:5px;\">&nbsp;</div>");
  FCards.clear();
  emit CardsForgotten();
  // A new search supersedes the earlier ones.
  StopSearches();
  auto host = std::make_shared<TWindowSearchHost>(this);
  FSearches.push_back({host, TJobSearch::Start(host)});
}

void TSearchSession::AppendResults(const std::string& html) {
  if (!html.empty()) FBridge.AppendHtml(kResultPanel, html);
}

void TSearchSession::KeepCards(const std::vector<TCard>& cards) {
  for (const TCard& card : cards) FCards[std::to_string(card.FNo)] = card;
}

const TCard* TSearchSession::FindCard(const std::string& number) const {
  const auto card = FCards.find(number);
  return card == FCards.end() ? nullptr : &card->second;
}

void TSearchSession::StopSearches() {
  for (const TWindowSearch& search : FSearches) search.Stop();
  FSearches.erase(
      std::remove_if(FSearches.begin(), FSearches.end(),
                     [](const TWindowSearch& search) { return search.FWorker->Ended(); }),
      FSearches.end());
}

void TSearchSession::Forget() {
  FCards.clear();
  emit CardsForgotten();
  StopSearches();
}

void TSearchSession::EndSearches() {
  for (const TWindowSearch& search : FSearches) search.Stop();
  // Destroying a search joins its threads.
  FSearches.clear();
}
