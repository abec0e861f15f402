// window-sift-bench: the program's window (RunKorvanta) given the cards of a
// search (KORVANTA_BENCH_CARDS of them, default 20 000) as a search hands
// them over, then the results bar's changes one after another: each switch
// on and off, block words set and cleared. For each it prints the time from
// the change to the page laid out with the answer ("sift"), beside the time
// the same cards took to arrive ("append", as window-bench prints), then
// each change's median ("change_summary"), the median of all ("summary")
// and the memory. Every third card counts as seen before and every seventh
// as set aside; the same-job links are the real ones of the cards. Its jobs
// store lives in a folder of its own, removed at the end.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "BenchMedian.h"
#include "UBrowserBridge.h"
#include "UMainWindow.h"
#include "UResultsBar.h"
#include "UResultsSift.h"
#include "USearchSession.h"
#include "UStartup.h"
#include "WindowProbe.h"
#include "store/UJobStatus.h"
#include "store/UJobText.h"
#include "store/UJobsStore.h"
#include "store/USameJob.h"

namespace {

struct TChange {
  const char* FName;
  std::function<void(TResultsBar& bar)> FMake;
};

// Leaves the block list holding words (UTF-8), entered as the user does:
// the listed words removed, then each word typed and Enter pressed.
void SetWords(TResultsBar& bar, std::initializer_list<const char*> words) {
  bar.FBlockWordList->selectAll();
  bar.FRemoveWords->click();
  for (const char* word : words) {
    bar.FBlockWordBox->setText(QString::fromUtf8(word));
    emit bar.FBlockWordBox->returnPressed();
  }
}

const std::vector<TChange>& Changes() {
  static const std::vector<TChange> kChanges = {
      {"new_only_on", [](TResultsBar& bar) { bar.FNewOnly->click(); }},
      {"new_only_off", [](TResultsBar& bar) { bar.FNewOnly->click(); }},
      {"once_per_job_on", [](TResultsBar& bar) { bar.FOncePerJob->click(); }},
      {"once_per_job_off", [](TResultsBar& bar) { bar.FOncePerJob->click(); }},
      {"block_words_set",
       [](TResultsBar& bar) {
         SetWords(bar, {u8"销售", u8"ＪＡＶＡ开发"});
       }},
      {"block_words_cleared", [](TResultsBar& bar) { SetWords(bar, {}); }},
      {"by_date_on", [](TResultsBar& bar) { bar.FByDate->click(); }},
      {"by_date_off", [](TResultsBar& bar) { bar.FByDate->click(); }},
      {"hide_set_aside_on", [](TResultsBar& bar) { bar.FHideSetAside->click(); }},
      {"hide_set_aside_off", [](TResultsBar& bar) { bar.FHideSetAside->click(); }},
  };
  return kChanges;
}

constexpr int kRounds = 5;

struct TSiftLoop {
  TMainWindow* FForm;
  std::size_t FNext = 0;
  std::vector<double> FSeconds;
  std::map<std::string, std::vector<double>> FSecondsOf;  // by change
};

void SiftNext(const std::shared_ptr<TSiftLoop>& loop) {
  TMainWindow& form = *loop->FForm;
  if (loop->FNext == Changes().size() * kRounds) {
    for (const TChange& change : Changes()) {
      const std::vector<double>& seconds = loop->FSecondsOf[change.FName];
      PrintEvent("change_summary",
                 QStringLiteral("\"change\": \"%1\", \"median_seconds\": %2, \"max_seconds\": %3")
                     .arg(QLatin1String(change.FName))
                     .arg(Median(seconds), 0, 'g', 6)
                     .arg(*std::max_element(seconds.begin(), seconds.end()), 0, 'g', 6));
    }
    PrintEvent("summary",
               QStringLiteral("\"sift_median_seconds\": %1, \"sift_max_seconds\": %2, "
                              "\"changes\": %3, \"cards\": %4")
                   .arg(Median(loop->FSeconds), 0, 'g', 6)
                   .arg(*std::max_element(loop->FSeconds.begin(), loop->FSeconds.end()), 0, 'g', 6)
                   .arg(loop->FSeconds.size())
                   .arg(form.ResultsSift->Shown().FTotal));
    form.close();
    return;
  }
  const TChange& change = Changes()[loop->FNext++ % Changes().size()];
  auto* once = new QObject(&form);
  const double start = MonotonicSeconds();
  QObject::connect(form.ResultsSift, &TResultsSift::Applied, once, [loop, once, start, &change] {
    delete once;
    TMainWindow& form = *loop->FForm;
    // Scripts run in order: this one answers once the page has the answer
    // laid out.
    form.SearchBrowser->page()->runJavaScript(
        QStringLiteral("document.body.offsetHeight"), QWebEngineScript::ApplicationWorld,
        [loop, start, &change](const QVariant&) {
          const double seconds = MonotonicSeconds() - start;
          loop->FSeconds.push_back(seconds);
          loop->FSecondsOf[change.FName].push_back(seconds);
          PrintEvent("sift", QStringLiteral("\"change\": \"%1\", \"seconds\": %2, \"shown\": %3")
                                 .arg(QLatin1String(change.FName))
                                 .arg(seconds, 0, 'g', 9)
                                 .arg(loop->FForm->ResultsSift->Shown().FVisible.size()));
          SiftNext(loop);
        });
  });
  change.FMake(*form.ResultsBar);
}

// Prints the median time the core's Sift alone takes over cards for each
// switch and for block words ("core_sift"): what of a change's time is the
// rule and what is the page.
void PrintCoreSift(const std::vector<TCard>& cards, const std::vector<TSiftMark>& marks) {
  const std::string day = LocalTimeNow().substr(0, 10);
  static const char* const kNames[] = {"new_only", "once_per_job", "block_words", "by_date",
                                       "hide_set_aside"};
  for (int which = 0; which < 5; ++which) {
    TSiftFilter filter;
    filter.FNewOnly = which == 0;
    filter.FOncePerJob = which == 1;
    if (which == 2) filter.FBlockWords = {u8"销售", u8"ＪＡＶＡ开发"};
    filter.FByDate = which == 3;
    filter.FHideSetAside = which == 4;
    std::vector<double> seconds;
    for (int round = 0; round < 9; ++round) {
      const double start = MonotonicSeconds();
      const TSifted sifted = Sift(cards, marks, filter, day);
      seconds.push_back(MonotonicSeconds() - start);
    }
    PrintEvent("core_sift", QStringLiteral("\"filter\": \"%1\", \"median_seconds\": %2")
                                .arg(QLatin1String(kNames[which]))
                                .arg(Median(seconds), 0, 'g', 6));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (CardsWanted() <= 0) qputenv("KORVANTA_BENCH_CARDS", "20000");
  // The bar's switches and words are kept in a store of the bench's own.
  QTemporaryDir dataHome;
  qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
  return RunKorvanta(argc, argv, [](TMainWindow& form) {
    auto* once = new QObject(&form);
    QObject::connect(form.SearchBrowser, &QWebEngineView::loadFinished, once, [&form, once](bool) {
      delete once;
      PrintEvent("shown");
      auto cardsOf = std::make_shared<std::vector<std::vector<TCard>>>();
      std::vector<std::string> batches = CardBatches(CardsWanted(), cardsOf.get());
      form.FBridge->SetDisplay("searchPanel2", "block");
      form.FBridge->SetInnerHtml("searchPanel2", "<div style=\"height:5px;\">&nbsp;</div>");
      form.ResultsSift->StartSearch(LocalTimeNow().substr(0, 10));
      auto next = std::make_shared<std::size_t>(0);
      auto sameJobs = std::make_shared<TSameJobs>();
      RunAppends(
          form.SearchBrowser, std::move(batches),
          [&form, cardsOf, next, sameJobs](const std::string& batch) {
            const std::vector<TCard>& cards = (*cardsOf)[(*next)++];
            form.FSession->AppendResults(batch);
            form.FSession->KeepCards(cards);
            form.ResultsSift->AddCards(cards);
            std::vector<std::int32_t> sameAs;
            std::vector<TCardMark> marked;
            for (const TCard& card : cards) {
              sameAs.push_back(sameJobs->SameAs(JobValuesOf(card), card.FNo));
              TCardMark mark;
              mark.FNo = card.FNo;
              mark.FMark.FNew = card.FNo % 3 != 0;
              if (card.FNo % 7 == 0) mark.FStatus = TJobStatus{TJobStatusKind::NotInterested};
              marked.push_back(mark);
            }
            form.ResultsSift->NoteSameAs(cards, sameAs);
            form.ResultsSift->NoteRemembered(marked);
          },
          [&form] {
            PrintCoreSift(form.ResultsSift->Cards(), form.ResultsSift->Marks());
            // Whatever the store held, the changes start from nothing asked.
            form.ResultsBar->SetSwitches(TSiftSwitches{});
            form.ResultsBar->SetBlockWords({});
            auto loop = std::make_shared<TSiftLoop>();
            loop->FForm = &form;
            SiftNext(loop);
          });
    });
  });
}
