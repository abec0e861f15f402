#include "UBrowserBridge.h"

#include <QByteArray>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <cstring>
#include <utility>

#include "UScriptText.h"
#include "pages/UCardHtml.h"
#include "pages/UPageNames.h"

namespace {

// Generated pages get an http address of their own, as pages of a web site
// have; a document loaded without one would run under an opaque origin.
const char kBaseUrl[] = "http://korvanta.local/";

// Bridge scripts run in a world of their own, so page scripts cannot change
// the functions they call; the DOM they see is the page's.
constexpr quint32 kBridgeWorld = QWebEngineScript::ApplicationWorld;

// The snapshot script: returns [[id, value, checked, innerHTML], ...] for the
// elements found, in the order asked.
const char kReadScript[] = R"JS(
(function (ids) {
  var found = [];
  ids.forEach(function (id) {
    var e = document.getElementById(id);
    if (!e) return;
    var value = ('value' in e) ? String(e.value) : (e.getAttribute('value') || '');
    found.push([id, value, !!e.checked, e.innerHTML]);
  });
  return found;
})(%1)
)JS";

QStringList Texts(const std::vector<std::string>& utf8Texts) {
  QStringList texts;
  for (const std::string& text : utf8Texts) texts << QString::fromStdString(text);
  return texts;
}

TPageSnapshot SnapshotOf(const QVariant& result) {
  TPageSnapshot page;
  for (const QVariant& entry : result.toList()) {
    const QVariantList fields = entry.toList();
    if (fields.size() != 4) continue;
    TElementState state;
    state.FValue = fields[1].toString().toStdString();
    state.FChecked = fields[2].toBool();
    state.FInnerHtml = fields[3].toString().toStdString();
    page.FElements.emplace(fields[0].toString().toStdString(), std::move(state));
  }
  return page;
}

}  // namespace

TBrowserBridge::TBrowserBridge(QWebEngineView* browser) : FBrowser(browser) {}

void TBrowserBridge::LoadHtml(const std::string& html) {
  const std::string bytes = DocumentBytes(html);
  FBrowser->page()->setContent(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())),
                               QStringLiteral("text/html;charset=UTF-8"), QUrl(kBaseUrl));
}

std::string TBrowserBridge::DocumentBytes(const std::string& html) {
  std::string bytes;
  bytes.reserve(html.size() + 2);
  std::size_t pos = 0;
  const std::size_t end = html.size();
  while (pos < end && html[pos] != '\0') {
    const std::size_t lineEnd = html.find_first_of(std::string("\r\n\0", 3), pos);
    const std::size_t stop = lineEnd == std::string::npos ? end : lineEnd;
    bytes.append(html, pos, stop - pos);
    bytes += "\r\n";
    pos = stop;
    if (pos < end && html[pos] == '\r') ++pos;
    if (pos < end && html[pos] == '\n') ++pos;
  }
  return bytes;
}

void TBrowserBridge::ReadElements(const TElementQuery& query, TSnapshotHandler then) const {
  const QString script = QString::fromLatin1(kReadScript).arg(ScriptArray(Texts(query.FIds)));
  FBrowser->page()->runJavaScript(script, kBridgeWorld,
                                  [then = std::move(then)](const QVariant& result) {
                                    // The browser calls back without a result when the page is
                                    // being destroyed; its window may then be half gone.
                                    if (result.isValid()) then(SnapshotOf(result));
                                  });
}

const TElementState* TBrowserBridge::GetElement(const TPageSnapshot& page,
                                                const std::string& id) const {
  const auto found = page.FElements.find(id);
  return found == page.FElements.end() ? nullptr : &found->second;
}

void TBrowserBridge::SetInnerHtml(const std::string& id, const std::string& html) {
  RunScript(QStringLiteral("(function (e) { if (e) e.innerHTML = %2; })"
                           "(document.getElementById(%1));")
                .arg(ScriptString(QString::fromStdString(id)),
                     ScriptString(QString::fromStdString(html))));
}

void TBrowserBridge::AppendHtml(const std::string& id, const std::string& html) {
  RunScript(QStringLiteral("(function (e) { if (e) e.insertAdjacentHTML('beforeend', %2); })"
                           "(document.getElementById(%1));")
                .arg(ScriptString(QString::fromStdString(id)),
                     ScriptString(QString::fromStdString(html))));
}

void TBrowserBridge::AppendMarks(const std::vector<TMark>& marks) {
  if (marks.empty()) return;
  QStringList fields;
  for (const TMark& mark : marks) {
    fields << QString::fromStdString(mark.FId) << QString::fromStdString(mark.FText)
           << QString::number(mark.FLeadsTo)
           << (mark.FStatus ? QStringLiteral("status") : QString());
  }
  RunScript(QStringLiteral("(function (m) { for (var i = 0; i + 3 < m.length; i += 4) {"
                           "  var e = document.getElementById(m[i]); if (!e) continue;"
                           "  var link = parseInt(m[i + 2], 10);"
                           "  var s = document.createElement(link ? 'a' : 'span');"
                           "  s.className = 'jobMark';"
                           "  s.style.cssText = 'margin-left:8px;padding:0 4px;color:#FFFFFF;"
                           "background-color:#CC3300;font-size:14px;';"
                           "  if (link) { s.href = 'javascript:void(null)';"
                           "   s.setAttribute('onclick', 'showCard(' + link + ');'); }"
                           "  if (m[i + 3]) {"
                           "   e.querySelectorAll(':scope > .jobMark[data-status]').forEach("
                           "    function (old) { old.remove(); });"
                           "   s.dataset.status = m[i + 3]; }"
                           "  s.textContent = m[i + 1]; e.appendChild(s); } })(%1);")
                .arg(ScriptArray(fields)));
}

void TBrowserBridge::SendCardCommandOnRightClick(const std::string& command) {
  using namespace page_names;
  QWebEngineScript script;
  script.setName(QStringLiteral("cardRightClick"));
  script.setInjectionPoint(QWebEngineScript::DocumentReady);
  script.setWorldId(kBridgeWorld);
  script.setRunsOnSubFrames(false);
  script.setSourceCode(
      QStringLiteral("(function (prefix, index, url) {"
                     "  document.addEventListener('contextmenu', function (event) {"
                     "    for (var e = event.target; e && e.id !== undefined; e = e.parentNode) {"
                     "      if (e.id.indexOf(prefix) !== 0) continue;"
                     "      var no = e.id.substring(prefix.length);"
                     "      var input = document.getElementById(index);"
                     "      if (!/^[0-9]+$/.test(no) || !input) return;"
                     "      event.preventDefault();"
                     "      input.value = no;"
                     "      location.href = url;"
                     "      return;"
                     "    }"
                     "  }, true); })(%1, %2, %3);")
          .arg(ScriptString(QString::fromLatin1(kCardPanelPrefix)),
               ScriptString(QString::fromLatin1(kCardIndex)),
               ScriptString(QString::fromStdString(std::string(kCommandUrl) + command))));
  FBrowser->page()->scripts().insert(script);
}

void TBrowserBridge::RemoveMarks(const std::string& text) {
  RunScript(QStringLiteral("(function (t) { document.querySelectorAll('.jobMark').forEach("
                           "function (e) { if (e.textContent === t) e.remove(); }); })(%1);")
                .arg(ScriptString(QString::fromStdString(text))));
}

void TBrowserBridge::FillInputs(const std::vector<std::pair<std::string, std::string>>& values,
                                const std::vector<std::pair<std::string, bool>>& checks) {
  QStringList texts, ticked, unticked;
  for (const auto& [id, text] : values)
    texts << QString::fromStdString(id) << QString::fromStdString(text);
  for (const auto& [id, on] : checks) (on ? ticked : unticked) << QString::fromStdString(id);
  RunScript(QStringLiteral("(function (v, on, off) {"
                           "  for (var i = 0; i + 1 < v.length; i += 2) {"
                           "    var e = document.getElementById(v[i]); if (e) e.value = v[i + 1]; }"
                           "  on.forEach(function (id) { var e = document.getElementById(id);"
                           "    if (e) e.checked = true; });"
                           "  off.forEach(function (id) { var e = document.getElementById(id);"
                           "    if (e) e.checked = false; }); })(%1, %2, %3);")
                .arg(ScriptArray(texts), ScriptArray(ticked), ScriptArray(unticked)));
}

void TBrowserBridge::InsertAfter(const std::vector<std::pair<std::string, std::string>>& htmlById) {
  if (htmlById.empty()) return;
  QStringList pairs;
  for (const auto& [id, html] : htmlById)
    pairs << QString::fromStdString(id) << QString::fromStdString(html);
  RunScript(QStringLiteral("(function (m) { for (var i = 0; i + 1 < m.length; i += 2) {"
                           "  var e = document.getElementById(m[i]);"
                           "  if (e) e.insertAdjacentHTML('afterend', m[i + 1]); } })(%1);")
                .arg(ScriptArray(pairs)));
}

void TBrowserBridge::ShowCardsOnly(const std::vector<std::int32_t>& shown) {
  QString numbers;
  numbers.reserve(static_cast<int>(shown.size()) * 6);
  for (std::int32_t no : shown) {
    if (!numbers.isEmpty()) numbers += QLatin1Char(',');
    numbers += QString::number(no);
  }
  // One pass over the groups of cards shows or hides each card as shown
  // says, touching only those that change, and the groups' estimated
  // heights follow their cards shown. A group once laid out keeps its last
  // real height instead ("auto"): on estimates alone this WebEngine's
  // renderer was seen to hang, a group near the edge of the view flipping
  // between its estimate and its real height. No group is hidden itself, for
  // the same reason; one that shows no card is simply empty. The cards
  // of a group show in a row, so the groups are put in the order of their
  // first shown card, and only when that is not the order they stand in,
  // moving as few as can be: moving a group touches each of its elements.
  RunScript(
      QStringLiteral(
          "(function (shown) {"
          " var panel = document.getElementById('%1'); if (!panel) return;"
          " var place = [];"
          " for (var i = 0; i < shown.length; ++i) place[shown[i]] = i;"
          " var groups = panel.getElementsByClassName('%2'), showing = [], inOrder = true;"
          " for (var g = 0; g < groups.length; ++g) {"
          "  var group = groups[g], first = -1, count = 0;"
          "  for (var card = group.firstElementChild; card; card = card.nextElementSibling) {"
          "   if (card.cardNo === undefined) card.cardNo = +card.id.substring(%3);"
          "   var at = place[card.cardNo], hide = at === undefined;"
          "   if (card.cardHidden !== hide) card.hidden = card.cardHidden = hide;"
          "   if (!hide && count++ === 0) first = at;"
          "  }"
          "  if (group.cardsShown !== count) {"
          "   group.style.containIntrinsicSize = 'auto ' + count * %4 + 'px';"
          "   group.cardsShown = count;"
          "  }"
          "  if (count === 0) continue;"
          "  if (showing.length && first < showing[showing.length - 1].first) inOrder = false;"
          "  showing.push({first: first, group: group});"
          " }"
          " if (inOrder) return;"
          // The longest run of groups already in order stays; each other
          // group is put before the group that follows it.
          " var order = showing.slice().sort(function (a, b) { return a.first - b.first; });"
          " order.forEach(function (s, rank) { s.rank = rank; });"
          " var tails = [], before = [];"
          " showing.forEach(function (s, i) {"
          "  var low = 0, high = tails.length;"
          "  while (low < high) {"
          "   var middle = (low + high) >> 1;"
          "   if (showing[tails[middle]].rank < s.rank) low = middle + 1; else high = middle;"
          "  }"
          "  before[i] = low ? tails[low - 1] : -1; tails[low] = i;"
          " });"
          " for (var i = tails[tails.length - 1]; i >= 0; i = before[i]) showing[i].stays = true;"
          " for (var k = order.length - 1; k >= 0; --k) {"
          "  if (order[k].stays) continue;"
          "  if (k + 1 < order.length) panel.insertBefore(order[k].group, order[k + 1].group);"
          "  else panel.appendChild(order[k].group);"
          " }"
          "})([%5]);")
          .arg(QString::fromLatin1(page_names::kResultPanel),
               QString::fromLatin1(page_names::kCardGroupClass),
               QString::number(std::strlen(page_names::kCardPanelPrefix)),
               QString::number(kCardHeightGuess), numbers));
}

void TBrowserBridge::SetDisplay(const std::string& id, const std::string& display) {
  RunScript(QStringLiteral("(function (e) { if (e) e.style.display = %2; })"
                           "(document.getElementById(%1));")
                .arg(ScriptString(QString::fromStdString(id)),
                     ScriptString(QString::fromStdString(display))));
}

void TBrowserBridge::RunScript(const QString& script) {
  FBrowser->page()->runJavaScript(script, kBridgeWorld);
}
