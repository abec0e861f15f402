// TSearchProgress: the bar beside the status line that shows, while a
// search runs, how many result pages it has read of the pages it asked for.
// A site that ends early (no such city, fewer pages, a failure) counts as
// done once the next site starts, so the bar only ever moves forward.
#pragma once

#include <QProgressBar>
#include <cstdint>
#include <string>

#include "search/USearchHost.h"

class TSearchProgress : public QProgressBar {
  Q_OBJECT

 public:
  explicit TSearchProgress(QWidget* parent = nullptr);

  // A search of request starts: shows 0 of the pages it asks for.
  void Begin(const TSearchRequest& request);
  // The search starts reading site (its name): the sites before it are done.
  void SiteStarting(const std::string& site);
  // The search has read one result page.
  void PageRead();
  // The search ended or was stopped: the bar goes.
  void End();

 private:
  TSearchRequest FRequest;
  int FSitesDone = 0;  // the pages asked of the sites read before the current one
  int FSiteAsked = 0;  // the pages asked of the current site
  int FSiteRead = 0;   // the pages read of the current site
};
