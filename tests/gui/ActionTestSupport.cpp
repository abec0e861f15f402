/*
 * Drives the result-action tests through the main window. RunSearch fills the page's form, clicks
 * the search link and waits on StatusShown. Card links are clicked through ClickElement. The
 * recorded expected.json is parsed once and searched by site, city and keyword or by job URL.
 * TModalDriver polls the active modal widget on a timer and offers it to its steps in order.
 * ChooseFile, CancelFile and Answer build steps that act through queued calls, so the driver's
 * tick returns before the dialog reacts.
 */
#include "ActionTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <stdexcept>

#include "GuiTestSupport.h"
#include "JsonReader.h"
#include "TestFiles.h"
#include "UMainWindow.h"

namespace {

// The file is read and parsed on the first call, and the tree is kept for the rest of the process.
const TJson& RecordedSites() {
  static const TJson kExpected =
      TJson::Parse(ReadFileBytes(std::string(KORVANTA_FIXTURES_DIR) + "/sites/expected.json"));
  return kExpected;
}

}  // namespace

bool RunSearch(TMainWindow& form, const char* cityUtf8, const char* keyword,
               const std::array<int, kSiteCount>& pages) {
  // For example, pages {2, 0, 1} give ticked "x.x" and counts "2", "0", "1", in the order of
  // Sites().
  QString ticked;
  QStringList counts;
  for (int count : pages) {
    ticked += count > 0 ? 'x' : '.';
    counts << QString::number(count);
  }
  FillForm(form.SearchBrowser, QString::fromUtf8(cityUtf8), QString::fromUtf8(keyword), ticked,
           counts);
  // The spy exists before the click, so no status emission caused by the search is missed.
  QSignalSpy shown(&form, &TMainWindow::StatusShown);
  if (!ClickElement(form.SearchBrowser,
                    "document.querySelector(\"a[onclick=\\\"sendCommand('search');\\\"]\")")) {
    return false;
  }
  // At least two emissions are required, so a lone empty status text does not count as the end.
  return QTest::qWaitFor([&] { return shown.size() > 1 && shown.last()[0].toString().isEmpty(); },
                         60000);
}

bool ClickCardLink(TMainWindow& form, const char* link, int no) {
  // For example, link "a1_" and no 3 give document.getElementById('a1_3').
  return ClickElement(form.SearchBrowser,
                      QStringLiteral("document.getElementById('%1%2')").arg(link).arg(no));
}

const TJson& FirstPageRows(const std::string& site, const std::string& city,
                           const std::string& keyword) {
  for (const TJson& search : RecordedSites()["searches"].Items()) {
    if (search["site"].AsString() == site && search["city"].AsString() == city &&
        search["keyword"].AsString() == keyword) {
      // at(0) throws std::out_of_range when the matching search lists no pages.
      return search["pages"].Items().at(0)["rows"];
    }
  }
  throw std::runtime_error("expected.json lists no search " + site + " " + city + " " + keyword);
}

const std::vector<TJson>& ExpectedQuickViews() {
  return RecordedSites()["quickview"].Items();
}

const std::string& ExpectedQuickView(const std::string& url) {
  for (const TJson& view : ExpectedQuickViews()) {
    // When several cases share a URL, the first one listed wins.
    if (view["url"].AsString() == url) return view["text"].AsString();
  }
  throw std::runtime_error("expected.json lists no quick view of " + url);
}

TModalDriver::TModalDriver(std::vector<TStep> steps) : FSteps(std::move(steps)) {
  // The timer is a member and captures this; the driver cannot be copied, so the pointer stays
  // valid for as long as the timer fires.
  QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
  FTimer.start(20);
}

// A null QPointer means the widget was deleted. A different active modal means it was closed or is
// covered.
bool TModalDriver::ActedOnIsGone() const {
  return FActedOn.isNull() || QApplication::activeModalWidget() != FActedOn.data();
}

bool TModalDriver::Done() const {
  // Done can hold before Tick has advanced FNext: the last step has acted and its widget is
  // already gone.
  return FNext == FSteps.size() || (FNext + 1 == FSteps.size() && FActed && ActedOnIsGone());
}

// After an action, the step advances once its widget is gone. Otherwise it waits 250 ms and then
// is offered the current modal again.
void TModalDriver::Tick() {
  if (FActed) {
    if (ActedOnIsGone()) {
      ++FNext;
      FActed = false;
    } else if (FSinceAct.elapsed() < 250) {
      return;
    }
  }
  QWidget* modal = QApplication::activeModalWidget();
  // A step that returns false leaves FActed unset, so the same step is offered the modal on the
  // next tick.
  if (modal == nullptr || FNext >= FSteps.size() || !FSteps[FNext](modal)) return;
  FActed = true;
  FActedOn = modal;
  FSinceAct.start();
}

TModalDriver::TStep ChooseFile(const std::string& folder, const QString& name) {
  const QString path = QString::fromStdString(folder) + '/' + name;
  return [folder, name, path](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return false;
    // Until the dialog reports the typed path, the step fills the folder and name and returns
    // false, so it retries on later ticks.
    if (!dialog->selectedFiles().value(0).startsWith(path)) {
      // Typed as the user would: selectFile leaves the name box alone while
      // it has the focus.
      dialog->setDirectory(QString::fromStdString(folder));
      if (auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        nameBox->setText(name);
      }
      return false;
    }
    // The accept is queued, so the step returns before the dialog closes.
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    return true;
  };
}

TModalDriver::TStep CancelFile() {
  return [](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return false;
    QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    return true;
  };
}

TModalDriver::TStep Answer(QMessageBox::StandardButton button, QString* text) {
  return [button, text](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) return false;
    *text = box->text();
    QMetaObject::invokeMethod(box->button(button), &QAbstractButton::click, Qt::QueuedConnection);
    return true;
  };
}
