// How the notes of a site run become its outcome, and the window's summary of
// the sites that could not be read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CaseName.h"
#include "search/USiteOutcome.h"

namespace {

// Builds a fetch that got an answer: a fixed address and the given HTTP status. Kind and message
// keep the defaults of TFetchOutcome, so the fetch counts as answered only through those defaults.
TFetchOutcome Answer(long status) {
  TFetchOutcome fetch;
  fetch.FAddress = "http://site.test/page";
  fetch.FHttpStatus = status;
  return fetch;
}

// Starts from Answer so the address is set, then adds a failure kind and a message. The status
// defaults to 0, as the NoAnswer and ConnectionRefused rows expect. Rows whose failure came after
// the site answered pass 200 or 302.
TFetchOutcome Failure(TFetchKind kind, long status = 0) {
  TFetchOutcome fetch = Answer(status);
  fetch.FKind = kind;
  fetch.FMessage = "libcurl says why";
  return fetch;
}

// One row of the table: the notes to replay, then the expected state, pages read and card total.
// The fields from FPage on have defaults, so Read and CityNotListed rows can stop after FCards;
// the test compares them only when the outcome failed.
struct TOutcomeCase {
  std::string FName;
  std::function<void(TSiteOutcomes&)> FNotes;  // after Begin("site")
  TSiteState FState;
  int FPagesRead;
  int FCards;
  // The first failure, for NotRead and StoppedEarly.
  TSitePage FPage = TSitePage::CityList;
  int FPageNo = 0;
  TFetchKind FKind = TFetchKind::Ok;
  long FStatus = 0;
  bool FNotRecognised = false;
};

// Lets gtest print a failing case by its name rather than dumping the struct's bytes.
void PrintTo(const TOutcomeCase& c, std::ostream* out) {
  *out << c.FName;
}

// Rows that give only five fields rely on the member defaults for the failure part, which the test
// never reads for those states.
const TOutcomeCase kCases[] = {
    {"ListWithoutTheCity", [](TSiteOutcomes& o) { o.CityNotFound(Answer(200), true); },
     TSiteState::CityNotListed, 0, 0},
    {"ListWithoutItsMarkers", [](TSiteOutcomes& o) { o.CityNotFound(Answer(200), false); },
     TSiteState::NotRead, 0, 0, TSitePage::CityList, 0, TFetchKind::Ok, 200, true},
    {"ListAnswered503", [](TSiteOutcomes& o) { o.CityNotFound(Answer(503), false); },
     TSiteState::NotRead, 0, 0, TSitePage::CityList, 0, TFetchKind::Ok, 503, false},
    // The list is there: the site only said it badly.
    {"ListAnswered500WithTheList", [](TSiteOutcomes& o) { o.CityNotFound(Answer(500), true); },
     TSiteState::CityNotListed, 0, 0},
    // A list cut short may have lost the city.
    {"ListCutShort",
     [](TSiteOutcomes& o) { o.CityNotFound(Failure(TFetchKind::ConnectionBroken, 200), true); },
     TSiteState::NotRead, 0, 0, TSitePage::CityList, 0, TFetchKind::ConnectionBroken, 200},
    {"AllPagesRead",
     [](TSiteOutcomes& o) {
       // A recognised page with no rows still counts as read: 3 pages and 30 + 0 + 8 = 38 cards.
       o.ResultPage(1, Answer(200), 30, true);
       o.ResultPage(2, Answer(200), 0, true);
       o.ResultPage(3, Answer(200), 8, true);
     },
     TSiteState::Read, 3, 38},
    {"ErrorStatusWithRowsKeepsItsCards",
     [](TSiteOutcomes& o) { o.ResultPage(1, Answer(500), 20, true); }, TSiteState::Read, 1, 20},
    {"ErrorStatusWithoutRows", [](TSiteOutcomes& o) { o.ResultPage(1, Answer(404), 0, true); },
     TSiteState::NotRead, 0, 0, TSitePage::ResultPage, 1, TFetchKind::Ok, 404},
    {"SecondPageTimesOut",
     [](TSiteOutcomes& o) {
       o.ResultPage(1, Answer(200), 20, true);
       // Page 1 is already read, so the failure on page 2 gives StoppedEarly rather than NotRead.
       // The failure points at page 2, and 1 page is counted.
       o.ResultPage(2, Failure(TFetchKind::NoAnswer), 0, true);
     },
     TSiteState::StoppedEarly, 1, 20, TSitePage::ResultPage, 2, TFetchKind::NoAnswer},
    {"SecondPageNotRecognised",
     [](TSiteOutcomes& o) {
       o.ResultPage(1, Answer(200), 20, true);
       o.ResultPage(2, Answer(200), 0, false);
     },
     TSiteState::StoppedEarly, 1, 20, TSitePage::ResultPage, 2, TFetchKind::Ok, 200, true},
    // The error status says more than the missing list.
    {"ErrorPageNotRecognised", [](TSiteOutcomes& o) { o.ResultPage(1, Answer(404), 0, false); },
     TSiteState::NotRead, 0, 0, TSitePage::ResultPage, 1, TFetchKind::Ok, 404},
    // Only the first failure is kept; a later page still counts.
    {"FirstFailureKept",
     [](TSiteOutcomes& o) {
       // Page 2's NotUtf8 is the first failure and stays; page 3's 503 does not replace it. Pages
       // 1 and 4 count as read: 2 pages, 5 + 7 = 12 cards.
       o.ResultPage(1, Answer(200), 5, true);
       o.ResultPage(2, Failure(TFetchKind::NotUtf8, 200), 0, true);
       o.ResultPage(3, Answer(503), 0, true);
       o.ResultPage(4, Answer(200), 7, true);
     },
     TSiteState::StoppedEarly, 2, 12, TSitePage::ResultPage, 2, TFetchKind::NotUtf8, 200},
    // Cards before the failure come from the broken page itself.
    {"FirstPageBreaksOffWithRows",
     [](TSiteOutcomes& o) { o.ResultPage(1, Failure(TFetchKind::ConnectionBroken, 200), 4, true); },
     TSiteState::StoppedEarly, 0, 4, TSitePage::ResultPage, 1, TFetchKind::ConnectionBroken, 200},
    {"FirstPageBreaksOffEmpty",
     [](TSiteOutcomes& o) { o.ResultPage(1, Failure(TFetchKind::ConnectionBroken, 200), 0, true); },
     TSiteState::NotRead, 0, 0, TSitePage::ResultPage, 1, TFetchKind::ConnectionBroken, 200},
    {"CityPageWithoutTheLocation",
     [](TSiteOutcomes& o) {
       // The city page lacks the location, yet page 1 is read. The state is still NotRead with 1
       // page and 9 cards, and the failure names CityPage with page number 0.
       o.LookupPage(TSitePage::CityPage, Answer(200), false);
       o.ResultPage(1, Answer(200), 9, true);
     },
     TSiteState::NotRead, 1, 9, TSitePage::CityPage, 0, TFetchKind::Ok, 200, true},
    {"CityPageCutShortAfterTheLocation",
     [](TSiteOutcomes& o) {
       // A city page cut short still gave the location, so no failure is kept and the run counts
       // as Read.
       o.LookupPage(TSitePage::CityPage, Failure(TFetchKind::NoAnswer, 200), true);
       o.ResultPage(1, Answer(200), 9, true);
     },
     TSiteState::Read, 1, 9},
    {"ProbeFails",
     [](TSiteOutcomes& o) {
       // The probe's failure is kept with page number 1. Page 1's own failure comes second and is
       // dropped.
       o.Probe(Failure(TFetchKind::ConnectionRefused));
       o.ResultPage(1, Failure(TFetchKind::ConnectionRefused), 0, true);
     },
     TSiteState::NotRead, 0, 0, TSitePage::Probe, 1, TFetchKind::ConnectionRefused},
    // Any page the probe gets decides the layout; page 1 is judged on its own.
    {"ProbeWithAnErrorStatus",
     [](TSiteOutcomes& o) {
       // Any answer to the probe, even a 404, leaves no failure; page 1 alone decides the state.
       o.Probe(Answer(404));
       o.ResultPage(1, Answer(200), 6, true);
     },
     TSiteState::Read, 1, 6},
    {"PagePastTheCardLimit",
     [](TSiteOutcomes& o) {
       o.ResultPage(1, Answer(200), 20, true);
       o.ResultPage(2, Answer(200), 2000, true);
       // The CardLimit note comes after page 2 was counted: 20 + 2000 = 2020 cards over 2 pages.
       // The failure names page 2 with state CardLimit.
       o.CardLimit(2, Answer(200), 2000);
     },
     TSiteState::CardLimit, 2, 2020, TSitePage::ResultPage, 2, TFetchKind::Ok, 200},
    // The first failure is kept: a page cut short that still went past the limit.
    {"BrokenPagePastTheCardLimit",
     [](TSiteOutcomes& o) {
       o.ResultPage(1, Failure(TFetchKind::ConnectionBroken, 200), 2000, true);
       // The broken page was noted first, so its ConnectionBroken stays the failure. The state is
       // StoppedEarly, not CardLimit, and the broken page adds its 2000 cards but no page read.
       o.CardLimit(1, Failure(TFetchKind::ConnectionBroken, 200), 2000);
     },
     TSiteState::StoppedEarly, 0, 2000, TSitePage::ResultPage, 1, TFetchKind::ConnectionBroken,
     200},
};

// The fixture is parametrised over kCases; each row becomes its own test.
class SiteOutcomeTest : public ::testing::TestWithParam<TOutcomeCase> {};

TEST_P(SiteOutcomeTest, NotesGiveTheOutcome) {
  const TOutcomeCase& c = GetParam();
  TSiteOutcomes outcomes;
  // Begin must come before the notes, since each row's notes assume an open run for "site". Finish
  // then hands back exactly that one run.
  outcomes.Begin("site");
  c.FNotes(outcomes);
  const std::vector<TSiteOutcome> done = outcomes.Finish();
  ASSERT_EQ(done.size(), 1u);
  const TSiteOutcome& outcome = done[0];
  EXPECT_EQ(outcome.FSite, "site");
  EXPECT_EQ(outcome.FState, c.FState);
  EXPECT_EQ(outcome.FPagesRead, c.FPagesRead);
  EXPECT_EQ(outcome.FCards, c.FCards);
  // Failed is expected true exactly for NotRead, StoppedEarly and CardLimit, and false for Read
  // and CityNotListed.
  EXPECT_EQ(outcome.Failed(), c.FState == TSiteState::NotRead ||
                                  c.FState == TSiteState::StoppedEarly ||
                                  c.FState == TSiteState::CardLimit);
  // Outcomes that did not fail carry no failure worth comparing, so the failure fields are checked
  // only past this point.
  if (!outcome.Failed()) return;
  EXPECT_EQ(outcome.FFailure.FPage, c.FPage);
  EXPECT_EQ(outcome.FFailure.FPageNo, c.FPageNo);
  EXPECT_EQ(outcome.FFailure.FFetch.FKind, c.FKind);
  EXPECT_EQ(outcome.FFailure.FFetch.FHttpStatus, c.FStatus);
  EXPECT_EQ(outcome.FFailure.FNotRecognised, c.FNotRecognised);
}

// TCaseName from CaseName.h names each generated test.
INSTANTIATE_TEST_SUITE_P(Runs, SiteOutcomeTest, ::testing::ValuesIn(kCases), TCaseName());

// Three runs in one collector: each Begin's notes land on its own outcome, and Finish returns them
// in Begin order.
TEST(SiteOutcomesTest, KeepsEachRunApartInOrder) {
  TSiteOutcomes outcomes;
  outcomes.Begin("a");
  outcomes.ResultPage(1, Failure(TFetchKind::NoAnswer), 0, true);
  outcomes.Begin("b");
  outcomes.ResultPage(1, Answer(200), 3, true);
  outcomes.Begin("c");
  outcomes.CityNotFound(Answer(200), true);
  const std::vector<TSiteOutcome> done = outcomes.Finish();
  ASSERT_EQ(done.size(), 3u);
  EXPECT_EQ(done[0].FSite, "a");
  EXPECT_EQ(done[0].FState, TSiteState::NotRead);
  EXPECT_EQ(done[1].FSite, "b");
  EXPECT_EQ(done[1].FState, TSiteState::Read);
  EXPECT_EQ(done[1].FCards, 3);
  EXPECT_EQ(done[2].FState, TSiteState::CityNotListed);
  // A second search starts afresh.
  EXPECT_TRUE(outcomes.Finish().empty());
}

// Builds an outcome directly, without notes, to feed FailureSummary. Pages and cards keep their
// defaults.
TSiteOutcome Outcome(const char* site, TSiteState state, TPageFailure failure = {}) {
  TSiteOutcome outcome;
  outcome.FSite = std::string(site);
  outcome.FState = state;
  outcome.FFailure = std::move(failure);
  return outcome;
}

// A page number above 0 marks a result page, and 0 the city list. For example, pageNo 3 yields
// ResultPage 3, which the summary renders as starting from page 3.
TPageFailure PageFailure(TFetchOutcome fetch, int pageNo = 0, bool notRecognised = false) {
  TPageFailure failure;
  failure.FPage = pageNo > 0 ? TSitePage::ResultPage : TSitePage::CityList;
  failure.FPageNo = pageNo;
  failure.FFetch = std::move(fetch);
  failure.FNotRecognised = notRecognised;
  return failure;
}

// Read and CityNotListed sites are left out. The others appear in input order after one prefix,
// joined by full-width semicolons. A StoppedEarly failure puts its page number before the reason.
TEST(FailureSummaryTest, NamesEachSiteNotReadAndWhy) {
  const std::vector<TSiteOutcome> outcomes = {
      Outcome(u8"前程无忧", TSiteState::Read),
      Outcome(u8"中华英才", TSiteState::NotRead, PageFailure(Answer(503))),
      Outcome(u8"智联招聘", TSiteState::CityNotListed),
      Outcome(u8"58同城", TSiteState::StoppedEarly, PageFailure(Failure(TFetchKind::NoAnswer), 3)),
      Outcome(u8"赶集网", TSiteState::NotRead, PageFailure(Answer(200), 0, true)),
  };
  EXPECT_EQ(
      FailureSummary(outcomes),
      u8"未能读取：中华英才（服务器错误 503）；58同城（第3页起连接超时）；赶集网（页面无法识别）");
}

TEST(FailureSummaryTest, SaysWhereACardLimitStoppedASite) {
  // The limit text takes both the page, 2, and the FCardLimit set on the failure, 2000.
  TSiteOutcome limited = Outcome(u8"赶集网", TSiteState::CardLimit, PageFailure(Answer(200), 2));
  limited.FFailure.FCardLimit = 2000;
  EXPECT_EQ(FailureSummary({Outcome(u8"前程无忧", TSiteState::Read), limited}),
            u8"未能读取：赶集网（第2页时结果超过2000条）");
}

TEST(FailureSummaryTest, EmptyWhenEverySiteWasRead) {
  // With no failed site the summary is empty, without even the prefix. This holds both for no
  // outcomes and for sites only read or not listing the city.
  EXPECT_EQ(FailureSummary({}), "");
  EXPECT_EQ(FailureSummary({Outcome(u8"前程无忧", TSiteState::Read),
                            Outcome(u8"智联招聘", TSiteState::CityNotListed)}),
            "");
}

// When the kind is not Ok it alone picks the text, so Failed with 302 shows no status. An Ok
// answer is judged by its status: 502, 404 and 403 get their own wording, and 429 falls to a
// general text with the number.
TEST(FailureSummaryTest, SaysEachKindPlainly) {
  const struct {
    TFetchOutcome fetch;
    const char* reason;
  } cases[] = {
      {Failure(TFetchKind::HostNotResolved), u8"找不到服务器"},
      {Failure(TFetchKind::ConnectionRefused), u8"连接被拒绝"},
      {Failure(TFetchKind::NoAnswer), u8"连接超时"},
      {Failure(TFetchKind::ConnectionBroken, 200), u8"连接中断"},
      {Failure(TFetchKind::BodyTooLarge, 200), u8"页面过大"},
      {Failure(TFetchKind::AddressRefused, 302), u8"地址不被允许"},
      {Failure(TFetchKind::NotUtf8, 200), u8"页面编码错误"},
      {Failure(TFetchKind::Failed, 302), u8"读取失败"},
      {Answer(502), u8"服务器错误 502"},
      {Answer(404), u8"页面不存在 404"},
      {Answer(403), u8"拒绝访问 403"},
      {Answer(429), u8"服务器应答 429"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(FailureReason(PageFailure(test.fetch)), test.reason);
  }
  // ContactText wraps the site's name in the connecting message.
  EXPECT_EQ(ContactText(u8"前程无忧"), u8"正在连接前程无忧…");
}

}  // namespace
