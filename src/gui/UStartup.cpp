#include "UStartup.h"

#include <curl/curl.h>

#include <QApplication>
#include <QMessageBox>
#include <QNetworkProxy>
#include <QStandardPaths>
#include <QUrl>

#include "UCommandLine.h"
#include "UKeptSearchesPart.h"
#include "UMainWindow.h"
#include "UProgramIcon.h"
#include "UResultsSift.h"
#include "USavedListRecovery.h"
#include "USavedListTab.h"
#include "USearchSession.h"
#include "UWindowJobMarks.h"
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

void InstallHintPresenter() {
  TSystem::SetHintPresenter([](const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(u8"提示"), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
  });
}

int RunKorvanta(int argc, char** argv, const std::function<void(TMainWindow& form)>& afterCreate) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  QApplication application(argc, argv);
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
  form.MySearches->Start(KeptSearchToOpen(argc, argv));
  if (afterCreate) afterCreate(form);
  // Going out of scope on return, the window stops its searches and reads,
  // whose fetches end at once, writes what the searches handed over to the
  // jobs store and joins every thread it owns.
  return QApplication::exec();
}
