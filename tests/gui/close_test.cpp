// Closing the window ends the program at once, also while searches run: one
// blocked in a fetch that is never answered, one handing over page after page.
// And the end is clean: with a search and a quick view each waiting for a page
// that never comes, the window is destroyed within a second of the close and
// every thread the program started for them has been joined by then.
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
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTest>
#include <QTextStream>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <string>

#include "GuiTestSupport.h"
#include "ReplayServer.h"
#include "SiteFaults.h"
#include "TestFiles.h"
#include "UMainWindow.h"
#include "UQuickViewPanel.h"
#include "UStartup.h"

namespace {

const char kChildArgument[] = "--run-program-and-close";
const char kQuickViewChildArgument[] = "--run-search-and-quick-view-then-close";

// A job page of the recorded 51job, which the hanging site never answers.
const char kHangingJobUrl[] = "http://search.51job.com/job/45100007,c.html";

// Returns the name the kernel gives thread tid of this process.
QByteArray ThreadName(const QString& tid) {
  QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
  return comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
}

// Returns the threads of this process, besides the main thread, that carry
// the main thread's name: the threads the program starts itself take the
// name of the thread that starts them, where Qt, Qt WebEngine and GLib name
// theirs (the software renderer leaves a few unnamed too).
QStringList UnnamedThreads() {
  const QString main = QString::number(::getpid());
  const QByteArray mainName = ThreadName(main);
  QStringList found;
  for (const QString& tid :
       QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (tid != main && ThreadName(tid) == mainName) found << tid;
  }
  return found;
}

// The unnamed threads that ran when the search page had shown, before the
// search and the quick view started.
QStringList gThreadsAtShown;

// Returns how many unnamed threads run now that did not when the page showed.
int ThreadsStartedSinceShown() {
  int count = 0;
  for (const QString& tid : UnnamedThreads()) count += gThreadsAtShown.contains(tid) ? 0 : 1;
  return count;
}

// Prints line on standard output at once.
void Say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

// The child: the program, with two searches started once the search page
// shows, and the window closed on a line from standard input.
int RunChild(int argc, char** argv) {
  return RunKorvanta(argc, argv, [](TMainWindow& form) {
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

// The second child: the program, with a search and a quick view started once
// the search page shows. On a line from standard input it says how many
// threads it started since then run, and closes the window; then it says
// how long after the close the window began to be destroyed, and how long
// after the close RunKorvanta returned, with how many of those threads ran
// then.
int RunQuickViewChild(int argc, char** argv) {
  static QElapsedTimer sinceClose;
  const int result = RunKorvanta(argc, argv, [](TMainWindow& form) {
    QObject::connect(
        form.SearchBrowser, &QWebEngineView::loadFinished, &form,
        [&form] {
          gThreadsAtShown = UnnamedThreads();
          form.SearchBrowser->page()->runJavaScript(
              QString::fromUtf8(u8"document.getElementById('city').value = '北京';"
                                u8"document.getElementById('zhiWeiGJZ').value = 'java';"
                                u8"document.getElementById('chk51job').checked = true;"
                                u8"sendCommand('search');"));
          // The quick view starts once the search has: a new search stops it.
          QObject::connect(
              &form, &TMainWindow::StatusShown, &form,
              [&form] {
                form.QuickViewPanel->ShowCard(TCard{1, u8"前程无忧", kHangingJobUrl,
                                                    u8"北京华信博远", u8"资深Java开发", "12-15"});
              },
              static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
          Say(QStringLiteral("shown"));
        },
        Qt::SingleShotConnection);
    QObject::connect(&form, &QObject::destroyed,
                     [] { Say(QStringLiteral("destroyed %1").arg(sinceClose.elapsed())); });
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &form);
    QObject::connect(input, &QSocketNotifier::activated, &form, [&form, input] {
      input->setEnabled(false);
      Say(QStringLiteral("running %1").arg(ThreadsStartedSinceShown()));
      sinceClose.start();
      form.close();
    });
  });
  // The window and its parts are gone whole only now: the signal comes
  // before a widget's children go.
  Say(QStringLiteral("ended %1 %2").arg(sinceClose.elapsed()).arg(ThreadsStartedSinceShown()));
  return result;
}

// Returns the words of the next line program writes, or none after 10 seconds.
QStringList NextLine(QProcess& program) {
  if (!program.canReadLine() && !QTest::qWaitFor([&] { return program.canReadLine(); }, 10000)) {
    return {};
  }
  return QString::fromUtf8(program.readLine().trimmed()).split(' ');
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

  // With a search and a quick view each waiting for a page that never comes,
  // closing the window stops both, joins every thread the program started
  // for them and destroys the window within a second; the program then
  // returns.
  void closingJoinsEveryThreadAndDestroysTheWindow() {
    TTempDir siteDir;
    WriteHangingSite(siteDir);
    TReplayServer server({siteDir.Path()});

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("http_proxy", QString::fromStdString(server.ProxyUrl()));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), {kQuickViewChildArgument});
    QVERIFY(program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine(), 60000);
    QCOMPARE(NextLine(program), QStringList{"shown"});
    QTRY_COMPARE_WITH_TIMEOUT(
        Requests(server, "http://search.51job.com/jobsearch/search_result.php?"), std::size_t(1),
        30000);
    QTRY_COMPARE_WITH_TIMEOUT(Requests(server, kHangingJobUrl), std::size_t(1), 30000);

    program.write("close\n");
    const QStringList running = NextLine(program);
    QCOMPARE(running.value(0), QStringLiteral("running"));
    // The search's worker and the quick view's read at least.
    QVERIFY2(running.value(1).toInt() >= 2, qPrintable(running.join(' ')));
    const QStringList destroyed = NextLine(program);
    QCOMPARE(destroyed.value(0), QStringLiteral("destroyed"));
    qInfo("close to the window's destruction begun: %s ms", qPrintable(destroyed.value(1)));
    const QStringList ended = NextLine(program);
    QCOMPARE(ended.value(0), QStringLiteral("ended"));
    qInfo("close to window and application destroyed: %s ms", qPrintable(ended.value(1)));
    QVERIFY2(ended.value(1).toInt() < 1000, qPrintable(ended.join(' ')));
    QCOMPARE(ended.value(2), QStringLiteral("0"));
    QVERIFY(program.waitForFinished(5000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
  }
};

int main(int argc, char** argv) {
  if (argc > 1 && qstrcmp(argv[1], kChildArgument) == 0) return RunChild(argc, argv);
  if (argc > 1 && qstrcmp(argv[1], kQuickViewChildArgument) == 0) {
    return RunQuickViewChild(argc, argv);
  }
  QApplication application(argc, argv);
  TCloseTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "close_test.moc"
