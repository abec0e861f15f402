// TSearchPage: what the search browser shows, and its recovery. It loads the
// search page (or the upgrade page a notice demands) through the browser
// bridge and remembers it; when the browser's renderer ends (a crash, out of
// memory, killed) it loads that page again, empty, and says so in the status
// line. The other tabs stay as they were.
#pragma once

#include <QObject>
#include <functional>
#include <string>

class QWebEngineView;
class TBrowserBridge;
class TStatusLine;
struct TWindowBoxes;

class TSearchPage : public QObject {
  Q_OBJECT

 public:
  // Watches view's renderer; beforeReload runs before the page is loaded
  // again, when what filled the dead page must let go of it.
  TSearchPage(QWebEngineView* view, TBrowserBridge& bridge, TStatusLine& status,
              const TWindowBoxes& boxes, std::function<void()> beforeReload);

  // Shows html in the browser and remembers it as the page to load
  // again after its renderer ends.
  void Show(const std::string& html);

 private:
  // Loads the page shown last again after the renderer has ended with status
  // (a QWebEnginePage termination status) and exitCode.
  void RendererEnded(int status, int exitCode);

  TBrowserBridge& FBridge;
  TStatusLine& FStatus;
  std::function<void()> FBeforeReload;
  std::string FShownHtml;
};
