// TResultsSift: the search page's result cards as the results bar asks to
// see them. It keeps the current search's cards and what the jobs store and
// the same-job rule said of them, asks the core's Sift which cards show in
// what order, and hands the page that answer in one script call per change:
// the cards stay in the page with their numbers and ids, only hidden or
// moved, so every card command keeps working. While a search adds cards to
// a view sorted by date, the cards on screen stay where they are: the new
// ones wait until the user asks for them or changes the bar. While a switch
// that hides cards by what the store says of them is on, a card waits for
// the store's marks before it shows, so that it never shows and then goes;
// when the store fails the search, the cards show unmarked. It keeps the
// bar's switches in the jobs store, and adds and removes block words there
// one by one against the store's own list, on the store's writer thread.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "sift/USift.h"
#include "store/URememberedSearch.h"
#include "store/USiftSettings.h"

class TBrowserBridge;
class TJobsStore;
class TResultsBar;
class TStatusLine;
class TWindowJobMarks;

class TResultsSift : public QObject {
  Q_OBJECT

 public:
  // Sifts the cards of the result panel that bridge writes to as bar says,
  // keeps the bar's settings in the jobs store of marks, and tells status
  // when the store does not keep or give them. None is owned; the store's
  // writer thread must be joined before this goes.
  TResultsSift(TResultsBar& bar, TBrowserBridge& bridge, TStatusLine& status,
               TWindowJobMarks& marks, QObject* parent = nullptr);

  // Reads the kept switches and block words from the jobs store, once it is
  // open, and shows them in the bar. Changes are kept while a store is open;
  // without one they hold for this window only.
  void ReadKept();

  // A search starts on day (YYYY-MM-DD), or the panel was emptied: no cards.
  // The block list is read again, with the words another program changed.
  void StartSearch(const std::string& day);

  // The next search shows only its new jobs: 只看新职位 is ticked for it,
  // and the search after it has the switches as they were kept again, unless
  // the user turned a switch meanwhile.
  void NewOnlyForNextSearch();

  // The cards of one result page have been appended to the panel.
  void AddCards(const std::vector<TCard>& cards);

  // Of cards, each shows the job of the earlier card sameAs (0: none).
  void NoteSameAs(const std::vector<TCard>& cards, const std::vector<std::int32_t>& sameAs);

  // The jobs store has told whether each card is new and its job's status.
  void NoteRemembered(const std::vector<TCardMark>& marked);

  // The store has failed the current search: no more marks come, and the
  // cards waiting for them show as they are.
  void NoteMarksLeftOut();

  // Card no's job was set aside (不感兴趣) from the page: it, its repeats and
  // the copies linked to it are.
  void NoteSetAside(std::int32_t no);

  // Returns the cards that show, in order, as last handed to the page.
  const TSifted& Shown() const { return FShown; }
  // Returns the current search's cards and their marks, in the same order.
  const std::vector<TCard>& Cards() const { return FCards; }
  const std::vector<TSiftMark>& Marks() const { return FMarks; }

 signals:
  // The page has been handed a new answer (the script is queued in order
  // with every other of the page's bridge).
  void Applied();

 private:
  // Sifts and hands the page the answer on the next turn of the event loop,
  // once for all the changes until then.
  void ApplySoon();
  void Apply();
  // Keeps the bar's switches through the store.
  void KeepSwitches();
  // Runs keep on the store's writer thread; when the store refuses, tells
  // notKeptUtf8 and why on the main thread. Nothing without a store.
  void Keep(std::function<void(TJobsStore& store)> keep, const char* notKeptUtf8);
  // Runs edit on the store's writer thread, then shows the store's block
  // list once no other edit is on its way. When the store refuses, the bar's
  // list stays as the user left it, for this window only, and the status
  // line says so.
  void EditBlockWords(std::function<void(TJobsStore& store)> edit);
  // Reads the store's block list and shows it unless an edit is on its way.
  void ReadBlockWords();
  // Shows every card the sift lets through, none held back.
  void ReleaseCards();
  // Ticks 只看新职位 over the switches kept, which come back at the next search.
  void ShowNewOnlyOver(const TSiftSwitches& kept);

  TResultsBar& FBar;
  TBrowserBridge& FBridge;
  TStatusLine& FStatus;
  TWindowJobMarks& FJobMarks;
  bool FNewOnlyNext = false;
  // The switches as kept while 只看新职位 is ticked for one search only.
  std::optional<TSiftSwitches> FKeptSwitches;
  std::string FDay;
  std::vector<TCard> FCards;
  std::vector<TSiftMark> FMarks;  // FCards' marks, in the same order
  // For each of FCards, whether the store's marks of it are still to come.
  std::vector<bool> FMarksDue;
  std::unordered_map<std::int32_t, std::size_t> FIndex;  // by card number
  TSifted FShown;
  // True while the page may show something else than every card in order.
  bool FSifted = false;
  bool FApplyQueued = false;
  // The cards numbered up to this one may show; later ones are held back.
  std::int32_t FReleasedUpTo = 0;
  // The cards the last answer would have shown but for their marks to come.
  std::size_t FAwaitingMarks = 0;
  // The block-word edits sent to the store and not yet answered.
  int FWordEditsOnTheWay = 0;
};
