// TWindowBusService: the open window's side of one window per user. It
// serves the window's bus name (TWindowBusName) on the window's thread, the
// bus's descriptor watched by the event loop, so that reading it never waits:
// a later start of the program brings this window to the front and opens
// here the kept search it was asked for.
#pragma once

#include <QObject>
#include <string>

class QSocketNotifier;
class TMainWindow;
class TWindowBusName;

class TWindowBusService : public QObject {
  Q_OBJECT

 public:
  // REQUIRES: name owns the window's bus name; name and form outlive this.
  TWindowBusService(TWindowBusName& name, TMainWindow& form);

 private:
  // Answers what the bus has and opens what later starts asked for.
  void Serve();
  // Brings the window to the front, opening the kept search kept (UTF-8)
  // unless it is empty.
  void Open(const std::string& kept);

  TWindowBusName& FName;
  TMainWindow& FForm;
  QSocketNotifier* FReadable;
  QSocketNotifier* FWritable;
};
