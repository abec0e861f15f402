/*
 * Starts the program. It first settles the window bus name, so a request another process takes
 * over ends here. It then sets up libcurl and a QApplication that gets only Qt's arguments, the Qt
 * Chinese translation, the hint box and the proxy, and shows the main window. Saved-list recovery
 * starts before the jobs store opens, the kept results and searches load next, and the bus service
 * is made only when this process owns the name.
 */
#include "UStartup.h"

#include <curl/curl.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QNetworkProxy>
#include <QStandardPaths>
#include <QTranslator>
#include <QUrl>
#include <iostream>
#include <string>
#include <vector>

#include "UCommandLine.h"
#include "UKeptSearchesPart.h"
#include "UMainWindow.h"
#include "UProgramIcon.h"
#include "UResultsSift.h"
#include "USavedListRecovery.h"
#include "USavedListTab.h"
#include "USearchSession.h"
#include "UWindowBusService.h"
#include "UWindowJobMarks.h"
#include "UWindowPlace.h"
#include "notify/UWindowBusName.h"
#include "store/UDataFolder.h"
#include "web/USystem.h"

void UseProxyFromEnvironment() {
  const QUrl proxy = QUrl::fromUserInput(qEnvironmentVariable("http_proxy"));
  if (!proxy.isValid() || proxy.host().isEmpty()) {
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    return;
  }
  QNetworkProxyFactory::setUseSystemConfiguration(false);
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host(),
                                                   static_cast<quint16>(proxy.port(1080)),
                                                   proxy.userName(), proxy.password()));
}

// The translator is the application's child, so it lives as long as the application. When loading
// or installing fails, it is deleted and a warning is printed, and dialog buttons stay in English.
bool LoadQtChinese() {
  auto* translator = new QTranslator(QCoreApplication::instance());
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    qWarning("%s",
             qUtf8Printable(QString::fromUtf8(u8"在 %1 中找不到 Qt 的中文翻译 "
                                              u8"qtbase_zh_CN.qm（Debian 软件包 "
                                              u8"qt6-translations-l10n），对话框的按钮将显示英文。")
                                .arg(folder)));
    return false;
  }
  return true;
}

void InstallHintPresenter() {
  // PlainText makes the hint's text show literally, never as markup.
  TSystem::SetHintPresenter([](const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(u8"提示"), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
  });
}

int RunKorvanta(int argc, char** argv, const std::function<void(TMainWindow& form)>& afterCreate) {
  const TWindowArguments arguments = ReadWindowArguments(argc, argv);
  TWindowBusName busName;
  std::string busError;
  const TWindowBusName::TClaim claim = busName.Claim(arguments.FKept, busError);
  // HandedOver: another process took the request, so this one exits with 0 before Qt starts.
  // Failed: this window carries on without the bus.
  if (claim == TWindowBusName::TClaim::HandedOver) return 0;
  if (claim == TWindowBusName::TClaim::Failed) {
    std::cerr << "korvanta: " << busError << "; this window opens on its own\n";
  }

  curl_global_init(CURL_GLOBAL_DEFAULT);
  // Qt sees its own arguments only: the kept search's name, whatever it
  // looks like, never reaches it.
  std::vector<char*> qtArgv;
  // qtArgv points into arguments' strings, and QApplication keeps a reference to qtArgc. Both are
  // declared before application, so they outlive it; the trailing null follows the count.
  for (const std::string& argument : arguments.FQtArguments) {
    qtArgv.push_back(const_cast<char*>(argument.c_str()));
  }
  int qtArgc = static_cast<int>(qtArgv.size());
  qtArgv.push_back(nullptr);
  QApplication application(qtArgc, qtArgv.data());
  QApplication::setApplicationName(QStringLiteral("Korvanta"));
  QApplication::setDesktopFileName(QStringLiteral("korvanta"));
  QApplication::setWindowIcon(ProgramIcon());
  LoadQtChinese();
  InstallHintPresenter();
  UseProxyFromEnvironment();

  TMainWindow form;
  form.Place->Restore();
  form.show();
  // Declared after form, recovery is destroyed before the window it watches.
  TSavedListRecovery recovery(*form.SavedTab, *form.StatusLine, form.FBoxes,
                              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
  recovery.Start();
  form.FSession->FJobMarks->Open(DataFolder());
  form.ResultsSift->ReadKept();
  form.MySearches->Start(arguments.FKept);
  if (claim == TWindowBusName::TClaim::Owned) new TWindowBusService(busName, form);
  // afterCreate sees the fully set-up window before the event loop runs.
  if (afterCreate) afterCreate(form);
  // Going out of scope on return, the window stops its searches and reads,
  // whose fetches end at once, writes what the searches handed over to the
  // jobs store and joins every thread it owns.
  return QApplication::exec();
}
