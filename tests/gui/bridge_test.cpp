// The browser bridge: texts placed into scripts stay texts, element snapshots,
// the status line and the result panel writers.
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include "GuiTestSupport.h"
#include "ReplayServer.h"
#include "UMainWindow.h"
#include "UScriptText.h"
#include "pages/UCardHtml.h"

namespace {

// True only while no script has set window.pwned; every hostile text below tries to set it, so a
// true result after running it shows the text ran nothing.
const char kPwnedCheck[] = "typeof window.pwned === 'undefined'";

}  // namespace

// Each slot runs against one window opened in initTestCase and shared in declaration order, so
// later slots see what earlier ones left in the search page.
class TBridgeTest : public TWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() {
    PrepareWindowTests();
    // The replay answers 404 to every request; these tests use only the search page and the
    // bridge, never a site.
    OpenWindowOn({NoSitesDir()});
    // OpenWindowOn leaves FForm empty when the window fails to open; failing here skips every
    // later slot.
    QVERIFY(FForm);
  }
  void cleanupTestCase() { CloseWindow(); }

  // Evaluating the literal gives back the text and runs nothing else.
  void scriptStringIsOnlyText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("single quote breakout") << QStringLiteral("'); window.pwned = 1; //");
    QTest::newRow("double quote breakout") << QStringLiteral("\"); window.pwned = 1; //");
    QTest::newRow("backslash before quote") << QStringLiteral("\\\"; window.pwned = 1; //");
    QTest::newRow("script end tag") << QStringLiteral("</script><script>window.pwned = 1</script>");
    // U+2028 and U+2029 (line and paragraph separators) sit beside LF and CR, so each kind of line
    // end inside a literal is covered.
    QTest::newRow("line separators") << QString::fromUtf8(u8"a\u2028window.pwned = 1\u2029b\nc\rd");
    // The explicit length of 4 keeps exactly the bytes 0x01, 0x1f, 0x7f and tab.
    QTest::newRow("control characters") << QString::fromUtf8("\x01\x1f\x7f\t", 4);
    QTest::newRow("Chinese") << QString::fromUtf8(u8"职位名称：《Java》＆ C++ 开发");
  }
  void scriptStringIsOnlyText() {
    QFETCH(QString, text);
    // Page and bridge scripts keep separate JavaScript globals, so both the round trip and
    // window.pwned are checked in each world.
    for (TScriptWorld world : {TScriptWorld::Page, TScriptWorld::Bridge}) {
      QCOMPARE(RunScript(FForm->SearchBrowser, ScriptString(text), world).toString(), text);
      QVERIFY(RunScript(FForm->SearchBrowser, kPwnedCheck, world).toBool());
    }
  }

  void getElement() {
    TElementQuery query;
    // noSuchElement is absent from the page, so GetElement must return nullptr for it rather than
    // an empty state.
    query.FIds = {"hdIndex", "noSuchElement", "txt51job", "chk58"};
    const std::optional<TPageSnapshot> page = ReadSnapshot(*FForm, query);
    QVERIFY(page);
    QVERIFY(FForm->FBridge->GetElement(*page, "noSuchElement") == nullptr);
    const TElementState* index = FForm->FBridge->GetElement(*page, "hdIndex");
    QVERIFY(index != nullptr);
    QCOMPARE(index->FValue, std::string("XXXX"));
    QCOMPARE(FForm->FBridge->GetElement(*page, "txt51job")->FValue, std::string("1"));
    QVERIFY(!FForm->FBridge->GetElement(*page, "chk58")->FChecked);
  }

  void pageMsg_data() {
    QTest::addColumn<QByteArray>("text");  // UTF-8
    QTest::addColumn<QString>("shown");
    QTest::newRow("status text") << QByteArray(u8"前程无忧第2页")
                                 << QString::fromUtf8(u8"前程无忧第2页");
    QTest::newRow("close empties") << QByteArray("close") << QString();
    QTest::newRow("other case shows") << QByteArray("Close") << QStringLiteral("Close");
    QTest::newRow("markup is text") << QByteArray("<b>x</b>") << QStringLiteral("<b>x</b>");
  }
  void pageMsg() {
    QFETCH(QByteArray, text);
    QFETCH(QString, shown);
    // Showing "before" first means an empty text in the "close" row proves the line was cleared,
    // not left unset.
    FForm->StatusLine->ShowStatus("before", TStatusKind::Info);
    FForm->StatusLine->ShowStatus(std::string(text.constData()), TStatusKind::Info);
    QCOMPARE(FForm->StatusLine->text(), shown);
  }

  // Batches are appended after what the panel holds; the elements already
  // there are kept, not parsed again.
  void pageResultAppends() {
    QWebEngineView* view = FForm->SearchBrowser;
    const QString before =
        RunScript(view, "document.getElementById('searchPanel2').innerHTML").toString();
    // An expando property is not serialised into innerHTML; it is still true at the end only if
    // the existing element object was kept and not rebuilt.
    RunScript(view, "document.getElementById('ctP_1').marked = true");
    FForm->FSession->AppendResults(u8"<div id=\"batchA\">甲</div>");
    // An empty batch must add nothing between the two others.
    FForm->FSession->AppendResults("");
    FForm->FSession->AppendResults(u8"<div id=\"batchB\">乙</div>");
    // The expected tail goes through the page's own serialiser, since innerHTML need not read back
    // the markup exactly as it was written.
    const QString expected =
        before + NormalisedHtml(view, QString::fromUtf8(u8"<div id=\"batchA\">甲</div>"
                                                        u8"<div id=\"batchB\">乙</div>"));
    // Appends reach the page asynchronously, so the panel is polled for up to 10 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(
        RunScript(view, "document.getElementById('searchPanel2').innerHTML").toString(), expected,
        10000);
    QVERIFY(RunScript(view, "document.getElementById('ctP_1').marked === true").toBool());
  }

  // A card whose fetched values hold script or markup shows them as text.
  void hostileCardStaysText() {
    const std::string card =
        CardHtml({0, u8"前程无忧", "http://search.51job.com/job/1.html?a=\"'</script>",
                  "</span><img src=x onerror=\"window.pwned=1\">", "'); alert(1); //",
                  "</script><script>window.pwned = 1</script>"});
    FForm->FSession->AppendResults(card);
    QWebEngineView* view = FForm->SearchBrowser;
    // The card is appended asynchronously; span3_0 appearing shows it has arrived.
    QTRY_VERIFY_WITH_TIMEOUT(
        RunScript(view, "document.getElementById('span3_0') !== null").toBool(), 10000);
    QCOMPARE(RunScript(view, "document.getElementById('span3_0').textContent").toString(),
             QString::fromUtf8(u8"职位名称：'); alert(1); // 发布日期：</script><script>"
                               u8"window.pwned = 1</script>"));
    // Zero child elements means the img markup in span2_0 stayed text and its onerror never
    // existed.
    QCOMPARE(RunScript(view, "document.getElementById('span2_0').childElementCount").toInt(), 0);
    QCOMPARE(RunScript(view, "document.getElementById('span1_0').textContent").toString(),
             QStringLiteral("http://search.51job.com/job/1.html?a=\"'</script>"));
    for (TScriptWorld world : {TScriptWorld::Page, TScriptWorld::Bridge}) {
      QVERIFY(RunScript(view, kPwnedCheck, world).toBool());
    }
  }

 private:
};

// QTEST_MAIN creates the application, then runs initTestCase, each slot and cleanupTestCase in
// order.
QTEST_MAIN(TBridgeTest)
#include "bridge_test.moc"
