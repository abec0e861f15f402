#include "search/USiteOutcome.h"

#include <utility>

#include "web/UCodePage.h"

using korvanta::Gbk;

void TSiteOutcomes::Begin(const std::string& site) {
  EndRun();
  FRun = TSiteOutcome();
  FRun.FSite = site;
  FRunning = true;
  FFailed = false;
}

void TSiteOutcomes::CityNotFound(const TFetchOutcome& fetch, bool listRecognised) {
  if (!fetch.Failed() && listRecognised) {
    FRun.FState = TSiteState::CityNotListed;
  } else {
    Fail(TSitePage::CityList, 0, fetch, !listRecognised);
  }
}

void TSiteOutcomes::LookupPage(TSitePage page, const TFetchOutcome& fetch, bool recognised) {
  if (!recognised) Fail(page, 0, fetch, true);
}

void TSiteOutcomes::Probe(const TFetchOutcome& fetch) {
  if (fetch.Failed()) Fail(TSitePage::Probe, 1, fetch, false);
}

void TSiteOutcomes::ResultPage(int pageNo, const TFetchOutcome& fetch, std::size_t cards,
                               bool recognised) {
  FRun.FCards += static_cast<int>(cards);
  if (fetch.Failed() || (cards == 0 && fetch.ErrorStatus()) || !recognised) {
    Fail(TSitePage::ResultPage, pageNo, fetch, !recognised);
  } else {
    ++FRun.FPagesRead;
  }
}

void TSiteOutcomes::CardLimit(int pageNo, const TFetchOutcome& fetch, std::size_t limit) {
  if (FFailed) return;
  Fail(TSitePage::ResultPage, pageNo, fetch, false);
  FRun.FFailure.FCardLimit = limit;
}

void TSiteOutcomes::Add(TSiteOutcome outcome) {
  EndRun();
  FDone.push_back(std::move(outcome));
}

std::vector<TSiteOutcome> TSiteOutcomes::Finish() {
  EndRun();
  return std::exchange(FDone, {});
}

void TSiteOutcomes::Fail(TSitePage page, int pageNo, const TFetchOutcome& fetch,
                         bool notRecognised) {
  if (FFailed) return;
  FFailed = true;
  FRun.FFailure.FPage = page;
  FRun.FFailure.FPageNo = pageNo;
  FRun.FFailure.FFetch = fetch;
  // An error status or a failed fetch says more than the missing markers.
  FRun.FFailure.FNotRecognised = notRecognised && !fetch.Failed() && !fetch.ErrorStatus();
}

void TSiteOutcomes::EndRun() {
  if (!FRunning) return;
  if (FFailed && FRun.FFailure.FCardLimit > 0) {
    FRun.FState = TSiteState::CardLimit;
  } else if (FFailed) {
    const bool gaveCards = FRun.FCards > 0 && FRun.FFailure.FPage == TSitePage::ResultPage;
    FRun.FState = gaveCards ? TSiteState::StoppedEarly : TSiteState::NotRead;
  }
  FDone.push_back(std::move(FRun));
  FRunning = false;
}

std::string ContactText(const std::string& site) {
  static const std::string kContacting = Gbk(u8"正在连接");
  static const std::string kEllipsis = Gbk(u8"…");
  return kContacting + site + kEllipsis;
}

std::string FailureReason(const TPageFailure& failure) {
  const TFetchOutcome& fetch = failure.FFetch;
  switch (fetch.FKind) {
    case TFetchKind::HostNotResolved:
      return Gbk(u8"找不到服务器");
    case TFetchKind::ConnectionRefused:
      return Gbk(u8"连接被拒绝");
    case TFetchKind::NoAnswer:
      return Gbk(u8"连接超时");
    case TFetchKind::ConnectionBroken:
      return Gbk(u8"连接中断");
    case TFetchKind::BodyTooLarge:
      return Gbk(u8"页面过大");
    case TFetchKind::AddressRefused:
      return Gbk(u8"地址不被允许");
    case TFetchKind::NotUtf8:
      return Gbk(u8"页面编码错误");
    case TFetchKind::Stopped:
      return Gbk(u8"已停止");
    case TFetchKind::Failed:
      return Gbk(u8"读取失败");
    case TFetchKind::Ok:
      break;
  }
  if (fetch.ErrorStatus()) {
    const long status = fetch.FHttpStatus;
    const char* what = status >= 500                    ? u8"服务器错误 "
                       : status == 404 || status == 410 ? u8"页面不存在 "
                       : status == 401 || status == 403 ? u8"拒绝访问 "
                                                        : u8"服务器应答 ";
    return Gbk(what) + std::to_string(status);
  }
  return Gbk(u8"页面无法识别");
}

std::string FailureSummary(const std::vector<TSiteOutcome>& outcomes) {
  static const std::string kHead = Gbk(u8"未能读取：");
  static const std::string kSeparator = Gbk(u8"；");
  static const std::string kOpen = Gbk(u8"（");
  static const std::string kClose = Gbk(u8"）");
  std::string summary;
  for (const TSiteOutcome& outcome : outcomes) {
    if (!outcome.Failed()) continue;
    summary += summary.empty() ? kHead : kSeparator;
    summary += outcome.FSite + kOpen;
    if (outcome.FState == TSiteState::CardLimit) {
      summary += Gbk(u8"第") + std::to_string(outcome.FFailure.FPageNo) + Gbk(u8"页时结果超过") +
                 std::to_string(outcome.FFailure.FCardLimit) + Gbk(u8"条") + kClose;
      continue;
    }
    if (outcome.FState == TSiteState::StoppedEarly) {
      summary += Gbk(u8"第") + std::to_string(outcome.FFailure.FPageNo) + Gbk(u8"页起");
    }
    summary += FailureReason(outcome.FFailure) + kClose;
  }
  return summary;
}
