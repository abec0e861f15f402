// Start-up of the main window: the search page shown at once, the notice
// page applied when it arrives with each of its entries (the banner view made
// only for a banner), the page shown in SearchBrowser, and the window's layout.
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QWebEngineView>
#include <algorithm>

#include "GuiTestSupport.h"
#include "ReplayServer.h"
#include "TestFiles.h"
#include "UFindBar.h"
#include "UMainWindow.h"
#include "UProgramIcon.h"
#include "UResultsBar.h"
#include "actions/UNotice.h"

namespace {

const std::string kFixtures = KORVANTA_FIXTURES_DIR;

bool Requested(const TReplayServer& server, const std::string& url) {
  const std::vector<std::string> log = server.RequestLog();
  return std::find(log.begin(), log.end(), url) != log.end();
}

// Which of the two generated pages SearchBrowser shows: "search", "upgrade" or "other".
QString ShownPage(TMainWindow& form) {
  return RunScript(form.SearchBrowser,
                   QStringLiteral("document.getElementById('city') ? 'search' :"
                                  "document.body && document.body.innerText.indexOf("
                                  "'\u7CFB\u7EDF\u63D0\u793A\uFF1A\u8BF7\u5347\u7EA7\u3002') >= 0"
                                  " ? 'upgrade' : 'other'"))
      .toString();
}

// Returns the milliseconds from building a window against server to its
// page shown, and the window; the time is -1 when it does not open.
std::pair<qint64, std::unique_ptr<TMainWindow>> TimedStart(const TReplayServer& server) {
  if (!UseProxy(server)) return {-1, nullptr};
  QElapsedTimer timer;
  timer.start();
  std::unique_ptr<TMainWindow> form = OpenWindow(server.ProxyUrl());
  return {form ? timer.elapsed() : -1, std::move(form)};
}

// Writes a notice page holding entries into folder and returns it.
const TTempDir& WithNotice(const TTempDir& folder, const std::string& entries) {
  folder.Write("2.html", entries);
  folder.Write("manifest.tsv", NoticeUrl() + "\t200\ttext/html; charset=utf-8\t2.html\n");
  return folder;
}

}  // namespace

class TStartupTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { PrepareWindowTests(); }
  void init() { ClearHints(); }

  void noticeHostUnreachable() {
    std::string deadProxy;
    {
      TReplayServer gone({NoSitesDir()});
      deadProxy = gone.ProxyUrl();
    }
    std::unique_ptr<TMainWindow> form = OpenWindow(deadProxy);
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(form->Banner->NoticeDone(), 15000);
    QCOMPARE(ShownPage(*form), QStringLiteral("search"));
    QVERIFY(RecordedHints().empty());
    QCOMPARE(form->Banner->height(), 150);
    QVERIFY(form->Banner->BannerBrowser == nullptr);
    QCOMPARE(form->SavedTab->FFooterText, DefaultFooterText());
    QVERIFY(form->StatusLine->text().isEmpty());
  }

  // A notice host that accepts and never answers does not hold the search
  // page: it shows as soon as with a host that answers at once, before the
  // notice fetch has given up (5 s), and nothing but the default footer
  // comes of the notice.
  void noticeHostSilent() {
    TTempDir silent;
    silent.Write("manifest.tsv", NoticeUrl() + "\t200\ttext/html\t!never\n");
    TReplayServer silentServer({silent.Path()});
    TReplayServer normalServer({kFixtures + "/sites/notice"});
    auto [normalMs, normal] = TimedStart(normalServer);
    QVERIFY(normal);
    normal.reset();
    auto [silentMs, form] = TimedStart(silentServer);
    QVERIFY(form);
    const bool noticePending = !form->Banner->NoticeDone();
    qInfo("search page shown after %lld ms with a silent notice host, %lld ms with a normal one",
          silentMs, normalMs);
    QVERIFY2(noticePending, "the notice fetch ended before the search page was shown");
    QVERIFY2(silentMs < normalMs + 3000, qPrintable(QString::number(silentMs)));
    QCOMPARE(ShownPage(*form), QStringLiteral("search"));
    QTRY_VERIFY_WITH_TIMEOUT(form->Banner->NoticeDone(), 20000);
    QVERIFY(Requested(silentServer, NoticeUrl()));
    QCOMPARE(ShownPage(*form), QStringLiteral("search"));
    QVERIFY(RecordedHints().empty());
    QCOMPARE(form->Banner->height(), 150);
    QVERIFY(form->Banner->BannerBrowser == nullptr);
    QCOMPARE(form->SavedTab->FFooterText, DefaultFooterText());
    QVERIFY(form->StatusLine->text().isEmpty());
  }

  // A notice that demands the upgrade and arrives after the search page has
  // been shown still replaces it, after its message.
  void lateForcedUpgrade() {
    TTempDir notice;
    TReplayServer server({WithNotice(notice, u8"#bmsg#请升级#emsg##bforce#1#eforce#").Path()},
                         {"--host-latency", "notice.korvanta.test", "3500"});
    std::unique_ptr<TMainWindow> form = OpenWindow(server);
    QVERIFY(form);
    const bool noticePending = !form->Banner->NoticeDone();
    QCOMPARE(ShownPage(*form), QStringLiteral("search"));
    QVERIFY2(noticePending, "the notice arrived before the search page was shown");
    QTRY_COMPARE_WITH_TIMEOUT(ShownPage(*form), QStringLiteral("upgrade"), 20000);
    QVERIFY(RecordedHints() == std::vector<std::string>{u8"请升级"});
    QCOMPARE(form->SavedTab->FFooterText, std::string());
  }

  void noticeVariants_data() {
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("message");  // UTF-8; empty: no box
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("banner");  // the address the banner loads; empty: none
    QTest::addColumn<int>("bannerHeight");
    QTest::addColumn<QString>("footer");  // "default" or the text

    const QString remoteFooter =
        QString::fromUtf8(u8"本页面由Korvanta求职助手生成，祝您早日找到理想的工作！");
    QTest::newRow("recorded notice")
        << "sites/notice"
        << ""
        << "search"
        << "http://notice.korvanta.test/banner.html" << 120 << remoteFooter;
    QTest::newRow("message then force")
        << "notice-variants/message-then-force"
        << QString::fromUtf8(u8"新版本已发布，请升级后继续使用。") << "upgrade"
        << "" << 150 << "";
    QTest::newRow("redirect with a dash")
        << "notice-variants/redirect-with-dash"
        << ""
        << "search"
        << "http://notice.korvanta.test/banner" << 90 << "default";
    QTest::newRow("one #gegz# only") << "notice-variants/one-gegz-only"
                                     << ""
                                     << "search"
                                     << "" << 150 << "default";
    QTest::newRow("malformed redirect") << "notice-variants/malformed-redirect"
                                        << ""
                                        << "search"
                                        << "" << 150 << remoteFooter;
    QTest::newRow("empty notice") << "notice-variants/empty"
                                  << ""
                                  << "search"
                                  << "" << 150 << "default";
  }

  void noticeVariants() {
    QFETCH(QString, dir);
    QFETCH(QString, message);
    QFETCH(QString, page);
    QFETCH(QString, banner);
    QFETCH(int, bannerHeight);
    QFETCH(QString, footer);

    TReplayServer server({kFixtures + "/" + dir.toStdString()});
    std::unique_ptr<TMainWindow> form = OpenWindow(server);
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(form->Banner->NoticeDone(), 15000);
    QVERIFY(Requested(server, "http://notice.korvanta.test/2.html"));

    const std::vector<std::string> expectedHints =
        message.isEmpty() ? std::vector<std::string>()
                          : std::vector<std::string>{std::string(message.toUtf8().constData())};
    QVERIFY(RecordedHints() == expectedHints);
    QTRY_COMPARE_WITH_TIMEOUT(ShownPage(*form), page, 10000);
    QCOMPARE(form->Banner->height(), bannerHeight);
    if (banner.isEmpty()) {
      // No banner asked for: its view is never made.
      QVERIFY(form->Banner->BannerBrowser == nullptr);
    } else {
      QVERIFY(form->Banner->BannerBrowser != nullptr);
      QCOMPARE(form->Banner->BannerBrowser->parentWidget(), form->Banner);
      QTRY_COMPARE_WITH_TIMEOUT(form->Banner->BannerBrowser->height(), bannerHeight, 5000);
      // The banner is fetched through the proxy, like every page of the program.
      // The view's own url() depends on how that load goes (it has read empty
      // after the request had arrived), so the address checked is the one the
      // window asked the view to show.
      QTRY_VERIFY_WITH_TIMEOUT(Requested(server, banner.toStdString()), 10000);
      QCOMPARE(form->Banner->BannerAddress(), QUrl(banner));
    }
    const std::string expectedFooter =
        footer == "default" ? DefaultFooterText() : std::string(footer.toUtf8().constData());
    QCOMPARE(form->SavedTab->FFooterText, expectedFooter);
  }

  // The banner's view is made only once the search page has loaded, also
  // when the notice asking for it arrives first (as it does from a host that
  // answers at once, a fetch of milliseconds beside the page's renderer
  // starting), so that the banner's renderer does not slow the search page;
  // it then shows the banner's page.
  void bannerMadeAfterSearchPage() {
    const std::string banner = "http://notice.korvanta.test/banner.html";
    TReplayServer server({kFixtures + "/sites/notice"});
    QVERIFY(UseProxy(server));
    auto form = std::make_unique<TMainWindow>();
    QSignalSpy loads(form->SearchBrowser, &QWebEngineView::loadFinished);
    bool noticeFirst = false;
    bool bannerFirst = false;
    form->show();
    QVERIFY(QTest::qWaitFor(
        [&] {
          if (form->Banner->NoticeDone() && loads.isEmpty()) {
            noticeFirst = true;
            bannerFirst = bannerFirst || form->Banner->BannerBrowser != nullptr;
          }
          return !loads.isEmpty() && form->Banner->NoticeDone();
        },
        20000));
    QVERIFY2(noticeFirst, "the search page loaded before the notice arrived");
    QVERIFY2(!bannerFirst, "the banner's view was made before the search page had loaded");
    QVERIFY(form->Banner->BannerBrowser != nullptr);
    QCOMPARE(form->Banner->BannerAddress(), QUrl(QString::fromStdString(banner)));
    QTRY_VERIFY_WITH_TIMEOUT(Requested(server, banner), 10000);
  }

  // The banner address comes from outside; only web pages are loaded.
  void bannerShowsOnlyWebPages_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("script") << "javascript:document.title='x'" << false;
    QTest::newRow("https page") << "https://notice.korvanta.test/banner.html" << true;
  }
  void bannerShowsOnlyWebPages() {
    QFETCH(QString, address);
    QFETCH(bool, loaded);
    TTempDir notice;
    TReplayServer server(
        {WithNotice(notice, "#bredirect#80-" + address.toStdString() + "#eredirect#").Path()});
    std::unique_ptr<TMainWindow> form = OpenWindow(server);
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(form->Banner->NoticeDone(), 15000);
    QCOMPARE(form->Banner->height(), 80);
    // What the window asked for: an https load through the plain-http proxy
    // fails, and the view's own address then depends on when it is read.
    QCOMPARE(form->Banner->BannerAddress(), loaded ? QUrl(address) : QUrl());
    QCOMPARE(form->Banner->BannerBrowser != nullptr, loaded);
  }

  // A banner height far past the window leaves the search page usable: at
  // most 300 px and a third of the window, also after the window shrinks;
  // the banner still shows the notice's page.
  void bannerHeightClamped() {
    TTempDir notice;
    const std::string banner = "http://notice.korvanta.test/banner.html";
    TReplayServer server(
        {WithNotice(notice, "#bredirect#100000-" + banner + "#eredirect#").Path()});
    std::unique_ptr<TMainWindow> form = OpenWindow(server);
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(form->Banner->NoticeDone(), 15000);
    QVERIFY(form->Banner->height() > 0);
    QCOMPARE(form->Banner->height(), std::min(300, form->height() / 3));
    QVERIFY(form->SearchBrowser->height() >= form->Banner->height());
    QCOMPARE(form->Banner->BannerAddress(), QUrl(QString::fromStdString(banner)));
    QTRY_VERIFY_WITH_TIMEOUT(Requested(server, banner), 10000);

    form->setWindowState(Qt::WindowNoState);
    form->resize(890, 600);
    QTRY_COMPARE_WITH_TIMEOUT(form->height(), 600, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(form->Banner->height(), 200, 10000);
  }

  // The page arrives as UTF-8 and is read as UTF-8, whatever its meta element says.
  void searchPageReadAsUtf8() {
    TReplayServer server({NoSitesDir()});
    std::unique_ptr<TMainWindow> form = OpenWindow(server);
    QVERIFY(form);
    QCOMPARE(RunScript(form->SearchBrowser, "document.characterSet").toString(),
             QStringLiteral("UTF-8"));
    QCOMPARE(RunScript(form->SearchBrowser, "document.querySelector('td.tdleft').textContent")
                 .toString(),
             QString::fromUtf8(u8"城市名称："));
    QCOMPARE(RunScript(form->SearchBrowser,
                       "getComputedStyle(document.getElementById('searchPanel2')).display")
                 .toString(),
             QStringLiteral("none"));
  }

  void layout() {
    TReplayServer server({NoSitesDir()});
    std::unique_ptr<TMainWindow> form = OpenWindow(server);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Korvanta"));
    QVERIFY(form->windowState() & Qt::WindowMaximized);
    QCOMPARE(form->StatusLine->height(), 20);
    QVERIFY(form->StatusLine->text().isEmpty());
    QCOMPARE(form->Tabs->count(), 4);
    QCOMPARE(form->Tabs->tabText(0), QString::fromUtf8(u8"查询"));
    QCOMPARE(form->Tabs->tabText(1), QString::fromUtf8(u8"浏览器"));
    QCOMPARE(form->Tabs->tabText(2), QString::fromUtf8(u8"保存"));
    QCOMPARE(form->Tabs->tabText(3), QString::fromUtf8(u8"跟踪"));
    QCOMPARE(form->Tabs->currentIndex(), 0);
    // The quick-view panel is hidden, and when shown lies above both browsers.
    QVERIFY(!form->QuickViewPanel->isVisible());
    QCOMPARE(form->QuickViewPanel->geometry(), QRect(2, 2, 697, 385));
    form->QuickViewPanel->show();
    QCOMPARE(form->SearchTab->childAt(10, 60), form->QuickViewPanel->TextBox->viewport());
    QCOMPARE(form->SearchTab->childAt(10, 200), form->QuickViewPanel->TextBox->viewport());
    form->QuickViewPanel->CloseButton->click();
    QVERIFY(!form->QuickViewPanel->isVisible());
    // Under the banner the results bar (the find bar hidden), then the page.
    QVERIFY(!form->FindBar->isVisible());
    QCOMPARE(form->ResultsBar->geometry().top(), form->Banner->geometry().bottom() + 1);
    QCOMPARE(form->SearchBrowser->mapTo(form->SearchTab, QPoint(0, 0)).y(),
             form->ResultsBar->geometry().bottom() + 1);
  }

  // The job browser is made when its tab is first shown, filling the tab
  // below the address bar as if it had been there from the start.
  void jobBrowserMadeWhenItsTabShows() {
    TReplayServer server({NoSitesDir()});
    std::unique_ptr<TMainWindow> form = OpenWindow(server);
    QVERIFY(form);
    QVERIFY(form->BrowserTab->JobBrowser == nullptr);
    form->Tabs->setCurrentWidget(form->BrowserTab);
    QVERIFY(form->BrowserTab->JobBrowser != nullptr);
    QCOMPARE(form->BrowserTab->EnsureJobBrowser(), form->BrowserTab->JobBrowser);
    QTRY_VERIFY(form->BrowserTab->JobBrowser->isVisible());
    const int barHeight = form->BrowserTab->AddressBar->parentWidget()->height();
    QCOMPARE(barHeight, 30);
    QTRY_COMPARE(
        form->BrowserTab->JobBrowser->geometry(),
        QRect(0, barHeight, form->BrowserTab->width(), form->BrowserTab->height() - barHeight));
  }

  // Run from the build tree, where no icon theme knows the program, the
  // window shows the icon built into it.
  void builtInIcon() {
    const QStringList themePaths = QIcon::themeSearchPaths();
    const QStringList fallbackPaths = QIcon::fallbackSearchPaths();
    QIcon::setThemeSearchPaths({});
    QIcon::setFallbackSearchPaths({});
    const QIcon icon = ProgramIcon();
    const bool drawn = !icon.pixmap(64, 64).isNull();
    QIcon::setThemeSearchPaths(themePaths);
    QIcon::setFallbackSearchPaths(fallbackPaths);
    QVERIFY(QFile::exists(QStringLiteral(":/korvanta.svg")));
    QVERIFY(drawn);
  }

  void documentBytes_data() {
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("one line") << QByteArray("<html></html>") << QByteArray("<html></html>\r\n");
    QTest::newRow("lone CR, lone LF, CR LF")
        << QByteArray("A\rB\nC\r\nD") << QByteArray("A\r\nB\r\nC\r\nD\r\n");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("final line end") << QByteArray("A\n") << QByteArray("A\r\n");
    QTest::newRow("empty lines") << QByteArray("\n\r\nA\n\n") << QByteArray("\r\n\r\nA\r\n\r\n");
    QTest::newRow("zero byte ends") << QByteArray("A\nB\0C", 5) << QByteArray("A\r\nB\r\n");
    QTest::newRow("UTF-8 bytes unchanged")
        << QByteArray(u8"北京😀\n\x0D") << QByteArray(u8"北京😀\r\n\r\n");
  }

  void documentBytes() {
    QFETCH(QByteArray, html);
    QFETCH(QByteArray, bytes);
    QCOMPARE(QByteArray::fromStdString(
                 TBrowserBridge::DocumentBytes(std::string(html.constData(), html.size()))),
             bytes);
  }
};

QTEST_MAIN(TStartupTest)
#include "startup_test.moc"
