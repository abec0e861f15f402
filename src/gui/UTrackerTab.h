// TTrackerTab: the tab 跟踪, the jobs with a status in a table (site, title,
// company, status, day of the last change, note). Any column sorts, a status
// picked above filters, the status and the note are edited in place (a click
// on a selected cell, or typing), a right click on a row offers the statuses
// to set in one step, a double click opens the job, and 导出
// writes the rows shown as a CSV file. The tab only shows and edits what it
// is given: its owner reads and writes the store.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "store/UJobStatus.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

// The tracked jobs as a table model: one row a job, texts UTF-8 in the store
// and QString here.
class TTrackedJobsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum TColumn { Site, Title, Company, Status, Changed, Note, ColumnCount };
  // The role the tab sorts by: the status in the order of JobStatusKinds,
  // the change by its time, the other columns as shown.
  static constexpr int kSortRole = Qt::UserRole;

  using QAbstractTableModel::QAbstractTableModel;

  // Shows jobs in place of the rows shown.
  void SetJobs(std::vector<TTrackedJob> jobs);
  const std::vector<TTrackedJob>& Jobs() const { return FJobs; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  // A screen reader reads a note cell as its note, or 无备注 for none.
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Takes a status name in the status column or a note in the note column;
  // shows it at once and hands it to FEdited. Other values are refused.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // Called with the job and what the user changed of it.
  std::function<void(const TJobValues& job, const TStatusEdit& edit)> FEdited;

 private:
  std::vector<TTrackedJob> FJobs;
};

class TTrackerTab : public QWidget {
  Q_OBJECT

 public:
  explicit TTrackerTab(QWidget* parent = nullptr);

  // Shows jobs, the latest change first until the user sorts otherwise.
  void SetJobs(std::vector<TTrackedJob> jobs);

  // Shows text (plain Chinese) under the table until the next one.
  void Tell(const QString& text);
  QString Told() const;

  // Sets job (site and URL as the table holds them) to kind, as an edit of
  // its status cell does; says so when the table no longer holds it.
  void SetStatusOf(const TJobValues& job, TJobStatusKind kind);

  // Shows only the jobs of kind; none: every job.
  void ShowOnly(std::optional<TJobStatusKind> kind);

  // Writes the rows shown, in the order shown, to the file FChooseFile gives
  // (UTF-8 with a byte-order mark, a header row, cells safe for a
  // spreadsheet), whole or not at all; says how it went under the table.
  void Export();

  // Returns the CSV text of the rows shown, in the order shown.
  std::string ShownCsv() const;

  TTrackedJobsModel* Model() const { return FModel; }
  QTableView* View() const { return FView; }

  // Returns the file to export to, or an empty text when cancelled; a file
  // dialog by default, which tests replace.
  std::function<QString()> FChooseFile;
  // Called with the address of a job the user double-clicked.
  std::function<void(const QString& address)> FOpenJob;
  // Called when the tab is to be filled anew from the store.
  std::function<void()> FWanted;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TTrackedJobsModel* FModel;
  QSortFilterProxyModel* FShown;
  QComboBox* FFilter;
  QTableView* FView;
  QPushButton* FExport;
  QLabel* FTold;
};
