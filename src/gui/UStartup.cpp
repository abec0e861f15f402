#include "UStartup.h"

#include <curl/curl.h>

#include <QApplication>
#include <QMessageBox>
#include <QNetworkProxy>
#include <QStandardPaths>
#include <QUrl>
#include <iostream>
#include <string>
#include <vector>

#include "UCommandLine.h"
#include "UGbkText.h"
#include "UKeptSearchesPart.h"
#include "UMainWindow.h"
#include "UProgramIcon.h"
#include "UResultsSift.h"
#include "USavedListRecovery.h"
#include "USavedListTab.h"
#include "USearchSession.h"
#include "UWindowBusService.h"
#include "UWindowJobMarks.h"
#include "notify/UWindowBusName.h"
#include "store/UDataFolder.h"
#include "web/UCodePage.h"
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

void InstallHintPresenter() {
  TSystem::SetHintPresenter([](const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(u8"提示"), FromGbk(text),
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
  if (claim == TWindowBusName::TClaim::HandedOver) return 0;
  if (claim == TWindowBusName::TClaim::Failed) {
    std::cerr << "korvanta: " << busError << "; this window opens on its own\n";
  }

  curl_global_init(CURL_GLOBAL_DEFAULT);
  // Qt sees its own arguments only: the kept search's name, whatever it
  // looks like, never reaches it.
  std::vector<char*> qtArgv;
  for (const std::string& argument : arguments.FQtArguments) {
    qtArgv.push_back(const_cast<char*>(argument.c_str()));
  }
  int qtArgc = static_cast<int>(qtArgv.size());
  qtArgv.push_back(nullptr);
  QApplication application(qtArgc, qtArgv.data());
  QApplication::setApplicationName(QStringLiteral("Korvanta"));
  QApplication::setDesktopFileName(QStringLiteral("korvanta"));
  QApplication::setWindowIcon(ProgramIcon());
  InstallHintPresenter();
  UseProxyFromEnvironment();

  TMainWindow form;
  form.show();
  TSavedListRecovery recovery(*form.SavedTab, *form.StatusLine, form.FBoxes,
                              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
  recovery.Start();
  form.FSession->FJobMarks->Open(DataFolder());
  form.ResultsSift->ReadKept();
  form.MySearches->Start(korvanta::Utf8ToGbk(arguments.FKept));
  if (claim == TWindowBusName::TClaim::Owned) new TWindowBusService(busName, form);
  if (afterCreate) afterCreate(form);
  // Going out of scope on return, the window stops its searches and reads,
  // whose fetches end at once, writes what the searches handed over to the
  // jobs store and joins every thread it owns.
  return QApplication::exec();
}
