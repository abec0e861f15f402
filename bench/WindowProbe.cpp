/*
 * Gathers card batches from the recorded pages, appends them to a web view one at a time while
 * timing each append, and reports the memory of this process and its descendants, printing each
 * measurement as a JSON line stamped with CLOCK_MONOTONIC seconds. CardBatches runs one-page
 * searches over the sites in turn through TBatchHost. RunAppends places the batches in a shared
 * TAppendLoop. AppendNext appends one batch, asks the page for its layout and continues from that
 * script's callback, so appends never overlap. After the last batch it prints memory and calls
 * done.
 */
#include "WindowProbe.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>

#include "BenchPages.h"
#include "pages/UCardHtml.h"

namespace {

// A search host that keeps the batches it is handed.
class TBatchHost : public TSearchHost {
 public:
  explicit TBatchHost(TSearchRequest request) : FRequest(std::move(request)) {}
  TSearchRequest ReadParams() override { return FRequest; }
  void ShowProgress(const std::string&) override {}
  void ShowResults(const std::vector<TCard>& cards) override {
    // Each ShowResults call makes one batch; FBatches and FCardsOf stay index-aligned.
    FBatches.push_back(CardGroupsHtml(cards));
    FCardsOf.push_back(cards);
    FCards += static_cast<int>(cards.size());
  }

  std::vector<std::string> FBatches;
  std::vector<std::vector<TCard>> FCardsOf;
  int FCards = 0;

 private:
  TSearchRequest FRequest;
};

// Returns the kB value of field (e.g. "VmHWM:") in /proc/pid/status, or 0.
long StatusKb(long pid, const char* field) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    // The field name includes its colon, so only that exact field matches. For example, "VmRSS:
    // 12345 kB" is cut after the name, trimmed to "12345 kB", and its first word parsed as 12345.
    // A process that has exited cannot be opened and gives 0.
    if (line.startsWith(field))
      return line.mid(static_cast<qsizetype>(strlen(field))).trimmed().split(' ')[0].toLong();
  }
  return 0;
}

// Returns the processes below pid (children, their children, ...).
std::vector<long> Descendants(long pid) {
  // Maps each parent pid to its children, built from every numeric entry under /proc.
  std::multimap<long, long> children;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const long child = entry.toLong(&number);
    if (!number) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = stat.readAll();
    // "pid (comm) state ppid ...": comm may hold spaces, so read after ")".
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // After ") " the first field is the state and the second the parent pid. For example, "42 (a
    // b) S 7 ..." gives fields "S", "7", so 42 is stored under parent 7.
    if (fields.size() > 1) children.emplace(fields[1].toLong(), child);
  }
  std::vector<long> found;
  std::vector<long> open = {pid};
  // A stack-based walk over the map: pid itself is never added, only what lies below it.
  while (!open.empty()) {
    const long parent = open.back();
    open.pop_back();
    for (auto [it, end] = children.equal_range(parent); it != end; ++it) {
      found.push_back(it->second);
      open.push_back(it->second);
    }
  }
  return found;
}

void PrintMemory() {
  const long self = getpid();
  long childPeak = 0;
  long childNow = 0;
  const std::vector<long> children = Descendants(self);
  // The children's peak is the sum of each process's own peak, which can exceed the tree's peak at
  // any single moment.
  for (long child : children) {
    childPeak += StatusKb(child, "VmHWM:");
    childNow += StatusKb(child, "VmRSS:");
  }
  PrintEvent("memory", QStringLiteral("\"self_peak_kb\": %1, \"self_kb\": %2, "
                                      "\"children_peak_kb\": %3, \"children_kb\": %4, "
                                      "\"children\": %5")
                           .arg(StatusKb(self, "VmHWM:"))
                           .arg(StatusKb(self, "VmRSS:"))
                           .arg(childPeak)
                           .arg(childNow)
                           .arg(children.size()));
}

// The state of one append loop, kept alive by the callbacks that carry it.
struct TAppendLoop {
  QWebEngineView* FView;
  std::vector<std::string> FBatches;
  std::function<void(const std::string&)> FAppend;
  std::function<void()> FDone;
  std::size_t FNext = 0;
  int FCards = 0;
};

int CountCards(const std::string& batch) {
  int cards = 0;
  for (std::size_t at = batch.find("id=\"ctP_"); at != std::string::npos;
       at = batch.find("id=\"ctP_", at + 1)) {
    ++cards;
  }
  return cards;
}

void AppendNext(const std::shared_ptr<TAppendLoop>& loop) {
  // Checked before taking a batch, so an empty list prints memory and calls done at once.
  if (loop->FNext == loop->FBatches.size()) {
    PrintMemory();
    loop->FDone();
    return;
  }
  const std::string& batch = loop->FBatches[loop->FNext++];
  // A running total over all batches so far, reported with each append event.
  loop->FCards += CountCards(batch);
  const double start = MonotonicSeconds();
  loop->FAppend(batch);
  // Scripts run in the order they were sent; reading offsetHeight makes the
  // page lay itself out with the new cards before it answers.
  loop->FView->page()->runJavaScript(
      QStringLiteral("document.body.offsetHeight"), QWebEngineScript::ApplicationWorld,
      [loop, start](const QVariant&) {
        PrintEvent("append", QStringLiteral("\"seconds\": %1, \"cards\": %2")
                                 .arg(MonotonicSeconds() - start, 0, 'g', 9)
                                 .arg(loop->FCards));
        // The lambda's copy of loop keeps the state alive; the next append starts from this
        // callback, not from the caller's stack.
        AppendNext(loop);
      });
}

}  // namespace

double MonotonicSeconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void PrintEvent(const char* event, const QString& jsonFields) {
  // jsonFields is spliced in verbatim after a comma, so it must already be valid JSON members.
  std::printf("{\"event\": \"%s\", \"t\": %.9f%s%s}\n", event, MonotonicSeconds(),
              jsonFields.isEmpty() ? "" : ", ", jsonFields.toUtf8().constData());
  std::fflush(stdout);
}

int CardsWanted() {
  // Unset or non-numeric values give 0.
  return qEnvironmentVariableIntValue("KORVANTA_BENCH_CARDS");
}

std::vector<std::string> CardBatches(int cards, std::vector<std::vector<TCard>>* cardsOf) {
  std::vector<std::string> batches;
  int made = 0;
  // Stops once made reaches cards, so it can overshoot. For example, if each page gave 20 cards,
  // asking for 30 runs two searches and returns 40. FCardNo = made keeps the numbering continuous
  // across searches.
  for (std::size_t site = 0; made < cards; site = (site + 1) % kSiteCount) {
    // Every site needs an x1 page listed, or FindBenchPage throws.
    const TPageSearch search(FindBenchPage(SiteKey(Sites()[site]), 1));
    TSearchRequest request = search.Request();
    request.FCardNo = made;
    TBatchHost host(request);
    search.Run(host);
    batches.insert(batches.end(), host.FBatches.begin(), host.FBatches.end());
    if (cardsOf != nullptr) {
      cardsOf->insert(cardsOf->end(), host.FCardsOf.begin(), host.FCardsOf.end());
    }
    made += host.FCards;
  }
  return batches;
}

QString ScriptLiteral(const QString& text) {
  // A one-element compact JSON array such as ["a\"b"] loses its brackets, leaving a quoted,
  // escaped string that JavaScript also accepts.
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

void RunAppends(QWebEngineView* view, std::vector<std::string> batches,
                std::function<void(const std::string& batch)> append, std::function<void()> done) {
  // Shared ownership lets the pending script callbacks keep the loop alive after RunAppends
  // returns.
  auto loop = std::make_shared<TAppendLoop>();
  loop->FView = view;
  loop->FBatches = std::move(batches);
  loop->FAppend = std::move(append);
  loop->FDone = std::move(done);
  AppendNext(loop);
}
