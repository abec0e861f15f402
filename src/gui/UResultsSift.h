// TResultsSift: the search page's result cards as the results bar asks to
// see them. It keeps the current search's cards and marks, asks the core's
// Sift which cards show in what order, and hands the page that answer in one
// script call per change: the cards stay in the page with their numbers and
// ids, only hidden or moved, so every card command keeps working. It keeps
// the bar's switches and block words in the jobs store, on the store's
// writer thread.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sift/USift.h"
#include "store/UJobsWriter.h"

class QWebEngineView;
class TResultsBar;

class TResultsSift : public QObject {
  Q_OBJECT

 public:
  // Posts work to the jobs store's writer thread.
  using TPost = std::function<void(TJobsWriter::TWork work)>;
  // Tells the user text (GBK) in the status line.
  using TTell = std::function<void(const std::string& text)>;

  // Sifts the cards of view's result panel as bar says. Neither is owned.
  TResultsSift(TResultsBar* bar, QWebEngineView* view, TTell tell, QObject* parent = nullptr);

  // Reads the kept switches and block words through post, shows them in the
  // bar and keeps every later change there. Until then changes are not kept.
  void UseStore(TPost post);

  // A search starts on day (YYYY-MM-DD): no cards yet.
  void StartSearch(const std::string& day);

  // The cards of one result page have been appended to the panel.
  void AddCards(const std::vector<TCard>& cards);

  // Of cards, each shows the job of the earlier card sameAs (0: none).
  void NoteSameAs(const std::vector<TCard>& cards, const std::vector<std::int32_t>& sameAs);

  // The store has told, by card number, whether each card is new.
  void NoteNew(const std::vector<std::pair<std::int32_t, bool>>& marks);

  // Returns the cards that show, in order, as last handed to the page.
  const TSifted& Shown() const { return FShown; }

  // Returns the current search's cards and their marks, in the same order.
  const std::vector<TCard>& Cards() const { return FCards; }
  const std::vector<TSiftMark>& Marks() const { return FMarks; }

  // Returns the script that hands the page sifted: every card of the panel
  // hidden but sifted's, which go in its order.
  static QString SiftScript(const TSifted& sifted);

 signals:
  // The page has been handed a new answer (the script is queued in order
  // with every other of the page).
  void Applied();

 private:
  // Sifts and hands the page the answer on the next turn of the event loop,
  // once for all the changes until then.
  void ApplySoon();
  void Apply();
  // Keeps the bar's switches or its block words through the store.
  void KeepSwitches();
  void KeepBlockWords();

  TResultsBar* FBar;
  QWebEngineView* FView;
  TTell FTell;
  TPost FPost;
  std::string FDay;
  std::vector<TCard> FCards;
  std::vector<TSiftMark> FMarks;                         // FCards' marks, in the same order
  std::unordered_map<std::int32_t, std::size_t> FIndex;  // by card number
  TSifted FShown;
  // True while the page may show something else than every card in order.
  bool FSifted = false;
  bool FApplyQueued = false;
};
