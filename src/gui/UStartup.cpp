#include "UStartup.h"

#include <curl/curl.h>

#include <QApplication>
#include <QMessageBox>
#include <QNetworkProxy>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

#include "UGbkText.h"
#include "UProgramIcon.h"
#include "UResultsSift.h"
#include "USavedListRecovery.h"
#include "UWindowJobMarks.h"
#include "Unit1.h"
#include "Unit2.h"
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
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(u8"提示"), FromGbk(text),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
  });
}

void RunKorvanta(int argc, char** argv, const std::function<void(TForm2& form)>& afterCreate) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Korvanta"));
  QApplication::setDesktopFileName(QStringLiteral("korvanta"));
  QApplication::setWindowIcon(ProgramIcon());
  InstallHintPresenter();
  UseProxyFromEnvironment();

  TForm2 form;
  TForm1 testWindow;
  form.show();
  TSavedListRecovery recovery(form,
                              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
  recovery.Start();
  form.FJobMarks->Open(DataFolder());
  form.FResultsSift->UseStore([&form](TJobsWriter::TWork work) {
    if (form.FJobMarks) form.FJobMarks->Post(std::move(work));
  });
  if (afterCreate) afterCreate(form);
  const int result = QApplication::exec();
  // What the searches handed over is written before the process ends.
  form.FJobMarks.reset();

  // A search worker may be blocked in a fetch or in a hand-over to this
  // thread; ending the process here, with no destructors, never waits for it.
  std::fflush(nullptr);
  std::_Exit(result);
}
