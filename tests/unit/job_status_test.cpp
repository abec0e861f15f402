// Job statuses in the jobs store: each status, changes and their history,
// the note, a job's copy on another site, and a store of the schema before
// statuses brought up to date with its jobs kept.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "store/UJobStatus.h"
#include "store/UJobsStore.h"
#include "store/UJobsWriter.h"
#include "store/URememberedSearch.h"

namespace {

using K = TJobStatusKind;

// Company and title have defaults, so calls that vary only site and URL give jobs with equal
// company and title. Equal company and title is what the copy lookup below compares.
TJobValues Job(const std::string& site, const std::string& url,
               const std::string& company = "甲公司", const std::string& title = "销售") {
  return TJobValues{site, url, title, company, "12-15"};
}

// A store that has shown jobs in one search.
void Show(TJobsStore& store, const std::vector<TJobValues>& jobs) {
  const std::int64_t search = store.BeginSearch({"2026-12-01T09:00:00", "上海", "销售", ""});
  store.RememberPage(search, jobs, "2026-12-01");
  store.MarkShown(search, "2026-12-01");
}

// Each kind's display name and key must read back and parse to that kind. Only exact names or keys
// parse, and only Rejected and NotInterested count as set aside.
TEST(JobStatusTest, NamesAndKeysReadBackAndOnlyTheyParse) {
  const struct {
    K FKind;
    const char* FName;
    const char* FKey;
    bool FSetAside;
  } cases[] = {
      {K::Saved, "已保存", "saved", false},
      {K::Applied, "已投递", "applied", false},
      {K::Interview, "面试", "interview", false},
      {K::Offer, "录用", "offer", false},
      {K::Rejected, "不合适", "rejected", true},
      {K::NotInterested, "不感兴趣", "not-interested", true},
  };
  // Because of this size check, a kind added later fails here until it gets a row in the table.
  ASSERT_EQ(JobStatusKinds().size(), std::size(cases));
  for (const auto& c : cases) {
    EXPECT_EQ(JobStatusName(c.FKind), c.FName);
    EXPECT_EQ(JobStatusKey(c.FKind), c.FKey);
    EXPECT_EQ(ParseJobStatus(c.FName), c.FKind) << c.FName;
    EXPECT_EQ(ParseJobStatus(c.FKey), c.FKind) << c.FKey;
    EXPECT_EQ(IsSetAside(c.FKind), c.FSetAside) << c.FKey;
  }
  // "Applied" differs from a key only by case, and "applied " only by a trailing space, so parsing
  // takes no case folding and no trimming.
  for (const char* text : {"", "Applied", "已投", "applied ", "投递"}) {
    EXPECT_EQ(ParseJobStatus(text), std::nullopt) << text;
  }
  // The mark is the name, then month and day cut from the change time: "2026-12-10T08:30:00" gives
  // "12-10".
  EXPECT_EQ(JobStatusMark({K::Applied, "2026-12-10T08:30:00", ""}), "已投递 12-10");
  // A job with no status, given as an empty optional, is never set aside.
  EXPECT_FALSE(IsSetAside(std::optional<TJobStatus>()));
  EXPECT_TRUE(IsSetAside(std::optional<TJobStatus>({K::Rejected, "T1", ""})));
  EXPECT_FALSE(IsSetAside(std::optional<TJobStatus>({K::Offer, "T1", ""})));
}

// One edit of a job's status at a time.
struct TStep {
  // The kind to set, or nullopt to leave the status alone and edit only the note.
  std::optional<K> FKind;
  // The new note, or nullopt to keep the present one. An empty string clears it, as the last step
  // of "a note alone" shows.
  std::optional<std::string> FNote;
  const char* FWhen;
};

TEST(JobStatusTest, ChangesKeepTheirHistoryAndTheNote) {
  const struct {
    const char* FName;
    std::vector<TStep> FSteps;
    K FKind;
    // The time of the last real status change. A note-only edit or a repeat of the same kind
    // leaves it as it was.
    const char* FChanged;
    const char* FNote;
    // Only real status changes are listed, so in the cases above a repeated kind or a note-only
    // edit adds no entry.
    std::vector<std::pair<K, std::string>> FHistory;
  } cases[] = {
      {"each status once, saved",
       {{K::Saved, std::nullopt, "2026-12-10T08:00:00"}},
       K::Saved,
       "2026-12-10T08:00:00",
       "",
       {{K::Saved, "2026-12-10T08:00:00"}}},
      {"applied", {{K::Applied, std::nullopt, "T1"}}, K::Applied, "T1", "", {{K::Applied, "T1"}}},
      {"interview", {{K::Interview, {}, "T1"}}, K::Interview, "T1", "", {{K::Interview, "T1"}}},
      {"offer", {{K::Offer, {}, "T1"}}, K::Offer, "T1", "", {{K::Offer, "T1"}}},
      {"rejected", {{K::Rejected, {}, "T1"}}, K::Rejected, "T1", "", {{K::Rejected, "T1"}}},
      {"not interested",
       {{K::NotInterested, {}, "T1"}},
       K::NotInterested,
       "T1",
       "",
       {{K::NotInterested, "T1"}}},
      {"repeated changes, back to an earlier status",
       {{K::Saved, {}, "T1"},
        {K::Applied, {}, "T2"},
        {K::Interview, {}, "T3"},
        {K::Applied, {}, "T4"}},
       K::Applied,
       "T4",
       "",
       {{K::Saved, "T1"}, {K::Applied, "T2"}, {K::Interview, "T3"}, {K::Applied, "T4"}}},
      {"the same status again is no change",
       {{K::Applied, {}, "T1"}, {K::Applied, {}, "T2"}},
       K::Applied,
       "T1",
       "",
       {{K::Applied, "T1"}}},
      {"a note with the status, then a status change keeps it",
       {{K::Saved, "离家近", "T1"}, {K::Applied, std::nullopt, "T2"}},
       K::Applied,
       "T2",
       "离家近",
       {{K::Saved, "T1"}, {K::Applied, "T2"}}},
      {"a note alone changes the note, not the status",
       {{K::Interview, "周三面试", "T1"},
        {std::nullopt, "改到周四", "T2"},
        {std::nullopt, "", "T3"}},
       K::Interview,
       "T1",
       "",
       {{K::Interview, "T1"}}},
      {"a note alone on an untracked job saves it",
       {{std::nullopt, "看看", "T1"}},
       K::Saved,
       "T1",
       "看看",
       {{K::Saved, "T1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    // Each case gets its own folder and store file, so histories never carry over from one case to
    // the next.
    TTempDir dir;
    TJobsStore store(dir.Path() + "/jobs.sqlite");
    // The second job has another company and no edits. It must stay out of TrackedJobs, and it
    // cannot be taken for a copy of the first.
    Show(store, {Job("58同城", "http://a/1"), Job("58同城", "http://a/2", "乙公司")});
    for (const TStep& step : c.FSteps) {
      ASSERT_TRUE(SetJobStatus(store, "58同城", "http://a/1", TStatusEdit{step.FKind, step.FNote},
                               step.FWhen));
    }
    const std::vector<TTrackedJob> tracked = TrackedJobs(store);
    ASSERT_EQ(tracked.size(), 1u);  // the other job stays untracked
    EXPECT_EQ(tracked[0].FJob.FUrl, "http://a/1");
    EXPECT_EQ(tracked[0].FJob.FCompany, "甲公司");
    EXPECT_EQ(tracked[0].FStatus.FKind, c.FKind);
    EXPECT_EQ(tracked[0].FStatus.FChanged, c.FChanged);
    EXPECT_EQ(tracked[0].FStatus.FNote, c.FNote);
    std::vector<std::pair<K, std::string>> history;
    // The list is compared in the order StatusHistory returns it. The many-step case expects that
    // order to be oldest first.
    for (const TStatusChange& change : StatusHistory(store, "58同城", "http://a/1")) {
      history.emplace_back(change.FKind, change.FChanged);
    }
    EXPECT_EQ(history, c.FHistory);
  }
}

// MarkJobSaved on a job that already has a status keeps that status, note and time, and on a job
// with no status it sets Saved. A job is keyed by site and URL, so a known URL under another site
// is refused, and so is an unknown URL.
TEST(JobStatusTest, SavingKeepsAStatusAndAnUnknownJobIsRefused) {
  TTempDir dir;
  TJobsStore store(dir.Path() + "/jobs.sqlite");
  Show(store, {Job("58同城", "http://a/1"), Job("58同城", "http://a/2", "乙公司")});
  ASSERT_TRUE(SetJobStatus(store, "58同城", "http://a/1", {K::Applied, "投了"}, "T1"));
  EXPECT_TRUE(MarkJobSaved(store, "58同城", "http://a/1", "T2"));
  EXPECT_TRUE(MarkJobSaved(store, "58同城", "http://a/2", "T3"));
  EXPECT_FALSE(MarkJobSaved(store, "赶集网", "http://a/1", "T4"));  // the URL on another site
  EXPECT_FALSE(SetJobStatus(store, "58同城", "http://a/9", {K::Applied, {}}, "T4"));
  const std::vector<TTrackedJob> tracked = TrackedJobs(store);
  ASSERT_EQ(tracked.size(), 2u);
  // The latest change first.
  EXPECT_EQ(tracked[0].FJob.FUrl, "http://a/2");
  EXPECT_EQ(tracked[0].FStatus.FKind, K::Saved);
  EXPECT_EQ(tracked[1].FStatus.FKind, K::Applied);
  EXPECT_EQ(tracked[1].FStatus.FChanged, "T1");
  EXPECT_EQ(tracked[1].FStatus.FNote, "投了");
  // Given a kind, TrackedJobs keeps only jobs of that kind. No job is at Offer, so that list is
  // empty.
  const std::vector<TTrackedJob> applied = TrackedJobs(store, K::Applied);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].FJob.FUrl, "http://a/1");
  EXPECT_TRUE(TrackedJobs(store, K::Offer).empty());
}

// TStatusLookup is built once from the tracked jobs and answers for any job, shown or not. It
// looks first at the job's own site and URL, then at a tracked job on another site with the same
// company and title.
TEST(JobStatusTest, ACopyOnAnotherSiteCarriesTheStatus) {
  TTempDir dir;
  TJobsStore store(dir.Path() + "/jobs.sqlite");
  Show(store, {Job("58同城", "http://58/1"), Job("58同城", "http://58/2", "乙公司", "会计"),
               Job("前程无忧", "http://51/2", "乙公司", "会计")});
  ASSERT_TRUE(
      SetJobStatus(store, "58同城", "http://58/1", {K::Applied, {}}, "2026-12-10T08:00:00"));
  ASSERT_TRUE(SetJobStatus(store, "58同城", "http://58/2", {K::Saved, {}}, "2026-12-11T08:00:00"));
  ASSERT_TRUE(
      SetJobStatus(store, "前程无忧", "http://51/2", {K::Rejected, {}}, "2026-12-12T08:00:00"));
  // Worked case: ganji/8 (乙公司, 会计) matches 58/2 (Saved, 12-11) and 51/2 (Rejected, 12-12), and the
  // later change gives Rejected. 58/2 itself still gets its own Saved, even though its copy
  // changed later.
  const TStatusLookup lookup(TrackedJobs(store));
  const struct {
    const char* FName;
    TJobValues FJob;
    std::optional<K> FKind;
  } cases[] = {
      {"its own", Job("58同城", "http://58/1"), K::Applied},
      {"a copy on another site", Job("赶集网", "http://ganji/7"), K::Applied},
      {"a repost on the same site is another job", Job("58同城", "http://58/9"), std::nullopt},
      {"its own before its copy's", Job("58同城", "http://58/2", "乙公司", "会计"), K::Saved},
      {"the latest change among copies", Job("赶集网", "http://ganji/8", "乙公司", "会计"),
       K::Rejected},
      {"another title", Job("赶集网", "http://ganji/7", "甲公司", "销售经理"), std::nullopt},
      {"no company matches nothing", Job("赶集网", "http://ganji/7", "", "销售"), std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<TJobStatus> status = lookup.StatusOf(c.FJob);
    // Only the kind is compared. A job with no status compares as an empty optional.
    EXPECT_EQ(status ? std::optional<K>(status->FKind) : std::nullopt, c.FKind) << c.FName;
  }
}

// Cards go through the writer thread as in a real search, and each mark carries the status of its
// own job or of a copy on another site.
TEST(JobStatusTest, SearchMarksCarryTheStatusOfTheJobAndOfItsCopy) {
  TTempDir dir;
  TJobsWriter writer(dir.Path(), nullptr, 200);
  TSearchRequest request;
  request.FPages[SiteNo("58")] = 1;
  // Each call runs one remembered search over the cards and ends it. The marks are returned only
  // after writer.Drain(), because the callback that fills them is handed to the writer's work.
  const auto search = [&](const std::vector<TCard>& cards) {
    std::vector<TCardMark> got;
    {
      TRememberedSearch remembered(&writer, request, nullptr);
      remembered.Page(cards, [&got](const std::vector<TCardMark>& marks) { got = marks; });
      remembered.End({}, nullptr);
    }
    writer.Drain();
    return got;
  };
  const TCard job{
      1, std::string("58同城"), "http://58/1", std::string("甲公司"), std::string("销售"), "12-15"};
  const TCard copy{
      2,      std::string("赶集网"), "http://ganji/1", std::string("甲公司"), std::string("销售"),
      "12-15"};
  const TCard other{
      3,      std::string("赶集网"), "http://ganji/2", std::string("乙公司"), std::string("销售"),
      "12-15"};
  // The first search puts the job in the store, so the status set next has a row to attach to.
  search({job});
  // The status is set through Post on the writer's own store. It is posted before the second
  // search is begun, and the second search's marks depend on it.
  writer.Post([](TJobsStore* store) {
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(
        SetJobStatus(*store, "58同城", "http://58/1", {K::Applied, {}}, "2026-12-10T09:00:00"));
  });
  const std::vector<TCardMark> marks = search({job, copy, other});
  ASSERT_EQ(marks.size(), 3u);
  // The first card carries its own status. The second, on 赶集网 with the same company and title,
  // takes it as a copy. The third has another company and gets none.
  ASSERT_TRUE(marks[0].FStatus && marks[1].FStatus);
  EXPECT_EQ(JobStatusMark(*marks[0].FStatus), "已投递 12-10");
  EXPECT_EQ(JobStatusMark(*marks[1].FStatus), "已投递 12-10");
  EXPECT_FALSE(marks[2].FStatus);
}

// Runs sql on the SQLite file at path.
void Exec(const std::string& path, const char* sql) {
  // The handle is opened, used and closed in one call. An error is reported with SQLite's own
  // message, and sqlite3_free accepts the null left when there was none.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

TEST(JobStatusTest, AStoreOfTheSchemaBeforeStatusesKeepsItsJobsAndTakesStatuses) {
  TTempDir dir;
  const std::string path = dir.Path() + "/jobs.sqlite";
  // The store as the version before statuses wrote it: the statuses' step
  // is followed only by the block words' step, so that is this program's
  // store without the tables of both, two versions back.
  {
    // The block makes a current store file holding one shown job, then closes it before the file
    // is edited underneath.
    TJobsStore made(path);
    Show(made, {Job("58同城", "http://58/1")});
  }
  // Lowering user_version by two makes opening run both later steps. Those steps must make the
  // four dropped tables again while keeping the jobs and the search.
  Exec(path, ("DROP TABLE status_changes; DROP TABLE job_status; DROP TABLE block_words; "
              "DROP TABLE sift_switches; PRAGMA user_version = " +
              std::to_string(TJobsStore::SchemaVersion() - 2))
                 .c_str());
  // The older store must be brought up to date in place: a store is given and nothing is moved
  // aside.
  TStoreOpening opening = OpenJobsStore(dir.Path());
  ASSERT_TRUE(opening.FStore) << opening.FProblem;
  EXPECT_EQ(opening.FMovedTo, "");
  TJobsStore& store = *opening.FStore;
  EXPECT_EQ(store.JobCount(), 1);
  EXPECT_EQ(store.LastSearches(5).size(), 1u);
  EXPECT_TRUE(TrackedJobs(store).empty());
  ASSERT_TRUE(SetJobStatus(store, "58同城", "http://58/1", {K::Applied, "已电话"}, "T1"));
  // A search after the update finds the job seen before it.
  const std::int64_t search = store.BeginSearch({"2026-12-10T10:00:00", "上海", "销售", ""});
  // The job shown before the update is still known as seen after it, so it is not new.
  EXPECT_FALSE(store.RememberPage(search, {Job("58同城", "http://58/1")}, "2026-12-10")[0].FNew);
  // The open store is closed and the file opened again by path, to show that the status and note
  // were written to the file.
  opening.FStore.reset();
  TJobsStore again(path);
  ASSERT_EQ(TrackedJobs(again).size(), 1u);
  EXPECT_EQ(TrackedJobs(again)[0].FStatus.FNote, "已电话");
  // user_version is read straight from the file to check that the update recorded the current
  // schema version.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* version = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(version), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(version, 0), TJobsStore::SchemaVersion());
  sqlite3_finalize(version);
  sqlite3_close(db);
}

}  // namespace
