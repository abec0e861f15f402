// Closing the window ends the program at once, also while searches run: one
// blocked in a fetch that is never answered, one handing over page after page.
//
// The program cannot be told to start a search from outside, so this test
// runs itself a second time as the program: the child runs the program's own
// start-up (RunKorvanta, which the korvanta binary's main calls) with a hook
// that starts the two searches from the page and closes the window when the
// test says so on its standard input. The recorded 51job answers its city
// page and never a result page; the recorded ChinaHR search for 测试 pages 2
// and 3 in a cycle, so with a huge page count it hands over without end. The
// test waits until both run, tells the child to close, and measures how long
// the process takes to end. Waiting for the blocked search would cost the
// fetcher's 30 s limit; a search that went on using the window as it goes
// away would crash it.
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTest>
#include <QTextStream>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>

#include "GuiTestSupport.h"
#include "ReplayServer.h"
#include "SiteFaults.h"
#include "TestFiles.h"
#include "UMainWindow.h"
#include "UStartup.h"

namespace {

const char kChildArgument[] = "--run-program-and-close";

// The child: the program, with two searches started once the search page
// shows, and the window closed on a line from standard input.
[[noreturn]] void RunChild(int argc, char** argv) {
  RunKorvanta(argc, argv, [](TMainWindow& form) {
    // Once: a cancelled command navigation ends with a loadFinished of its own.
    QObject::connect(
        form.SearchBrowser, &QWebEngineView::loadFinished, &form,
        [&form] {
          std::printf("shown\n");
          std::fflush(stdout);
          form.SearchBrowser->page()->runJavaScript(
              QString::fromUtf8(u8"document.getElementById('city').value = '北京';"
                                u8"document.getElementById('zhiWeiGJZ').value = 'java';"
                                u8"document.getElementById('chk51job').checked = true;"
                                u8"sendCommand('search');"));
          // The second search starts once the first has shown its first page.
          auto* statuses = new int(0);
          QObject::connect(&form, &TMainWindow::StatusShown, &form, [&form, statuses] {
            if (++*statuses != 2) return;
            form.SearchBrowser->page()->runJavaScript(
                QString::fromUtf8(u8"document.getElementById('zhiWeiGJZ').value = '测试';"
                                  u8"document.getElementById('chk51job').checked = false;"
                                  u8"document.getElementById('chkChinahr').checked = true;"
                                  u8"document.getElementById('txtChinahr').value = '999999';"
                                  u8"sendCommand('search');"));
          });
        },
        Qt::SingleShotConnection);
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &form);
    QObject::connect(input, &QSocketNotifier::activated, &form, [&form] { form.close(); });
  });
}

// Writes a replay folder from the recorded 51job site whose entry page is
// answered and whose every other page is never answered.
void WriteHangingSite(const TTempDir& dir) {
  const std::string site = std::string(KORVANTA_FIXTURES_DIR) + "/sites/51job/";
  const std::string entry = SiteOfFolder("51job").FEntryUrl;
  std::string manifest;
  QFile recorded(QString::fromStdString(site + "manifest.tsv"));
  QVERIFY(recorded.open(QIODevice::ReadOnly));
  while (!recorded.atEnd()) {
    const QList<QByteArray> fields = recorded.readLine().trimmed().split('\t');
    if (fields.size() < 4 || fields[0].startsWith('#')) continue;
    const std::string url = fields[0].toStdString();
    const std::string body = fields[3].toStdString();
    if (url == entry) dir.Write(body, ReadFileBytes(site + body));
    manifest += url + "\t200\ttext/html; charset=gbk\t" + (url == entry ? body : "!never") + "\n";
  }
  dir.Write("manifest.tsv", manifest);
}

// Returns how many requests of server's log start with prefix.
std::size_t Requests(const TReplayServer& server, const std::string& prefix) {
  const std::vector<std::string> log = server.RequestLog();
  return static_cast<std::size_t>(std::count_if(
      log.begin(), log.end(), [&](const std::string& url) { return url.rfind(prefix, 0) == 0; }));
}

}  // namespace

class TCloseTest : public QObject {
  Q_OBJECT

 private slots:
  void closingDuringSearchesEndsAtOnce() {
    TTempDir siteDir;
    WriteHangingSite(siteDir);
    TReplayServer server({siteDir.Path(), std::string(KORVANTA_FIXTURES_DIR) + "/sites/chinahr"});

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("http_proxy", QString::fromStdString(server.ProxyUrl()));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer sinceStart;
    sinceStart.start();
    program.start(QCoreApplication::applicationFilePath(), {kChildArgument});
    QVERIFY(program.waitForStarted());

    QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine(), 60000);
    QCOMPARE(program.readLine(), QByteArray("shown\n"));
    qInfo("start-up to search page shown: %lld ms", static_cast<long long>(sinceStart.elapsed()));

    QTRY_COMPARE_WITH_TIMEOUT(
        Requests(server, "http://search.51job.com/jobsearch/search_result.php?"), std::size_t(1),
        30000);
    QTRY_VERIFY_WITH_TIMEOUT(Requests(server, "http://www.chinahr.com/so/") > 20, 30000);

    QElapsedTimer sinceClose;
    sinceClose.start();
    program.write("close\n");
    QVERIFY(program.waitForFinished(5000));
    qInfo("close to process end: %lld ms", static_cast<long long>(sinceClose.elapsed()));
    QVERIFY(sinceClose.elapsed() < 3000);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
  }
};

int main(int argc, char** argv) {
  if (argc > 1 && qstrcmp(argv[1], kChildArgument) == 0) RunChild(argc, argv);
  QApplication application(argc, argv);
  TCloseTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "close_test.moc"
