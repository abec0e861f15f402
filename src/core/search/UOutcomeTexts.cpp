/*
 * Turns site run outcomes into text. Lookup tables give each failure cause and site state a pair
 * of wordings, one Chinese and one English, with {name} placeholders, and give each site state,
 * page kind and search end a short English label. CauseOf sorts a page failure into a cause,
 * FailureValues gathers the values the cause wordings name, and FilledIn puts them in place of the
 * placeholders. Every lookup goes through RowOf, so an enum value left out of its table throws
 * logic_error when looked up.
 */
#include "search/UOutcomeTexts.h"

#include <algorithm>
#include <stdexcept>

#include "web/UCodePage.h"

namespace {

template <typename TKey, typename TValue>
struct TRow {
  TKey FKey;
  TValue FValue;
};

// Returns the value of key's row in rows; every key has a row.
template <typename TKey, typename TValue, std::size_t N>
const TValue& RowOf(const TRow<TKey, TValue> (&rows)[N], TKey key) {
  // Searches the rows in order and returns the first match, so a later row with the same key is
  // never reached.
  for (const TRow<TKey, TValue>& row : rows) {
    if (row.FKey == key) return row.FValue;
  }
  throw std::logic_error("an outcome without words");
}

using C = TFailureCause;
// NoAnswer and NoConnection share their Chinese wording and differ only in English; the four HTTP
// status causes share one English wording and differ in Chinese, with {status} in both.
const TRow<TFailureCause, TOutcomeWords> kCauseWords[] = {
    {C::HostNotResolved, {u8"找不到服务器", "{page} {address}: host not resolved"}},
    {C::ConnectionRefused, {u8"连接被拒绝", "{page} {address}: connection refused"}},
    {C::NoAnswer, {u8"连接超时", "{page} {address}: no answer within {seconds} s"}},
    {C::NoConnection, {u8"连接超时", "{page} {address}: no connection within {seconds} s"}},
    {C::ConnectionBroken,
     {u8"连接中断", "{page} {address}: connection broken before the page was whole"}},
    {C::BodyTooLarge, {u8"页面过大", "{page} {address}: page over the size cap"}},
    {C::AddressRefused,
     {u8"地址不被允许", "{page} {address}: address refused (only http and https are opened)"}},
    {C::NotUtf8, {u8"页面编码错误", "{page} {address}: not UTF-8 text"}},
    {C::Stopped, {u8"已停止", "{page} {address}: stopped"}},
    {C::FetchFailed, {u8"读取失败", "{page} {address}: fetch failed"}},
    {C::ServerError, {u8"服务器错误 {status}", "{page} {address} answered HTTP {status}"}},
    {C::PageGone, {u8"页面不存在 {status}", "{page} {address} answered HTTP {status}"}},
    {C::AccessRefused, {u8"拒绝访问 {status}", "{page} {address} answered HTTP {status}"}},
    {C::OtherStatus, {u8"服务器应答 {status}", "{page} {address} answered HTTP {status}"}},
    {C::NotRecognised, {u8"页面无法识别", "{page} {address}: page not recognised"}},
    {C::CardLimit,
     {u8"第{page_no}页时结果超过{limit}条", "{page} {address}: over the limit of {limit} cards"}},
};

using S = TSiteState;
// Read has empty wordings and CityNotListed an empty Chinese one. These wordings name {site},
// {reason}, {failure}, {city} and {pages_before}, none of which FailureValues gives, so filling
// them needs values from elsewhere or FilledIn throws.
const TRow<TSiteState, TOutcomeWords> kStateWords[] = {
    {S::Read, {"", ""}},
    {S::CityNotListed, {"", "{site}: {city} is not in its city list"}},
    {S::NotRead, {u8"{site}（{reason}）", "{site}: could not be read: {failure}"}},
    {S::StoppedEarly,
     {u8"{site}（第{page_no}页起{reason}）",
      "{site}: stopped after page {pages_before}: {failure}"}},
    {S::CardLimit,
     {u8"{site}（{reason}）", "{site}: stopped part way through page {page_no}: {failure}"}},
};

const TRow<TSiteState, const char*> kStateRecordWords[] = {
    {S::Read, "read"},
    {S::CityNotListed, "city not listed"},
    {S::NotRead, "not read"},
    {S::StoppedEarly, "stopped early"},
    {S::CardLimit, "stopped at the card limit"},
};

// Only ResultPage has a placeholder; FailureValues fills its {page_no} from the failure's page
// number.
const TRow<TSitePage, const char*> kPageWords[] = {
    {TSitePage::CityList, "the city list"},
    {TSitePage::CityPage, "the city page"},
    {TSitePage::Probe, "the probe of result page 1"},
    {TSitePage::ResultPage, "result page {page_no}"},
};

const TRow<TSearchEnd, const char*> kSearchEndWords[] = {
    {TSearchEnd::Finished, "finished"},
    {TSearchEnd::Stopped, "stopped by a newer search"},
    {TSearchEnd::Closed, "window closed"},
    {TSearchEnd::Interrupted, "interrupted"},
    {TSearchEnd::NotRemembered, "not remembered (store)"},
};

// NoAnswer splits on whether a connection was made; Failed, Ok and any kind the switch does not
// list all come out as FetchFailed.
TFailureCause FetchCause(const TFetchOutcome& fetch) {
  switch (fetch.FKind) {
    case TFetchKind::HostNotResolved:
      return C::HostNotResolved;
    case TFetchKind::ConnectionRefused:
      return C::ConnectionRefused;
    case TFetchKind::NoAnswer:
      return fetch.FConnected ? C::NoAnswer : C::NoConnection;
    case TFetchKind::ConnectionBroken:
      return C::ConnectionBroken;
    case TFetchKind::BodyTooLarge:
      return C::BodyTooLarge;
    case TFetchKind::AddressRefused:
      return C::AddressRefused;
    case TFetchKind::NotUtf8:
      return C::NotUtf8;
    case TFetchKind::Stopped:
      return C::Stopped;
    case TFetchKind::Failed:
    case TFetchKind::Ok:
      break;
  }
  return C::FetchFailed;
}

}  // namespace

// The checks run in priority order: a positive card limit wins over anything the fetch reports,
// then a failed fetch is mapped by kind, then a fetch without an error status means the page came
// but was not recognised. An error status is classed by number, so 503 gives ServerError, 410
// PageGone, 403 AccessRefused and any other error status OtherStatus.
TFailureCause CauseOf(const TPageFailure& failure) {
  const TFetchOutcome& fetch = failure.FFetch;
  if (failure.FCardLimit > 0) return C::CardLimit;
  if (fetch.Failed()) return FetchCause(fetch);
  if (!fetch.ErrorStatus()) return C::NotRecognised;
  const long status = fetch.FHttpStatus;
  return status >= 500                    ? C::ServerError
         : status == 404 || status == 410 ? C::PageGone
         : status == 401 || status == 403 ? C::AccessRefused
                                          : C::OtherStatus;
}

// Gives every value the cause wordings use; a wording that names only some of them leaves the rest
// unused. {page} is itself a filled wording: a ResultPage failure with FPageNo 3 gives "result
// page 3".
TWordValues FailureValues(const TPageFailure& failure) {
  const TFetchOutcome& fetch = failure.FFetch;
  const std::string pageNo = std::to_string(failure.FPageNo);
  return {{"page", FilledIn(PageWords(failure.FPage), {{"page_no", pageNo}})},
          {"page_no", pageNo},
          // A site's address goes out in GBK (FetchSitePage).
          {"address", korvanta::Utf8FromGbk({fetch.FAddress})},
          {"status", std::to_string(fetch.FHttpStatus)},
          {"seconds", std::to_string(fetch.FLimitSeconds)},
          {"limit", std::to_string(failure.FCardLimit)}};
}

const TOutcomeWords& CauseWords(TFailureCause cause) {
  return RowOf(kCauseWords, cause);
}

const TOutcomeWords& StateWords(TSiteState state) {
  return RowOf(kStateWords, state);
}

const char* StateRecordWords(TSiteState state) {
  return RowOf(kStateRecordWords, state);
}

const char* PageWords(TSitePage page) {
  return RowOf(kPageWords, page);
}

const char* SearchEndText(TSearchEnd end) {
  return RowOf(kSearchEndWords, end);
}

// Copies the text up to each {name} and appends the value of the first pair with that name. For
// "{page} {address}: stopped" with page "the city list" and address "A" it gives "the city list A:
// stopped". Text without braces comes back unchanged, a lone "}" is copied as text, and a "{" with
// no closing "}" or a name with no value throws logic_error.
std::string FilledIn(const char* words, const TWordValues& values) {
  const std::string text = words;
  std::string filled;
  std::size_t from = 0;
  for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', from)) {
    const std::size_t close = text.find('}', open);
    const std::string name = text.substr(open + 1, close - open - 1);
    const auto value = std::find_if(values.begin(), values.end(),
                                    [&](const auto& pair) { return name == pair.first; });
    if (close == std::string::npos || value == values.end()) {
      throw std::logic_error("no value for {" + name + "} in \"" + text + "\"");
    }
    // Values are appended as they are and never rescanned, so braces inside a value stay as text.
    filled += text.substr(from, open - from) + value->second;
    from = close + 1;
  }
  return filled + text.substr(from);
}
