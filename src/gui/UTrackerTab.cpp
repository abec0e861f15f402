/*
 * Backs the tracker tab with a table model over a vector of tracked jobs, a sort and filter proxy,
 * and a table view. The model serves display, edit, accessible and sort roles, and setData applies
 * a status or note edit to its own row before handing the edit to FEdited, whose owner stores it.
 * The view sorts and filters only through the proxy, so each view index is mapped to the model
 * before it reaches FJobs. The filter box, the status editor and the right-click menu all list
 * statuses in JobStatusKinds order and by JobStatusName.
 */
#include "UTrackerTab.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>

#include "UStatusMenu.h"
#include "UWindowLook.h"
#include "actions/USafeFile.h"
#include "store/UJobsStore.h"
#include "text/UCsvField.h"

namespace {

// The store's texts are UTF-8, which QString::fromStdString reads them as.
QString Text(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

// The status column's editor: a list of the statuses.
class TStatusDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex&) const override {
    auto* statuses = new QComboBox(parent);
    // The entries are the status names in JobStatusKinds order, the same texts the status cell
    // shows and setData parses.
    for (TJobStatusKind kind : JobStatusKinds()) statuses->addItem(Text(JobStatusName(kind)));
    return statuses;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* statuses = static_cast<QComboBox*>(editor);
    // findText gives -1 for a cell text that names no status, which leaves the box with no current
    // entry.
    statuses->setCurrentIndex(statuses->findText(index.data().toString()));
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    // The name goes back as text; TTrackedJobsModel::setData parses it and refuses one that names
    // no status.
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
  }
};

}  // namespace

void TTrackedJobsModel::SetJobs(std::vector<TTrackedJob> jobs) {
  // A full reset: the proxy and view drop their rows, selection and open editors and read
  // everything anew.
  beginResetModel();
  FJobs = std::move(jobs);
  endResetModel();
}

int TTrackedJobsModel::rowCount(const QModelIndex& parent) const {
  // A flat table: a valid parent, that is a cell, has no rows under it.
  return parent.isValid() ? 0 : static_cast<int>(FJobs.size());
}

int TTrackedJobsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant TTrackedJobsModel::data(const QModelIndex& index, int role) const {
  // rowCount() with its default parent is the number of jobs, so an index left over from before a
  // reset gives an empty value.
  if (!index.isValid() || index.row() >= rowCount()) return QVariant();
  const TTrackedJob& tracked = FJobs[static_cast<std::size_t>(index.row())];
  // The status sorts by its place in JobStatusKinds, not by its Chinese name: the third kind sorts
  // as 2. A kind missing from the list would sort as the list's size.
  if (role == kSortRole && index.column() == Status) {
    const auto& kinds = JobStatusKinds();
    return static_cast<int>(std::find(kinds.begin(), kinds.end(), tracked.FStatus.FKind) -
                            kinds.begin());
  }
  // The change sorts by the whole stored time text, while the cell shows only its first 10
  // characters, so two changes on one day still sort apart.
  if (role == kSortRole && index.column() == Changed) return Text(tracked.FStatus.FChanged);
  if (role == Qt::AccessibleTextRole && index.column() == Note) {
    return tracked.FStatus.FNote.empty() ? QString::fromUtf8(u8"无备注")
                                         : Text(tracked.FStatus.FNote);
  }
  // Under kSortRole the remaining columns fall through to the switch, so they sort by the text
  // they show.
  if (role != Qt::DisplayRole && role != Qt::EditRole && role != kSortRole) return QVariant();
  switch (index.column()) {
    case Site:
      return Text(tracked.FJob.FSite);
    case Title:
      return Text(tracked.FJob.FTitle);
    case Company:
      return Text(tracked.FJob.FCompany);
    case Status:
      return Text(JobStatusName(tracked.FStatus.FKind));
    case Changed:
      // Only the day is shown; substr keeps a text shorter than 10 characters whole, and an empty
      // one stays empty.
      return Text(tracked.FStatus.FChanged.substr(0, 10));
    case Note:
      return Text(tracked.FStatus.FNote);
    default:
      return QVariant();
  }
}

QVariant TTrackedJobsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const char* const kHeaders[] = {u8"网站", u8"职位",     u8"公司",
                                         u8"状态", u8"更新日期", u8"备注"};
  // Vertical headers and other roles go to the base class; the tab hides the vertical header.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= ColumnCount) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return QString::fromUtf8(kHeaders[section]);
}

Qt::ItemFlags TTrackedJobsModel::flags(const QModelIndex& index) const {
  const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  // Only the status and the note can be edited; the other columns stay read-only in the view.
  return index.column() == Status || index.column() == Note ? flags | Qt::ItemIsEditable : flags;
}

bool TTrackedJobsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount()) return false;
  TTrackedJob& tracked = FJobs[static_cast<std::size_t>(index.row())];
  // edit carries only the field that changed, the other left empty, so FEdited can tell which one
  // the user edited.
  TStatusEdit edit;
  if (index.column() == Status) {
    edit.FKind = ParseJobStatus(value.toString().toStdString());
    // A text that names no status is refused and the row stays as it was.
    if (!edit.FKind) return false;
    // Choosing the status the row already has succeeds without touching the change time or calling
    // FEdited.
    if (*edit.FKind == tracked.FStatus.FKind) return true;
    tracked.FStatus.FKind = *edit.FKind;
    // Only a status change restamps FChanged; a note edit keeps the old time.
    tracked.FStatus.FChanged = LocalTimeNow();
  } else if (index.column() == Note) {
    edit.FNote = value.toString().toStdString();
    if (*edit.FNote == tracked.FStatus.FNote) return true;
    tracked.FStatus.FNote = *edit.FNote;
  } else {
    return false;
  }
  // The whole row is announced because a status change also alters the Changed column, which the
  // proxy sorts by.
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
  // FEdited runs after the row already shows the change.
  if (FEdited) FEdited(tracked.FJob, edit);
  return true;
}

TTrackerTab::TTrackerTab(QWidget* parent)
    : QWidget(parent),
      FModel(new TTrackedJobsModel(this)),
      FShown(new QSortFilterProxyModel(this)),
      FFilter(new QComboBox(this)),
      FView(new QTableView(this)),
      FExport(new QPushButton(QString::fromUtf8(u8"导出"), this)),
      FTold(new QLabel(this)) {
  NameWidget(this, "trackerTab", u8"跟踪");
  FShown->setSourceModel(FModel);
  // Header clicks sort by kSortRole, so the status and change columns use the model's sort values
  // rather than their shown text.
  FShown->setSortRole(TTrackedJobsModel::kSortRole);
  FShown->setFilterKeyColumn(TTrackedJobsModel::Status);
  FFilter->addItem(QString::fromUtf8(u8"全部状态"));
  for (TJobStatusKind kind : JobStatusKinds()) FFilter->addItem(Text(JobStatusName(kind)));
  connect(FFilter, &QComboBox::currentIndexChanged, this, [this](int at) {
    // The first entry shows every status; the others one each, exactly.
    FShown->setFilterRegularExpression(
        at <= 0 ? QString()
                : QStringLiteral("^%1$").arg(QRegularExpression::escape(FFilter->itemText(at))));
  });

  FView->setModel(FShown);
  FView->setSortingEnabled(true);
  // At start the latest change comes first.
  FView->sortByColumn(TTrackedJobsModel::Changed, Qt::DescendingOrder);
  FView->setSelectionBehavior(QAbstractItemView::SelectRows);
  FView->setSelectionMode(QAbstractItemView::SingleSelection);
  // A double click opens the job; a click on a selected cell edits it.
  FView->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  // The delegate is parented to the view; the note column keeps the default delegate, a line
  // editor for its text.
  FView->setItemDelegateForColumn(TTrackedJobsModel::Status, new TStatusDelegate(FView));
  FView->horizontalHeader()->setStretchLastSection(true);
  FView->verticalHeader()->hide();
  connect(FView, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    // index belongs to the proxy; mapping it back gives the row in FModel->Jobs(), which differs
    // from the view's row once sorted or filtered.
    const QModelIndex row = FShown->mapToSource(index);
    if (!row.isValid() || !FOpenJob) return;
    FOpenJob(Text(FModel->Jobs()[static_cast<std::size_t>(row.row())].FJob.FUrl));
  });
  FView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FView, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex index = FView->indexAt(at);
    if (!index.isValid()) return;
    // selectRow takes the view's row, so the proxy row is used here and the mapped model row
    // below.
    FView->selectRow(index.row());
    // The job's values are copied so the menu's callback can still name the job after SetJobs
    // replaces the list; SetStatusOf finds it again by site and URL.
    const TJobValues job =
        FModel->Jobs()[static_cast<std::size_t>(FShown->mapToSource(index).row())].FJob;
    PopUpStatusMenu(FView, FView->viewport()->mapToGlobal(at),
                    [this, job](TJobStatusKind kind) { SetStatusOf(job, kind); });
  });
  connect(FExport, &QPushButton::clicked, this, [this] { Export(); });

  // The suggested file is korvanta-tracked.csv in the home folder; an empty text from the dialog
  // means cancelled.
  FChooseFile = [this] {
    return QFileDialog::getSaveFileName(this, QString::fromUtf8(u8"导出跟踪的职位"),
                                        QDir::homePath() + QStringLiteral("/korvanta-tracked.csv"),
                                        QStringLiteral("CSV (*.csv)"));
  };

  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QString::fromUtf8(u8"状态："), this));
  bar->addWidget(FFilter);
  bar->addStretch(1);
  bar->addWidget(FExport);
  auto* column = new QVBoxLayout(this);
  column->addLayout(bar);
  column->addWidget(FView, 1);
  column->addWidget(FTold);
  FTold->setWordWrap(true);
  FTold->setTextFormat(Qt::PlainText);
}

void TTrackerTab::SetJobs(std::vector<TTrackedJob> jobs) {
  FModel->SetJobs(std::move(jobs));
  // Runs after the reset, so the column widths fit the new texts.
  FView->resizeColumnsToContents();
}

void TTrackerTab::Tell(const QString& text) {
  FTold->setText(text);
}

QString TTrackerTab::Told() const {
  return FTold->text();
}

void TTrackerTab::SetStatusOf(const TJobValues& job, TJobStatusKind kind) {
  // The search runs over the model in its own order, not the proxy's; the row found goes through
  // setData, so the change time and FEdited behave as for an edit in the table.
  const std::vector<TTrackedJob>& jobs = FModel->Jobs();
  const auto found = std::find_if(jobs.begin(), jobs.end(), [&job](const TTrackedJob& tracked) {
    return tracked.FJob.FSite == job.FSite && tracked.FJob.FUrl == job.FUrl;
  });
  // The list was replaced since the menu opened and no longer holds this job.
  if (found == jobs.end()) {
    Tell(QString::fromUtf8(u8"“%1”已不在列表中，状态未改。").arg(Text(job.FTitle)));
    return;
  }
  FModel->setData(FModel->index(static_cast<int>(found - jobs.begin()), TTrackedJobsModel::Status),
                  Text(JobStatusName(kind)), Qt::EditRole);
}

void TTrackerTab::ShowOnly(std::optional<TJobStatusKind> kind) {
  // findText gives -1 for a name the filter box lacks, and the filter handler treats any index up
  // to 0 as every status.
  FFilter->setCurrentIndex(kind ? FFilter->findText(Text(JobStatusName(*kind))) : 0);
}

std::string TTrackerTab::ShownCsv() const {
  // The byte-order mark goes first, then a header row.
  std::string csv = "\xEF\xBB\xBF";
  // The six column headers, each followed by a comma, then a URL column the table itself does not
  // show; header texts are not passed through CsvField.
  for (int column = 0; column < TTrackedJobsModel::ColumnCount; ++column) {
    csv +=
        FModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString() + ",";
  }
  csv += u8"网址\r\n";
  // Rows come from the proxy, so the file keeps the current filter and sort order, and display
  // texts, so the change column holds only the day.
  for (int row = 0; row < FShown->rowCount(); ++row) {
    for (int column = 0; column < TTrackedJobsModel::ColumnCount; ++column) {
      csv += CsvField(FShown->index(row, column).data().toString().toStdString()) + ",";
    }
    // The URL is not in any column, so it is read from the model through the mapped row.
    const QModelIndex source = FShown->mapToSource(FShown->index(row, 0));
    csv += CsvField(FModel->Jobs()[static_cast<std::size_t>(source.row())].FJob.FUrl) + "\r\n";
  }
  return csv;
}

void TTrackerTab::Export() {
  const QString file = FChooseFile();
  // An empty name means the user cancelled, and nothing is written or told.
  if (file.isEmpty()) return;
  std::string reason;
  // QFile::encodeName gives the path in the file system's encoding; a failure's reason is read
  // back as local 8-bit text.
  if (!WriteFileSafely(QFile::encodeName(file).toStdString(), ShownCsv(), reason)) {
    Tell(QString::fromUtf8(u8"未能导出到 %1：%2")
             .arg(QDir::toNativeSeparators(file), QString::fromLocal8Bit(reason)));
    return;
  }
  // The count is the proxy's rows, the ones written.
  Tell(QString::fromUtf8(u8"已导出 %1 个职位到 %2")
           .arg(FShown->rowCount())
           .arg(QDir::toNativeSeparators(file)));
}

void TTrackerTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Each time the tab is shown it asks its owner to refill it from the store.
  if (FWanted) FWanted();
}
