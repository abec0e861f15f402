/*
 * Keeps the 我的搜索 list in step with the jobs store. Every read or change goes through OnStore,
 * which hands a piece of work to the session's job marks and later runs a done step that redraws
 * the list and tells the status line. FKept mirrors the tree row by row, so an item's row index
 * picks its search. Filling the search form waits for SearchPageLoaded through WhenPageLoaded, and
 * Refresh does nothing until Start has run. A removal leaves the removed search in FRemoved, so
 * UndoRemove can keep it again while the undo bar shows.
 */
#include "UKeptSearchesPart.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <memory>
#include <optional>
#include <utility>

#include "UBrowserBridge.h"
#include "USearchSession.h"
#include "UStatusLine.h"
#include "UWindowJobMarks.h"
#include "UWindowLook.h"
#include "store/URememberedSearch.h"
#include "store/UStoreTime.h"

namespace {

// What the store read at start.
struct TStartRead {
  std::vector<TKeptSearch> FKept;
  std::optional<TSearchRequest> FLastSearch;  // the last search made
};

// What a change of the kept searches did: the list after it, or why not.
struct TChange {
  std::vector<TKeptSearch> FKept;
  std::string FRefused;    // empty when done
  TKeptSearch FRemoved{};  // what a removal took away
};

}  // namespace

// Builds the title, the two-column list, the keep, rename and remove buttons and the hidden undo
// bar, then wires them. Edit triggers are off, so a name is edited only through 重命名, which opens
// the editor with editItem.
TKeptSearchesPart::TKeptSearchesPart(TBrowserBridge& bridge, TStatusLine& status,
                                     TSearchSession& session, std::function<void()> runSearch,
                                     QWidget* parent)
    : QWidget(parent),
      FBridge(bridge),
      FStatus(status),
      FSession(session),
      FRunSearch(std::move(runSearch)) {
  NameWidget(this, "keptSearches", u8"我的搜索");
  setMinimumWidth(200);
  QVBoxLayout* column = NewColumn(this);
  auto* title = new QLabel(QString::fromUtf8(u8"我的搜索"), this);
  title->setFont(SansFont(13));
  column->addWidget(title);
  List = new QTreeWidget(this);
  NameWidget(List, "keptSearchList", u8"我的搜索列表");
  List->setColumnCount(2);
  List->setHeaderLabels({QString::fromUtf8(u8"名称"), QString::fromUtf8(u8"新职位")});
  List->setRootIsDecorated(false);
  List->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  List->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  List->header()->setStretchLastSection(false);
  List->setEditTriggers(QAbstractItemView::NoEditTriggers);
  column->addWidget(List, 1);
  KeepButton = new QPushButton(QString::fromUtf8(u8"收藏此搜索"), this);
  NameWidget(KeepButton, "keepSearch", u8"收藏此搜索");
  column->addWidget(KeepButton);
  auto* row = new QHBoxLayout;
  RenameButton = new QPushButton(QString::fromUtf8(u8"重命名"), this);
  NameWidget(RenameButton, "renameKeptSearch", u8"重命名收藏的搜索");
  RemoveButton = new QPushButton(QString::fromUtf8(u8"删除"), this);
  NameWidget(RemoveButton, "removeKeptSearch", u8"删除收藏的搜索");
  row->addWidget(RenameButton);
  row->addWidget(RemoveButton);
  column->addLayout(row);
  UndoBar = new QWidget(this);
  NameWidget(UndoBar, "undoRemoveBar", u8"撤销删除");
  auto* undoRow = new QHBoxLayout(UndoBar);
  undoRow->setContentsMargins(0, 0, 0, 0);
  UndoText = new QLabel(UndoBar);
  UndoText->setObjectName(QStringLiteral("undoRemoveText"));
  UndoText->setTextFormat(Qt::PlainText);
  UndoText->setWordWrap(true);
  UndoButton = new QPushButton(QString::fromUtf8(u8"撤销"), UndoBar);
  NameWidget(UndoButton, "undoRemove", u8"撤销删除收藏的搜索");
  undoRow->addWidget(UndoText, 1);
  undoRow->addWidget(UndoButton);
  column->addWidget(UndoBar);
  UndoBar->hide();
  // Single-shot, so the bar hides kUndoMs (15 s) after the latest removal.
  FUndoTime.setSingleShot(true);
  FUndoTime.setInterval(kUndoMs);
  connect(&FUndoTime, &QTimer::timeout, UndoBar, &QWidget::hide);
  connect(UndoButton, &QPushButton::clicked, this, [this] { UndoRemove(); });
  auto* undoKey = new QShortcut(QKeySequence::Undo, this);
  // The undo key is kept to this part, so Ctrl+Z elsewhere in the window is left alone. It acts
  // only while the undo bar shows, so nothing is kept again after the bar has gone.
  undoKey->setContext(Qt::WidgetWithChildrenShortcut);
  connect(undoKey, &QShortcut::activated, this, [this] {
    if (UndoBar->isVisible()) UndoRemove();
  });

  // A click only selects (to rename or remove); a double click or Enter runs.
  connect(List, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    if (const TKeptSearch* kept = KeptOf(item)) RunKept(*kept, false);
  });
  connect(List, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    // ShowKept sets flags and alignment on items already in the tree, which also fires
    // itemChanged. FFilling tells those changes apart from a real name edit in column 0.
    if (!FFilling && column == 0) Renamed(item);
  });
  connect(KeepButton, &QPushButton::clicked, this, [this] { KeepForm(); });
  connect(RenameButton, &QPushButton::clicked, this, [this] {
    if (QTreeWidgetItem* item = List->currentItem()) List->editItem(item, 0);
  });
  connect(RemoveButton, &QPushButton::clicked, this, [this] { RemoveChosen(); });
}

// With no job marks, or when marks->OnStore returns false, kNoStore is shown at once. Otherwise
// work gets the store pointer it is handed. A null store or a TStoreError leaves result null, so
// the callable returned to marks->OnStore can tell success from failure without TResult needing an
// empty state. That callable then calls done or shows the problem.
template <typename TResult>
void TKeptSearchesPart::OnStore(
    std::function<TResult(TJobsStore& store)> work,
    std::function<void(TKeptSearchesPart& part, const TResult& result)> done) {
  static const std::string kNoStore = u8"职位记录文件无法打开，我的搜索无法读取或保存。";
  static const std::string kFailed = std::string(
      u8"职位记录文件暂时无法读写（被其他程序占用、磁盘已满或无法读写），"
      u8"我的搜索未能读取或保存，请稍后再试。");
  TWindowJobMarks* marks = FSession.FJobMarks.get();
  const bool open = marks && marks->OnStore(this, [this, work = std::move(work),
                                                   done = std::move(done)](TJobsStore* store) {
    std::string problem = kNoStore;
    std::shared_ptr<TResult> result;
    if (store != nullptr) {
      try {
        // Only TStoreError is caught. A store that could not be opened is reported as kNoStore and
        // a failing call as kFailed.
        result = std::make_shared<TResult>(work(*store));
      } catch (const TStoreError&) {
        problem = kFailed;
      }
    }
    // The work does not call done itself. It returns this callable, and marks->OnStore runs it
    // later; done is the step that touches widgets.
    return [this, result, problem, done] {
      if (result) {
        done(*this, *result);
      } else {
        FStatus.ShowStatus(problem, TStatusKind::Failure);
      }
    };
  });
  if (!open) FStatus.ShowStatus(kNoStore, TStatusKind::Failure);
}

// FStarted lets Refresh act from here on, and CardsMarked refreshes the unseen counts. One store
// call reads both the kept list and the most recent search (LastSearches(1)). A given openName
// wins over refilling the last search, and both wait for the page.
void TKeptSearchesPart::Start(const std::string& openName) {
  FStarted = true;
  TWindowJobMarks* marks = FSession.FJobMarks.get();
  // The jobs the page showed are no longer unseen.
  connect(marks, &TWindowJobMarks::CardsMarked, this, [this] { Refresh(); });
  OnStore<TStartRead>(
      [](TJobsStore& store) {
        TStartRead read;
        read.FKept = KeptSearches(store);
        const std::vector<TSearchSummary> last = store.LastSearches(1);
        if (!last.empty()) read.FLastSearch = RequestOf(last.front());
        return read;
      },
      [openName](TKeptSearchesPart& part, const TStartRead& read) {
        part.ShowKept(read.FKept);
        if (!openName.empty()) {
          part.OpenKept(openName);
        } else if (read.FLastSearch) {
          // The request is copied because read lives only for this call. part is the object this
          // done step runs on.
          part.WhenPageLoaded(
              [&part, request = *read.FLastSearch] { FillSearchForm(part.FBridge, request); });
        }
      });
}

void TKeptSearchesPart::OpenKept(const std::string& name) {
  OnStore<std::optional<TKeptSearch>>(
      [name](TJobsStore& store) { return FindKeptSearch(store, name); },
      [name](TKeptSearchesPart& part, const std::optional<TKeptSearch>& found) {
        if (found) {
          part.RunKept(*found, true);
        } else {
          part.FStatus.ShowStatus(std::string(u8"没有名为“") + name + u8"”的收藏搜索。",
                                  TStatusKind::Failure);
        }
      });
}

// The pending fill is moved out and cleared before it runs. A moved-from std::function is left in
// an unspecified state, which is why nullptr is assigned explicitly. A fill that calls
// WhenPageLoaded again now runs at once, since FPageLoaded is set.
void TKeptSearchesPart::SearchPageLoaded() {
  FPageLoaded = true;
  if (!FWhenLoaded) return;
  const std::function<void()> fill = std::move(FWhenLoaded);
  FWhenLoaded = nullptr;
  fill();
}

// Before the page has loaded only one fill waits. A second call replaces the first, so the latest
// requested search is the one filled.
void TKeptSearchesPart::WhenPageLoaded(std::function<void()> fill) {
  if (FPageLoaded) {
    fill();
  } else {
    FWhenLoaded = std::move(fill);
  }
}

// At most one refresh read is in flight. A call during one only sets FRefreshAgain, and the
// finished read starts one more. So a burst of CardsMarked signals costs two reads.
void TKeptSearchesPart::Refresh() {
  if (!FStarted) return;
  if (FRefreshing) {
    FRefreshAgain = true;
    return;
  }
  FRefreshing = true;
  OnStore<std::vector<TKeptSearch>>(
      [](TJobsStore& store) { return KeptSearches(store); },
      [](TKeptSearchesPart& part, const std::vector<TKeptSearch>& kept) {
        part.FRefreshing = false;
        part.ShowKept(kept);
        if (part.FRefreshAgain) {
          part.FRefreshAgain = false;
          part.Refresh();
        }
      });
}

// Rebuilds the list from kept and keeps the selection by name: the row whose name equals the old
// current item's becomes current again.
void TKeptSearchesPart::ShowKept(const std::vector<TKeptSearch>& kept) {
  // An edit in progress is left alone: its item is in the list as typed.
  if (List->isPersistentEditorOpen(List->currentItem(), 0)) return;
  // Taken before clear(), which deletes the items.
  const QString chosen = List->currentItem() ? List->currentItem()->text(0) : QString();
  FFilling = true;
  List->clear();
  // Replaced together with the rows so that KeptOf's row index keeps matching.
  FKept = kept;
  for (const TKeptSearch& search : kept) {
    auto* item = new QTreeWidgetItem(
        List, {QString::fromStdString(search.FName), QString::number(search.FUnseen)});
    // Editable so that 重命名's editItem can open an editor; the list's own edit triggers stay off.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    if (item->text(0) == chosen) List->setCurrentItem(item);
  }
  FFilling = false;
}

// The whole run waits for the page. OnlyNewWanted is emitted before FRunSearch, so the results bar
// knows about this search before it starts. The run is then noted with the current UTC time. The
// note's done step does nothing, but a failure still reaches the status line through OnStore.
void TKeptSearchesPart::RunKept(const TKeptSearch& search, bool onlyNew) {
  WhenPageLoaded([this, search, onlyNew] {
    FillSearchForm(FBridge, search.FRequest);
    if (onlyNew) emit OnlyNewWanted();
    FRunSearch();
    OnStore<bool>(
        [name = search.FName](TJobsStore& store) {
          NoteKeptRun(store, name, UtcNow());
          return true;
        },
        [](TKeptSearchesPart&, const bool&) {});
  });
}

// The form is read from the page asynchronously. A form that CheckSearchForm rejects is reported,
// and nothing is kept. The name comes from DefaultKeptName, and FRefused stays empty because
// keeping is never refused here.
void TKeptSearchesPart::KeepForm() {
  FBridge.ReadElements(FormQuery(), [this](const TPageSnapshot& page) {
    TSearchRequest request;
    std::string message;
    if (!CheckSearchForm(ReadSearchForm(FBridge, page), request, message)) {
      FStatus.ShowStatus(message, TStatusKind::Failure);
      return;
    }
    TKeptSearch search;
    search.FName = DefaultKeptName(request);
    search.FRequest = request;
    OnStore<TChange>(
        [search](TJobsStore& store) {
          KeepSearch(store, search);
          return TChange{KeptSearches(store), ""};
        },
        [name = search.FName](TKeptSearchesPart& part, const TChange& change) {
          part.ShowKept(change.FKept);
          part.FStatus.ShowStatus(std::string(u8"已收藏此搜索：") + name, TStatusKind::Info);
        });
  });
}

// row indexes FKept, so from is the name before the edit. The typed name is trimmed, and an
// unchanged name does nothing. The checks run in the store work, against the store as it is then.
// An empty name, a search gone since the list was drawn, or a name already taken is refused. The
// list is redrawn either way, so a refused edit shows the stored name again.
void TKeptSearchesPart::Renamed(QTreeWidgetItem* item) {
  const int row = List->indexOfTopLevelItem(item);
  if (row < 0 || row >= static_cast<int>(FKept.size())) return;
  const std::string from = FKept[row].FName;
  const std::string to = item->text(0).trimmed().toStdString();
  if (to == from) return;
  OnStore<TChange>(
      [from, to](TJobsStore& store) {
        TChange change;
        const std::optional<TKeptSearch> kept = FindKeptSearch(store, from);
        if (to.empty()) {
          change.FRefused = u8"名称不能为空，未重命名。";
        } else if (!kept) {
          change.FRefused = u8"这个搜索已不在我的搜索中。";
        } else if (FindKeptSearch(store, to)) {
          change.FRefused = std::string(u8"我的搜索中已有“") + to + u8"”，未重命名。";
        } else {
          // A rename is keep-new, then forget-old. The copy carries the request, and a non-empty
          // last run is noted again under the new name before the old name is forgotten.
          TKeptSearch renamed = *kept;
          renamed.FName = to;
          KeepSearch(store, renamed);
          if (!kept->FLastRun.empty()) NoteKeptRun(store, to, kept->FLastRun);
          ForgetSearch(store, from);
        }
        change.FKept = KeptSearches(store);
        return change;
      },
      [from, to](TKeptSearchesPart& part, const TChange& change) {
        part.ShowKept(change.FKept);
        part.FStatus.ShowStatus(change.FRefused.empty()
                                    ? std::string(u8"已将“") + from + u8"”改名为“" + to + u8"”。"
                                    : change.FRefused,
                                change.FRefused.empty() ? TStatusKind::Info : TStatusKind::Failure);
      });
}

// No current item gives row -1 from indexOfTopLevelItem, so a null item returns null.
const TKeptSearch* TKeptSearchesPart::KeptOf(QTreeWidgetItem* item) const {
  const int row = List->indexOfTopLevelItem(item);
  return row >= 0 && row < static_cast<int>(FKept.size()) ? &FKept[row] : nullptr;
}

void TKeptSearchesPart::RemoveChosen() {
  const TKeptSearch* chosen = KeptOf(List->currentItem());
  if (chosen == nullptr) {
    FStatus.ShowStatus(u8"请先在我的搜索中选择要删除的搜索。", TStatusKind::Failure);
    return;
  }
  OnStore<TChange>(
      [name = chosen->FName](TJobsStore& store) {
        // What the list showed may be older than the store: the search as
        // kept now is the one to bring back.
        TChange change;
        const std::optional<TKeptSearch> kept = FindKeptSearch(store, name);
        // Refused when the search is gone, or when ForgetSearch returns false. FRemoved is filled
        // whenever the search was found, but done takes it only on success.
        if (!kept || !ForgetSearch(store, name)) {
          change.FRefused = u8"这个搜索已不在我的搜索中。";
        }
        change.FKept = KeptSearches(store);
        if (kept) change.FRemoved = *kept;
        return change;
      },
      [](TKeptSearchesPart& part, const TChange& change) {
        part.ShowKept(change.FKept);
        if (!change.FRefused.empty()) {
          part.FStatus.ShowStatus(change.FRefused, TStatusKind::Failure);
          return;
        }
        // Only a successful removal replaces FRemoved, so a refused one leaves the earlier undo
        // target.
        part.FRemoved = change.FRemoved;
        part.FStatus.ShowStatus(std::string(u8"已从我的搜索中删除：") + part.FRemoved.FName,
                                TStatusKind::Info);
        part.UndoText->setText(
            QString::fromUtf8(u8"已删除“%1”").arg(QString::fromStdString(part.FRemoved.FName)));
        part.UndoBar->show();
        // start() on a running timer restarts it, so the bar stays kUndoMs after the latest
        // removal.
        part.FUndoTime.start();
      });
}

// The bar is hidden first, so the button and Ctrl+Z act once per removal. FRemoved is copied now,
// so a removal that finishes meanwhile does not change what this call keeps. A search kept under
// the same name since then is not overwritten; the undo is refused instead. Otherwise the request
// is kept and its last run noted again, as a rename does.
void TKeptSearchesPart::UndoRemove() {
  UndoBar->hide();
  FUndoTime.stop();
  OnStore<TChange>(
      [removed = FRemoved](TJobsStore& store) {
        TChange change;
        if (FindKeptSearch(store, removed.FName)) {
          change.FRefused =
              std::string(u8"我的搜索中已有“") + removed.FName + u8"”，未恢复删除的搜索。";
        } else {
          KeepSearch(store, removed);
          if (!removed.FLastRun.empty()) NoteKeptRun(store, removed.FName, removed.FLastRun);
        }
        change.FKept = KeptSearches(store);
        return change;
      },
      [name = FRemoved.FName](TKeptSearchesPart& part, const TChange& change) {
        part.ShowKept(change.FKept);
        part.FStatus.ShowStatus(
            change.FRefused.empty() ? std::string(u8"已恢复删除的搜索：") + name : change.FRefused,
            change.FRefused.empty() ? TStatusKind::Info : TStatusKind::Failure);
      });
}
