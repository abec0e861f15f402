// TNoticeBanner: the maker's notice page and the banner strip over the search
// page. At start it reads the notice page on a thread it owns and obeys it
// when it arrives: its message in a box, then the upgrade page in place of
// the search page, or a web page in the banner (at most 300 pixels and a
// third of the window high), and the footer of later exports. The banner's
// browser is made only when a notice names a page for it, and loads it only
// once the search page has shown: the banner never slows the page the user
// waits for.
#pragma once

#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "web/UFetchThreads.h"

class QWebEngineView;
class TStatusLine;
struct TWindowBoxes;

class TNoticeBanner : public QWidget {
  Q_OBJECT

 public:
  // What obeying a notice asks of the rest of the window.
  struct THooks {
    // Shows the upgrade page (HTML) in place of the search page.
    std::function<void(const std::string& html)> FShowUpgrade;
    // Sets the footer of later exports.
    std::function<void(const std::string& footer)> FSetFooter;
  };

  // Builds the blank strip; status tells a notice page that could not be
  // read, boxes show an error a notice caused.
  TNoticeBanner(TStatusLine& status, const TWindowBoxes& boxes, THooks hooks);
  // Stops the notice page's read and joins its thread.
  ~TNoticeBanner() override;

  // Starts reading the notice page. Returns at once.
  void Start();

  // The search page has ended a load: the banner a notice asked for before
  // the first one ended is shown now.
  void SearchPageLoaded();

  // Keeps the banner's height within what the window's height allows.
  void FitTo(int windowHeight);

  // Returns the address the banner was asked to show; empty when the notice
  // page named no web page for it. A load that fails later does not change it.
  const QUrl& BannerAddress() const { return FBannerAddress; }

  // Returns true once the notice page has been applied, or its read has
  // ended without one.
  bool NoticeDone() const { return FNoticeDone; }

  // The banner's browser; null until a notice names a web page for it and
  // the search page has loaded.
  QWebEngineView* BannerBrowser = nullptr;

 private:
  // Obeys the notice page noticeText (empty when it could not be had).
  void ApplyNotice(const std::string& noticeText);

  // Gives the strip the height a notice asked for and shows address there
  // when it is a web page, once the search page has loaded.
  void ShowBanner(std::int32_t height, const QUrl& address);

  // Returns the banner's browser, made in the strip first when it does not
  // exist.
  QWebEngineView* EnsureBannerBrowser();

  TStatusLine& FStatus;
  const TWindowBoxes& FBoxes;
  THooks FHooks;
  QUrl FBannerAddress;
  // True once the search page has ended its first load.
  bool FSearchPageLoaded = false;
  // The height the notice asked for the banner, once it has asked.
  std::optional<std::int32_t> FBannerAsked;
  bool FNoticeDone = false;
  // Last, so that it goes first: its thread posts to the banner until joined.
  TFetchThreads FFetches;
};
