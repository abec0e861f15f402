#include "UWindowBusService.h"

#include <QSocketNotifier>

#include "UKeptSearchesPart.h"
#include "UMainWindow.h"
#include "notify/UWindowBusName.h"

TWindowBusService::TWindowBusService(TWindowBusName& name, TMainWindow& form)
    : QObject(&form),
      FName(name),
      FForm(form),
      FReadable(new QSocketNotifier(name.Fd(), QSocketNotifier::Read, this)),
      FWritable(new QSocketNotifier(name.Fd(), QSocketNotifier::Write, this)) {
  connect(FReadable, &QSocketNotifier::activated, this, &TWindowBusService::Serve);
  connect(FWritable, &QSocketNotifier::activated, this, &TWindowBusService::Serve);
  // What came before the loop started is read at its first turn.
  Serve();
}

void TWindowBusService::Serve() {
  for (const std::string& kept : FName.Process()) Open(kept);
  if (FName.Fd() < 0) {
    // The bus went away and the name with it: a later start opens a window
    // of its own, as without a bus.
    FReadable->setEnabled(false);
    FWritable->setEnabled(false);
    return;
  }
  FWritable->setEnabled(FName.WantsToWrite());
}

void TWindowBusService::Open(const std::string& kept) {
  FForm.setWindowState((FForm.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  FForm.show();
  FForm.raise();
  FForm.activateWindow();
  if (!kept.empty()) FForm.MySearches->OpenKept(kept);
}
