#include "CliWatch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CliHost.h"
#include "CliLanguage.h"
#include "CliOutcome.h"
#include "CliStore.h"
#include "notify/UDesktopNotifier.h"
#include "search/UJobSearch.h"
#include "store/UDataFolder.h"
#include "store/UJobText.h"
#include "store/UKeptSearches.h"
#include "store/UNewJobs.h"
#include "store/UStoreFiles.h"
#include "store/UStoreTime.h"

extern char** environ;

namespace {

// A kept search that ran this recently is left out: the sites would give the
// same pages again.
constexpr int kRestSeconds = 30 * 60;
// The most jobs a notification names; the count names them all.
constexpr std::size_t kNamedJobs = 5;

// Each notice sent: the kept search it tells of (UTF-8).
using TSentNotices = std::map<std::uint32_t, std::string>;

// Collects a search's cards and shows nothing, so that the jobs it finds
// stay new (not shown) for the window and the next search.
class TWatchOutput : public TCliOutput {
 public:
  void Progress(const std::string&) override {}
  void Results(const std::string&, const std::vector<TCard>& cards,
               const std::vector<std::int32_t>& sameAs) override {
    FCards.insert(FCards.end(), cards.begin(), cards.end());
    FSameAs.insert(FSameAs.end(), sameAs.begin(), sameAs.end());
  }
  // Writes nothing: no card is shown to the user.
  std::vector<std::int32_t> Finish(const TCliMarks&, const std::vector<std::string>&) override {
    return {};
  }

  std::vector<TCard> FCards;
  std::vector<std::int32_t> FSameAs;  // each card's same_as, in the same order
};

// Returns true when lastRun (as the store keeps it) was less than
// kRestSeconds ago. A last run in the future, stamped before the clock was
// set back, counts as long ago: it would hold every watch off until then.
bool RanRecently(const std::string& lastRun) {
  const std::optional<std::time_t> ran = InstantOf(lastRun);
  if (!ran) return false;
  const double since = std::difftime(std::time(nullptr), *ran);
  return since >= 0 && since < kRestSeconds;
}

// What one kept search's run found.
struct TWatchRun {
  std::vector<TCard> FUntold;         // new jobs not yet told about, one card each
  std::vector<TJobKey> FToTell;       // every card of those jobs, noted as told once told
  std::vector<std::string> FNotRead;  // the sites that could not be read
  int FCards = 0;
  int FExitStatus = 0;
  std::string FProblem;  // why its new jobs could not be told; empty when they can
};

TWatchRun RunKept(const TKeptSearch& kept, const std::string& folder, TJobsStore& store) {
  TWatchRun run;
  TWatchOutput output;
  TCliHost host(kept.FRequest, output, folder);
  TJobSearch(host).Execute();
  const TCliMarks marks = host.Marks();
  run.FCards = static_cast<int>(output.FCards.size());
  run.FExitStatus = OutcomeExitStatus(host.Outcomes());
  for (const TSiteOutcome& outcome : host.Outcomes()) {
    if (outcome.Failed()) run.FNotRead.push_back(outcome.FSite);
  }
  if (!marks) {
    run.FProblem = Tr("the jobs store could not tell which jobs are new");
    return run;
  }
  const std::vector<TCard>& cards = output.FCards;
  std::vector<TSiftMark> siftMarks;
  std::vector<TJobKey> keys;
  std::map<std::int32_t, std::size_t> indexOf;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    indexOf[cards[i].FNo] = i;
    const auto mark = marks->find(cards[i].FNo);
    const bool known = mark != marks->end();
    siftMarks.push_back(TSiftMark{known && mark->second.FMark.FNew, output.FSameAs[i],
                                  known && IsSetAside(mark->second.FStatus)});
    keys.push_back({cards[i].FSite, cards[i].FUrl});
  }
  // A job is told once: when any of its cards (a repeat, a copy on another
  // site) was told of, the job is no longer new to the watch.
  const std::vector<bool> untold = NotYetTold(store, keys);
  const std::vector<std::size_t> firstOf = FirstCardsOfJobs(cards, siftMarks);
  std::vector<bool> jobTold(cards.size());
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (!untold[i]) jobTold[firstOf[i]] = true;
  }
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (jobTold[firstOf[i]]) siftMarks[i].FNew = false;
  }
  std::set<std::size_t> toTell;
  for (const std::int32_t no : NewJobCards(cards, siftMarks, NewJobsFilter(store))) {
    const std::size_t i = indexOf[no];
    run.FUntold.push_back(cards[i]);
    toTell.insert(firstOf[i]);
  }
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (toTell.count(firstOf[i]) != 0) run.FToTell.push_back(keys[i]);
  }
  return run;
}

// Returns names joined by "、".
std::string Listed(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : u8"、") + name;
  return list;
}

TDesktopNotice NoticeOf(const TKeptSearch& kept, const TWatchRun& run) {
  TDesktopNotice notice;
  notice.FSummary = kept.FName + u8"：" + std::to_string(run.FUntold.size()) + u8"个新职位";
  for (std::size_t i = 0; i < run.FUntold.size() && i < kNamedJobs; ++i) {
    const TJobValues job = JobValuesOf(run.FUntold[i]);
    notice.FBody += (i == 0 ? "" : "\n") + job.FTitle + " · " + job.FCompany;
  }
  if (run.FUntold.size() > kNamedJobs) notice.FBody += u8"\n……";
  if (!run.FNotRead.empty()) notice.FBody += u8"\n未能读取：" + Listed(run.FNotRead);
  notice.FActionLabel = u8"在Korvanta中查看";
  return notice;
}

// Starts the window on the kept search named name, showing its
// unseen jobs, in a session of its own, so that it outlives the watch; a
// window already running takes the name over and this start ends. Returns ""
// or why it could not start (ASCII).
std::string StartWindow(const std::string& name) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  char program[] = "korvanta";
  // One argument, so that no name can be read as another option.
  std::string kept = "--kept=" + name;
  char* argv[] = {program, kept.data(), nullptr};
  pid_t pid = 0;
  const int result = posix_spawnp(&pid, program, nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  return result == 0 ? "" : std::strerror(result);
}

// Opens the window on the kept search of each notice clicked, as long as any
// notice is shown. A window that cannot be started is told in a notice.
void AnswerClicks(TDesktopNotifier& notifier, const TSentNotices& sent) {
  for (std::uint32_t clicked; (clicked = notifier.NextClick()) != 0;) {
    const auto notice = sent.find(clicked);
    if (notice == sent.end()) continue;
    const std::string failure = StartWindow(notice->second);
    if (failure.empty()) continue;
    std::string error;
    notifier.Send(
        {"未能打开Korvanta窗口", "korvanta --kept=" + notice->second + ": " + failure, "关闭"},
        error);
  }
}

// Runs the kept searches under the watch lock and sends their notices on
// notifier, noting each in sent. Returns the exit status; the watch lock and
// the jobs store are let go on return.
int RunKeptSearches(const std::string& folder, bool force, TDesktopNotifier& notifier,
                    TSentNotices& sent, std::ostream& err) {
  std::string folderProblem;
  if (!MakePrivateFolder(folder, folderProblem)) {
    err << "korvanta-cli: " << Said(Tr("cannot take the watch's lock (%s)"), folderProblem) << '\n';
    return 1;
  }
  const TFileLock lock(folder + "/watch.lock", TLockWait::DoNotWait);
  if (lock.Busy()) {
    err << "korvanta-cli: " << Tr("another --watch is running; this one leaves") << '\n';
    return 0;
  }
  if (!lock.Held()) {
    err << "korvanta-cli: " << Said(Tr("cannot take the watch's lock (%s)"), lock.Problem())
        << '\n';
    return 1;
  }
  const std::unique_ptr<TJobsStore> store = OpenCliStore(folder, err);
  if (!store) return 1;
  const std::optional<std::vector<TKeptSearch>> read = ReadCliKept(*store, err);
  if (!read) return 1;
  const std::vector<TKeptSearch>& kept = *read;
  if (kept.empty()) {
    err << "korvanta-cli: " << Tr("no search is kept yet (korvanta-cli --keep NAME keeps one)")
        << '\n';
    return 0;
  }

  int status = 0;
  for (const TKeptSearch& search : kept) {
    const std::string& name = search.FName;
    if (!force && RanRecently(search.FLastRun)) {
      err << Said(Tr("%s: left out, it ran at %s, less than 30 minutes ago (--force runs it)"),
                  name, LocalTimeOf(search.FLastRun, "%H:%M"))
          << '\n';
      continue;
    }
    TWatchRun run;
    try {
      NoteKeptRun(*store, search.FName, UtcNow());
      run = RunKept(search, folder, *store);
    } catch (const TStoreError& failure) {
      run.FProblem = Said(Tr("the jobs store failed: %s"), failure.what());
    }
    if (run.FExitStatus != 0) status = run.FExitStatus;
    const std::string cards =
        Said(TrN("%s card", "%s cards", run.FCards), std::to_string(run.FCards));
    const std::size_t untold = run.FUntold.size();
    const std::string jobs = std::to_string(untold);
    std::string told;
    if (!run.FProblem.empty()) {
      told = Said(Tr("new jobs not told: %s"), run.FProblem);
    } else if (run.FUntold.empty()) {
      told = Tr("no new job");
    } else {
      std::string error;
      const std::uint32_t notice = notifier.Send(NoticeOf(search, run), error);
      if (notice == 0) {
        told =
            Said(TrN("%s new job not told: %s", "%s new jobs not told: %s", untold), jobs, error);
      } else {
        sent[notice] = name;
        try {
          NoteTold(*store, run.FToTell, UtcNow());
          told = Said(TrN("%s new job told", "%s new jobs told", untold), jobs);
        } catch (const TStoreError& failure) {
          told = Said(TrN("%s new job told, but the jobs store could not note it (%s)",
                          "%s new jobs told, but the jobs store could not note it (%s)", untold),
                      jobs, failure.what());
        }
      }
    }
    // One line per kept search: "NAME: 6 cards, 6 new jobs told; not read: SITES".
    std::string line = Said(Tr("%s: %s, %s"), name, cards, told);
    if (!run.FNotRead.empty()) line += Said(Tr("; not read: %s"), Listed(run.FNotRead));
    err << line << std::endl;
  }
  return status;
}

}  // namespace

// The kept searches run in a process of its own, which waits for the clicks
// on its notices once it has handed its exit status back: the watch itself
// ends when its searches are done (a timer's next run is not held up by a
// notice left on screen), the clicks are answered whenever they come. The
// waiting process never returns.
int RunWatch(const std::string& folder, bool force, std::ostream& err) {
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    err << "korvanta-cli: " << Said(Tr("cannot start the watch: %s"), std::strerror(errno)) << '\n';
    return 1;
  }
  const pid_t parent = ::getpid();
  err.flush();
  const pid_t watch = ::fork();
  if (watch < 0) {
    err << "korvanta-cli: " << Said(Tr("cannot start the watch: %s"), std::strerror(errno)) << '\n';
    ::close(report[0]);
    ::close(report[1]);
    return 1;
  }
  if (watch > 0) {
    ::close(report[1]);
    unsigned char status = 0;
    ssize_t got;
    while ((got = ::read(report[0], &status, 1)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got == 1) return status;
    // It ended before it reported: its own status says how.
    int waited = 0;
    while (::waitpid(watch, &waited, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(waited)) return WEXITSTATUS(waited);
    err << "korvanta-cli: "
        << Said(Tr("the watch was ended by signal %s"), std::to_string(WTERMSIG(waited))) << '\n';
    return 128 + WTERMSIG(waited);
  }
  ::close(report[0]);
  // Until it has reported, it ends with the watch (a timer stopping it).
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) std::_Exit(1);
  TDesktopNotifier notifier;
  TSentNotices sent;
  const unsigned char status =
      static_cast<unsigned char>(RunKeptSearches(folder, force, notifier, sent, err));
  ::prctl(PR_SET_PDEATHSIG, 0);
  err.flush();
  // Whoever started the watch may read its output to the end: the waiting
  // process keeps none of it open.
  const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nothing >= 0) {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(nothing, fd);
    ::close(nothing);
  }
  while (::write(report[1], &status, 1) < 0 && errno == EINTR) {
  }
  ::close(report[1]);
  // The windows it starts are not waited for.
  ::signal(SIGCHLD, SIG_IGN);
  AnswerClicks(notifier, sent);
  std::_Exit(0);
}
