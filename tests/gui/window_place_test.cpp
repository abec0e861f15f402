// The window from one start to the next: its size, place, maximised state and
// the width of 我的搜索 come back as the user left them, a damaged file of
// them is moved aside and told, and Qt's own dialogs and buttons (both
// exports' file dialogs, the close question, the help box's OK) read in
// Chinese.
#include <sys/stat.h>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <filesystem>
#include <functional>

#include "GuiTestSupport.h"
#include "ReplayServer.h"
#include "TestFiles.h"
#include "UKeptSearchesPart.h"
#include "UMainWindow.h"
#include "UStartup.h"
#include "UTrackerTab.h"
#include "UWindowPlace.h"
#include "store/UDataFolder.h"

namespace {

QString PlaceFile() {
  return QString::fromStdString(DataFolder()) + QStringLiteral("/window.json");
}

// Starts the window as the program does: its place restored, then shown.
std::unique_ptr<TMainWindow> Start() {
  auto form = std::make_unique<TMainWindow>();
  form->Place->Restore();
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
  return form;
}

// Runs answer on the modal dialog that trigger opens, once it shows; answer
// must close it. Returns false when none opens within 10 seconds.
bool AnswerModal(const std::function<void()>& trigger,
                 const std::function<void(QWidget* dialog)>& answer) {
  bool answered = false;
  QTimer poll;
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || !dialog->isVisible() || answered) return;
    answered = true;
    poll.stop();
    answer(dialog);
  });
  poll.start();
  QTimer::singleShot(10000, &poll, &QTimer::stop);
  trigger();
  return answered;
}

// The texts of dialog's buttons.
QStringList ButtonTexts(QWidget* dialog) {
  QStringList texts;
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    if (button->isVisible()) texts << button->text();
  }
  return texts;
}

// The texts of the Qt file dialog's labels and buttons, in one line.
QString FileDialogTexts(QWidget* dialog) {
  QStringList texts = ButtonTexts(dialog);
  for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
    if (auto* shown = dialog->findChild<QLabel*>(QLatin1String(label))) texts << shown->text();
  }
  return texts.join('|');
}

}  // namespace

class TWindowPlaceTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    PrepareWindowTests();
    // The notice page is asked of a replay that has none.
    FServer = std::make_unique<TReplayServer>(std::vector<std::string>{NoSitesDir()});
    QVERIFY(UseProxy(*FServer));
  }
  void cleanupTestCase() { FServer.reset(); }
  void init() {
    QFile::remove(PlaceFile());
    for (const QString& aside : QDir(QString::fromStdString(DataFolder()))
                                    .entryList({QStringLiteral("window.unreadable-*")})) {
      QFile::remove(QString::fromStdString(DataFolder()) + "/" + aside);
    }
  }

  // Moved, resized and 我的搜索 widened, then maximised: each comes back at
  // the next start, and a maximised window goes back to its own size.
  void placeComesBackAtTheNextStart() {
    std::unique_ptr<TMainWindow> form = Start();
    QVERIFY(form);
    QVERIFY(form->isMaximized());
    form->showNormal();
    const QRect place(130, 70, 1180, 760);
    form->setGeometry(place);
    QTRY_COMPARE(form->geometry(), place);
    form->PageSplitter->setSizes({700, 420});
    QTRY_COMPARE(form->MySearches->width(), 420);
    QVERIFY(form->close());
    form.reset();
    struct stat file {};
    QCOMPARE(stat(QFile::encodeName(PlaceFile()).constData(), &file), 0);
    QCOMPARE(file.st_mode & 0777, 0600u);

    form = Start();
    QVERIFY(form);
    QVERIFY(!form->isMaximized());
    QTRY_COMPARE(form->geometry(), place);
    QTRY_COMPARE(form->MySearches->width(), 420);
    form->showMaximized();
    QTRY_VERIFY(form->isMaximized());
    QVERIFY(form->close());
    form.reset();

    form = Start();
    QVERIFY(form);
    QVERIFY(form->isMaximized());
    QTRY_COMPARE(form->MySearches->width(), 420);
    form->showNormal();
    QTRY_COMPARE(form->geometry(), place);
    QVERIFY(form->close());
  }

  // A file that is not the window's is moved aside with its bytes, the
  // window opens at its default size and the status line says where it went.
  void damagedFileIsMovedAside() {
    const std::string damaged = "{\"geometry\": \"not base64 at all\", ";
    QVERIFY(WriteFileBytes(PlaceFile().toStdString(), damaged));
    std::unique_ptr<TMainWindow> form = Start();
    QVERIFY(form);
    QVERIFY(form->isMaximized());
    QCOMPARE(form->MySearches->width(), TKeptSearchesPart::kStartWidth);
    QVERIFY(!QFile::exists(PlaceFile()));
    const QStringList aside = QDir(QString::fromStdString(DataFolder()))
                                  .entryList({QStringLiteral("window.unreadable-*.json")});
    QCOMPARE(aside.size(), 1);
    const QString asidePath = QString::fromStdString(DataFolder()) + "/" + aside[0];
    QCOMPARE(ReadFileBytes(asidePath.toStdString()), damaged);
    QVERIFY2(form->StatusLine->text().contains(QDir::toNativeSeparators(asidePath)),
             qPrintable(form->StatusLine->text()));
    QVERIFY(form->close());
    QVERIFY(QFile::exists(PlaceFile()));
  }

  void linkInPlace_data() {
    QTest::addColumn<bool>("toAFile");
    QTest::newRow("a link to nothing") << false;
    QTest::newRow("a link to a file") << true;
  }

  // A symbolic link at window.json is never followed: the window opens at
  // its default size and the status line says why; the close replaces,
  // moves and writes through nothing, so the link and what it points to
  // stay as they were.
  void linkInPlace() {
    QFETCH(bool, toAFile);
    QVERIFY(QDir().mkpath(QString::fromStdString(DataFolder())));
    TTempDir elsewhere;
    const std::string target = elsewhere.Path() + "/theirs.json";
    const std::string theirs = "{\"not\": \"the window's\"}";
    if (toAFile) QVERIFY(WriteFileBytes(target, theirs));
    QVERIFY(QFile::link(QString::fromStdString(target), PlaceFile()));

    std::unique_ptr<TMainWindow> form = Start();
    QVERIFY(form);
    QVERIFY(form->isMaximized());
    QVERIFY2(form->StatusLine->text().contains(QDir::toNativeSeparators(PlaceFile())) &&
                 form->StatusLine->text().contains(QString::fromUtf8(u8"符号链接")),
             qPrintable(form->StatusLine->text()));
    form->showNormal();
    form->setGeometry(QRect(100, 60, 1000, 700));
    QVERIFY(form->close());
    form.reset();

    QCOMPARE(QFile::symLinkTarget(PlaceFile()), QString::fromStdString(target));
    if (toAFile) {
      QCOMPARE(ReadFileBytes(target), theirs);
    } else {
      QVERIFY(!QFileInfo::exists(QString::fromStdString(target)));
    }
    QCOMPARE(
        QDir(QString::fromStdString(DataFolder()))
            .entryList({QStringLiteral("window.unreadable-*")}, QDir::AllEntries | QDir::System),
        QStringList());
    std::filesystem::remove(PlaceFile().toStdString());
  }

  // Qt's own dialogs speak Chinese: the saved list's and the tracker's export
  // dialogs, the close question's 是/否, and OK on the help box.
  void qtDialogsReadInChinese() {
    std::unique_ptr<TMainWindow> form = Start();
    QVERIFY(form);
    form->SavedTab->ListBox->setPlainText(QStringLiteral("-- a job --"));
    form->Tabs->setCurrentWidget(form->SavedTab);
    QString saveDialog;
    QVERIFY(AnswerModal([&] { QTest::mouseClick(form->SavedTab->ExportButton, Qt::LeftButton); },
                        [&](QWidget* dialog) {
                          saveDialog = FileDialogTexts(dialog);
                          static_cast<QDialog*>(dialog)->reject();
                        }));
    for (const char* text : {u8"保存", u8"取消", u8"查找范围", u8"文件名"}) {
      QVERIFY2(saveDialog.contains(QString::fromUtf8(text)), qPrintable(saveDialog));
    }

    form->Tabs->setCurrentWidget(form->TrackerTab);
    auto* exportButton = form->TrackerTab->findChild<QPushButton*>();
    QVERIFY(exportButton);
    QString trackerDialog;
    QVERIFY(AnswerModal([&] { QTest::mouseClick(exportButton, Qt::LeftButton); },
                        [&](QWidget* dialog) {
                          trackerDialog = FileDialogTexts(dialog);
                          static_cast<QDialog*>(dialog)->reject();
                        }));
    for (const char* text : {u8"保存", u8"取消", u8"查找范围", u8"文件名"}) {
      QVERIFY2(trackerDialog.contains(QString::fromUtf8(text)), qPrintable(trackerDialog));
    }

    QStringList question;
    QVERIFY(AnswerModal([&] { QVERIFY(!form->close()); },
                        [&](QWidget* dialog) {
                          auto* box = qobject_cast<QMessageBox*>(dialog);
                          question = ButtonTexts(dialog);
                          QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
                        }));
    question.sort();
    QCOMPARE(question, QStringList({QString::fromUtf8(u8"否(&N)"), QString::fromUtf8(u8"是(&Y)")}));

    InstallHintPresenter();
    form->Tabs->setCurrentWidget(form->SearchTab);
    const QString helpLink =
        QStringLiteral("document.querySelector(\"a[onclick=\\\"sendCommand('help');\\\"]\")");
    QTRY_VERIFY_WITH_TIMEOUT(RunScript(form->SearchBrowser, helpLink + " !== null").toBool(),
                             30000);
    QStringList help;
    QVERIFY(AnswerModal(
        [&] {
          QVERIFY(ClickElement(form->SearchBrowser, helpLink));
          // The box opens once the command has come through.
          QTRY_VERIFY_WITH_TIMEOUT(!help.isEmpty(), 10000);
        },
        [&](QWidget* dialog) {
          help = ButtonTexts(dialog);
          static_cast<QMessageBox*>(dialog)->accept();
        }));
    QCOMPARE(help, QStringList{QString::fromUtf8(u8"确定")});
    form->SavedTab->ListBox->clear();
    QVERIFY(form->close());
  }

 private:
  std::unique_ptr<TReplayServer> FServer;
};

QTEST_MAIN(TWindowPlaceTest)
#include "window_place_test.moc"
