// TKeptSearchesPart: 我的搜索, beside the search page. It lists every kept
// search with the number of its jobs never shown; a click selects one, and a
// double click or Enter fills the search form with it and runs it; 收藏此搜索
// keeps the search in the form (as "城市 · 关键字"); 重命名 edits the chosen
// one's name in place and 删除 removes it, which 撤销 (or Ctrl+Z) takes back
// for a while after. At start it fills the form with the last search made, or
// opens a kept search named on the command line, or by a later start of the
// program, showing only its unseen jobs (it asks for the results bar's
// 只看新职位 for that search). Every store call runs on the jobs store's
// writer thread; what fails is told in the status line.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "store/UKeptSearches.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TBrowserBridge;
class TStatusLine;
class TSearchSession;

class TKeptSearchesPart : public QWidget {
  Q_OBJECT

 public:
  // The part's width at the first start, before the user drags it.
  static constexpr int kStartWidth = 280;
  // How long 撤销 is offered after a removal, in milliseconds.
  static constexpr int kUndoMs = 15000;

  // Fills the form through bridge, reaches the store through the writer of
  // session's jobs store, tells status; runSearch runs the search command on
  // the form as it is.
  TKeptSearchesPart(TBrowserBridge& bridge, TStatusLine& status, TSearchSession& session,
                    std::function<void()> runSearch, QWidget* parent = nullptr);

  // Reads the kept searches into the list. Then, when openName is
  // given, opens that kept search with only its unseen jobs shown;
  // otherwise fills the form with the last search made. The form is filled
  // once the search page has loaded. REQUIRES: the session's jobs store has
  // been opened, and stays the one it uses.
  void Start(const std::string& openName = "");

  // Opens the kept search named name with only its unseen jobs shown,
  // once the search page has loaded; tells the status line when there is
  // none of that name. REQUIRES: Start has been called.
  void OpenKept(const std::string& name);

  // The search page has finished loading.
  void SearchPageLoaded();

  QTreeWidget* List;  // name, unseen jobs

 signals:
  // The search about to run is a kept search that shows only its jobs never
  // shown before.
  void OnlyNewWanted();

 public:
  QPushButton* KeepButton;
  QPushButton* RenameButton;
  QPushButton* RemoveButton;
  // Shown for kUndoMs after a removal: what was removed, and 撤销.
  QWidget* UndoBar;
  QLabel* UndoText;
  QPushButton* UndoButton;

 private:
  // Runs work on the writer thread, then done with its result on the main
  // thread; with no store, tells so instead.
  template <typename TResult>
  void OnStore(std::function<TResult(TJobsStore& store)> work,
               std::function<void(TKeptSearchesPart& part, const TResult& result)> done);
  // Reads the kept searches again into the list.
  void Refresh();
  void ShowKept(const std::vector<TKeptSearch>& kept);
  // Fills the form with search and runs it; onlyNew asks for only its jobs
  // never shown before.
  void RunKept(const TKeptSearch& search, bool onlyNew);
  void KeepForm();
  void Renamed(QTreeWidgetItem* item);
  void RemoveChosen();
  // Keeps the last removed search again whole (its request and last run).
  void UndoRemove();
  // Returns the kept search of item's row; null for none.
  const TKeptSearch* KeptOf(QTreeWidgetItem* item) const;
  // Runs fill now when the search page has loaded, else once it has.
  void WhenPageLoaded(std::function<void()> fill);

  TBrowserBridge& FBridge;
  TStatusLine& FStatus;
  TSearchSession& FSession;
  std::function<void()> FRunSearch;
  std::vector<TKeptSearch> FKept;  // as the list shows them, row by row
  bool FStarted = false;           // Start has been called: the store is open
  bool FFilling = false;           // the list is being filled, not edited
  bool FRefreshing = false;
  bool FRefreshAgain = false;
  bool FPageLoaded = false;
  std::function<void()> FWhenLoaded;
  TKeptSearch FRemoved;  // the search UndoBar offers to keep again
  QTimer FUndoTime;
};
