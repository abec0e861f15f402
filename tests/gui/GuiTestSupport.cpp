/*
 * Sets up and drives the main window for GUI tests. PrepareWindowTests starts curl, collects hints
 * in a list instead of showing them, and loads the Chinese Qt texts. UseProxy points http_proxy at
 * a replay server and probes until a browser request shows up in that server's log. OpenWindow
 * shows the window and waits for its page to load. RunScript runs JavaScript and waits for its
 * value; FillForm, ClickElement, ResultPanelHtml and NormalisedHtml build on it. TCommandWatch
 * wraps the page's navigation handler to record commands and snapshot the card spans. TWindowTest
 * owns a server and a window.
 */
#include "GuiTestSupport.h"

#include <curl/curl.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <algorithm>
#include <memory>

#include "ReplayServer.h"
#include "TestFiles.h"
#include "UMainWindow.h"
#include "UScriptText.h"
#include "UStartup.h"
#include "UWebPage.h"
#include "pages/UPageNames.h"
#include "search/USites.h"
#include "web/USystem.h"

namespace {

// kScriptMs bounds each wait for a script's value, and kLoadMs each page load as well as the whole
// proxy probe loop.
constexpr int kScriptMs = 10000;
constexpr int kLoadMs = 30000;

// A function-local static exists before the hint presenter first calls it. It gathers hints across
// tests until ClearHints runs.
std::vector<std::string>& Hints() {
  static std::vector<std::string> hints;
  return hints;
}

}  // namespace

// Call this once before any window opens, so that hints land in Hints() rather than on screen.
void PrepareWindowTests() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  TSystem::SetHintPresenter([](const std::string& text) { Hints().push_back(text); });
  LoadQtChinese();
}

// A copy is returned, so later hints do not change what the caller holds.
std::vector<std::string> RecordedHints() {
  return Hints();
}

void ClearHints() {
  Hints().clear();
}

// The folder is made on the first call, and every caller gets the same path.
const std::string& NoSitesDir() {
  static const TTempDir dir;
  return dir.Path();
}

void UseProxy(const std::string& proxyUrl) {
  // UseProxyFromEnvironment is called after the variable is set, so it sees the new value.
  qputenv("http_proxy", QByteArray::fromStdString(proxyUrl));
  UseProxyFromEnvironment();
}

bool UseProxy(const TReplayServer& server) {
  UseProxy(server.ProxyUrl());
  // The counter is static, so every probe URL differs across calls too. A repeated URL could match
  // a log entry from an earlier probe.
  static int probes = 0;
  QWebEnginePage probe;
  QElapsedTimer waited;
  waited.start();
  while (!waited.hasExpired(kLoadMs)) {
    const std::string url = "http://proxy-probe.korvanta.test/" + std::to_string(++probes);
    QSignalSpy loaded(&probe, &QWebEnginePage::loadFinished);
    probe.load(QUrl(QString::fromStdString(url)));
    // A single load that does not finish within kLoadMs ends the probing with false.
    if (!loaded.wait(kLoadMs)) return false;
    const std::vector<std::string> log = server.RequestLog();
    // The probe URL in the server's log shows that the browser's requests now go through the
    // replay server.
    if (std::find(log.begin(), log.end(), url) != log.end()) return true;
  }
  return false;
}

namespace {

std::unique_ptr<TMainWindow> OpenWindowWithProxySet() {
  auto form = std::make_unique<TMainWindow>();
  // The page loads once control returns to the event loop, so the spy sees it.
  QSignalSpy loaded(form->SearchBrowser, &QWebEngineView::loadFinished);
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
  // The load may already have been caught while the window was being exposed, so the spy waits
  // only when it is still empty. Either timeout gives nullptr.
  if (loaded.isEmpty() && !loaded.wait(kLoadMs)) return nullptr;
  return form;
}

}  // namespace

std::unique_ptr<TMainWindow> OpenWindow(const std::string& proxyUrl) {
  UseProxy(proxyUrl);
  return OpenWindowWithProxySet();
}

std::unique_ptr<TMainWindow> OpenWindow(const TReplayServer& server) {
  // When no probe reaches the server, no window is opened and nullptr comes back.
  if (!UseProxy(server)) return nullptr;
  return OpenWindowWithProxySet();
}

QVariant RunScript(QWebEngineView* view, const QString& script, TScriptWorld world) {
  struct TResult {
    bool FDone = false;
    QVariant FValue;
  };
  // The value is shared, so a callback that arrives after the timeout writes into live storage
  // rather than into a finished stack frame.
  auto result = std::make_shared<TResult>();
  // MainWorld shares the page's own script globals; ApplicationWorld runs isolated from them.
  const quint32 worldId = world == TScriptWorld::Page ? QWebEngineScript::MainWorld
                                                      : QWebEngineScript::ApplicationWorld;
  view->page()->runJavaScript(script, worldId, [result](const QVariant& value) {
    result->FValue = value;
    result->FDone = true;
  });
  (void)QTest::qWaitFor([&] { return result->FDone; }, kScriptMs);
  return result->FValue;
}

void FillForm(QWebEngineView* view, const QString& city, const QString& keyword,
              const QString& ticked, const QStringList& counts) {
  // Values go in as script literals built by ScriptString and ScriptArray. Site i is ticked when
  // ticked[i] is 'x', and its count box gets counts[i].
  RunScript(view, QStringLiteral("(function (city, keyword, checks, texts, ticked, counts) {"
                                 "  document.getElementById('city').value = city;"
                                 "  document.getElementById('zhiWeiGJZ').value = keyword;"
                                 "  checks.forEach("
                                 "    function (check, i) {"
                                 "      document.getElementById(check).checked = ticked[i] === 'x';"
                                 "      document.getElementById(texts[i]).value = counts[i];"
                                 "    });"
                                 "})(%1, %2, %3, %4, %5, %6)")
                      .arg(ScriptString(city), ScriptString(keyword), SiteInputIds("chk"),
                           SiteInputIds("txt"), ScriptString(ticked), ScriptArray(counts)));
}

QString SiteInputIds(const QString& prefix) {
  QStringList ids;
  // For example, prefix "chk" gives an array of "chk" plus each site's FId, in the order of
  // Sites().
  for (const TJobSite& site : Sites()) ids << prefix + QString::fromStdString(site.FId);
  return ScriptArray(ids);
}

bool ClickElement(QWebEngineView* view, const QString& element, Qt::MouseButton button) {
  // element is a JavaScript expression and not a selector. It is scrolled to the centre, and false
  // comes back when it evaluates to null.
  if (!RunScript(view, QStringLiteral("(function (e) {"
                                      "  if (e) e.scrollIntoView({block: 'center'});"
                                      "  return !!e;"
                                      "})(%1)")
                           .arg(element))
           .toBool()) {
    return false;
  }
  // The element's place settles once the cards that came into view have been
  // laid out: it is clicked where two readings a frame apart agree.
  const QString centreScript = QStringLiteral(
                                   "(function (e) {"
                                   "  var r = e.getClientRects()[0];"
                                   "  if (!r) return null;"
                                   "  var x = r.left + r.width / 2, y = r.top + r.height / 2;"
                                   "  var hit = document.elementFromPoint(x, y);"
                                   "  return hit && e.contains(hit) ? [x, y] : null;"
                                   "})(%1)")
                                   .arg(element);
  QVariantList centre;
  QVariantList before;
  const bool settled = QTest::qWaitFor(
      [&] {
        // before keeps the previous reading. A covered centre gives null, so a hidden element
        // never settles; for example, [120, 340] read twice is clicked at (120, 340).
        before = centre;
        centre = RunScript(view, centreScript).toList();
        return centre.size() == 2 && centre == before;
      },
      kScriptMs);
  if (!settled) return false;
  const QPoint point(qRound(centre[0].toDouble()), qRound(centre[1].toDouble()));
  // The click goes to the focus proxy, the widget that takes the web view's mouse input.
  QTest::mouseClick(view->focusProxy(), button, Qt::NoModifier, point);
  return true;
}

std::optional<TPageSnapshot> ReadSnapshot(TMainWindow& form, const TElementQuery& query) {
  // The snapshot is shared so that a late reply stays safe. A timeout returns std::nullopt.
  auto snapshot = std::make_shared<std::optional<TPageSnapshot>>();
  form.FBridge->ReadElements(query, [snapshot](const TPageSnapshot& page) { *snapshot = page; });
  (void)QTest::qWaitFor([&] { return snapshot->has_value(); }, kScriptMs);
  return *snapshot;
}

// For example, cards 2 give kCardIndex, then the URL, source and title ids for card 1, then those
// for card 2: seven ids.
TElementQuery CardSpansQuery(int cards) {
  using namespace page_names;
  TElementQuery query;
  query.FIds.push_back(kCardIndex);
  for (int no = 1; no <= cards; ++no) {
    for (const char* prefix : {kCardUrlPrefix, kCardSourcePrefix, kCardTitlePrefix}) {
      query.FIds.push_back(prefix + std::to_string(no));
    }
  }
  return query;
}

TCommandWatch::TCommandWatch(TMainWindow& form, int cards)
    : FPage(qobject_cast<TWebPage*>(form.SearchBrowser->page())),
      FWindowHandler(FPage->NavigationHandler()) {
  // The window's own handler runs first. Only navigations it cancels, the page's commands, are
  // recorded, and then the snapshot is cleared and read again. form is captured by reference, so
  // it must outlive this handler.
  FPage->SetNavigationHandler([&form, window = FWindowHandler, state = FState,
                               query = CardSpansQuery(cards)](const QUrl& url, bool& cancel) {
    window(url, cancel);
    if (!cancel) return;
    state->FCommands.push_back(url.toEncoded().toStdString());
    state->FSnapshot.reset();
    form.FBridge->ReadElements(
        query, [state](const TPageSnapshot& snapshot) { state->FSnapshot = snapshot; });
  });
}

TCommandWatch::~TCommandWatch() {
  // The window's own handler is restored, so the page stops calling into this watch.
  FPage->SetNavigationHandler(FWindowHandler);
}

QString ResultPanelHtml(QWebEngineView* view, const QString& without) {
  // The panel is worked on as a clone, leaving the live page untouched. Elements matching the
  // selector without are dropped, and an empty without skips that step. Card-group wrappers are
  // replaced by their children.
  return RunScript(view,
                   QStringLiteral("(function (without) {"
                                  "  var p = document.getElementById('%1').cloneNode(true);"
                                  "  if (without) p.querySelectorAll(without).forEach("
                                  "function (e) { e.remove(); });"
                                  "  p.querySelectorAll('.%2').forEach("
                                  "function (g) { g.replaceWith.apply(g, g.childNodes); });"
                                  "  return p.innerHTML;"
                                  "})(%3)")
                       .arg(QLatin1String(page_names::kResultPanel),
                            QLatin1String(page_names::kCardGroupClass), ScriptString(without)))
      .toString();
}

QString NormalisedHtml(QWebEngineView* view, const QString& html) {
  // The HTML goes through the browser's parser and serialiser, so two texts that parse to the same
  // tree come back equal.
  return RunScript(view, QStringLiteral("(function () {"
                                        "  var d = document.createElement('div');"
                                        "  d.innerHTML = %1;"
                                        "  return d.innerHTML;"
                                        "})()")
                             .arg(ScriptString(html)))
      .toString();
}

void TWindowTest::OpenWindowOn(const std::vector<std::string>& dirs) {
  // The server is made first because OpenWindow probes it. FForm is null when that probe fails.
  FServer = std::make_unique<TReplayServer>(dirs);
  FForm = OpenWindow(*FServer);
}

void TWindowTest::CloseWindow() {
  // The window goes before the server it uses as its proxy.
  FForm.reset();
  FServer.reset();
}

bool ShownRed(const TStatusLine& status) {
  // Red means the Window role of the status line's palette is exactly Qt::red.
  return status.palette().color(QPalette::Window) == QColor(Qt::red);
}

std::string RecordedSitesDir() {
  return std::string(KORVANTA_FIXTURES_DIR) + "/sites";
}
