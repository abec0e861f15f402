// Helpers for the tests of the result actions: searches started from the
// window's page, card links clicked, and what the recorded sites'
// expected.json lists. Texts of expected.json are UTF-8.
#pragma once

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "search/USites.h"

class QWidget;
class TMainWindow;
class TJson;

// Fills the search form in form's page (a site is ticked when its page count,
// in the order of Sites(), is above 0; a site after those given gets 0),
// clicks "开始搜索" with the mouse and returns true once the search has ended
// (the status line emptied); false when that takes over 60 seconds.
bool RunSearch(TMainWindow& form, const char* cityUtf8, const char* keyword,
               const std::array<int, kSiteCount>& pages);

// Clicks link "a1_" (quick view), "a2_" (browser view) or "a3_" (save) of
// card no with the mouse. Returns false when the page has no such link.
bool ClickCardLink(TMainWindow& form, const char* link, int no);

// Returns the rows of the first result page that expected.json lists for a
// site (its folder name: "51job", "chinahr", ...), city and keyword.
const TJson& FirstPageRows(const std::string& site, const std::string& city,
                           const std::string& keyword);

// Returns the quick-view cases of expected.json: objects with "site", "url"
// and "text" (an empty text for the job pages built to fail).
const std::vector<TJson>& ExpectedQuickViews();

// Returns the quick-view text that expected.json lists for the job at url.
// Throws std::runtime_error when it lists none.
const std::string& ExpectedQuickView(const std::string& url);

// Acts on the modal windows that open while it lives: every 20 ms the next
// step is offered the active modal widget and returns true once it has
// acted on it. A step is done when the widget it acted on has closed or is
// covered by another; while the widget stays on top the step is offered it
// again now and then, for a dialog may ignore an action it got too early.
// Steps act through queued calls, so a box that their action opens does not
// block the driver.
class TModalDriver {
 public:
  using TStep = std::function<bool(QWidget* modal)>;
  explicit TModalDriver(std::vector<TStep> steps);
  TModalDriver(const TModalDriver&) = delete;
  TModalDriver& operator=(const TModalDriver&) = delete;

  // Returns true once every step is done.
  bool Done() const;

 private:
  void Tick();
  // Returns true when the widget the current step acted on is no longer on top.
  bool ActedOnIsGone() const;

  std::vector<TStep> FSteps;
  std::size_t FNext = 0;
  bool FActed = false;
  QPointer<QWidget> FActedOn;
  QElapsedTimer FSinceAct;
  QTimer FTimer;
};

// A step that types name into a file dialog showing folder and confirms it
// once the dialog has taken the name.
TModalDriver::TStep ChooseFile(const std::string& folder, const QString& name);

// A step that cancels a file dialog.
TModalDriver::TStep CancelFile();

// A step that stores a message box's text in *text and clicks its button.
TModalDriver::TStep Answer(QMessageBox::StandardButton button, QString* text);
