// A desktop of a test's own for desktop notifications: an X server (Xvfb), a
// private D-Bus session bus (dbus-daemon) and a real notification service on
// it (dunst), all stopped when the object goes out of scope. The service
// reads the body's markup and drops its tags (dunst's "strip"), so that what
// it shows is exactly the text a user reads.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "JsonReader.h"
#include "TestFiles.h"

class TNotificationDesk {
 public:
  // How long the service shows a notice that leaves its expiry to it.
  static constexpr std::chrono::seconds kServiceTimeout{2};

  // Starts the bus and, when withService, the notification service, and waits
  // until the service owns its name. Throws std::runtime_error when a part
  // does not come up within 10 seconds.
  explicit TNotificationDesk(bool withService = true);
  TNotificationDesk(const TNotificationDesk&) = delete;
  TNotificationDesk& operator=(const TNotificationDesk&) = delete;
  ~TNotificationDesk();

  // Returns the bus's address, for DBUS_SESSION_BUS_ADDRESS.
  const std::string& BusAddress() const { return FBusAddress; }

  // Starts, on a desk made without a service, one that owns the service's
  // name and never answers a call. Throws std::runtime_error when it does not
  // come up within 10 seconds.
  void StartSilentService();
  // Kills the service (SIGKILL), as a crash would end it.
  void KillService();

  // Returns how many notifications the service shows now.
  int Displayed() const;
  // Waits up to 10 seconds until the service shows count notifications;
  // returns whether it did.
  bool WaitDisplayed(int count) const;
  // Clicks the notification shown on top, the oldest (its default action).
  void ClickTop() const;
  // Closes every notification shown, as the user would.
  void CloseAll() const;
  // Closes every notification shown and returns every one the service has
  // shown, newest first: dunst's history entries ("summary", "body" as
  // received, "message" as shown, "id"...), each value an object with "data".
  std::vector<TJson> Shown() const;

  // Returns the text a user reads in one of Shown()'s entries: its message
  // (summary, a line break, body), which the service keeps as markup without
  // tags, with the markup's entities decoded as its renderer does.
  static std::string ShownText(const TJson& entry);

 private:
  // Stops whatever was started, the service first.
  void Stop();
  // Runs a dunstctl command on this desk's bus and returns what it printed.
  std::string Dunstctl(const std::vector<std::string>& args) const;

  TTempDir FFolder;
  pid_t FXvfb = -1, FBus = -1, FService = -1;
  std::string FDisplay, FBusAddress;
};

// Points this process's session bus at address while it lives.
class TSessionBusAddress {
 public:
  explicit TSessionBusAddress(const std::string& address);
  TSessionBusAddress(const TSessionBusAddress&) = delete;
  TSessionBusAddress& operator=(const TSessionBusAddress&) = delete;
  ~TSessionBusAddress();

 private:
  bool FHadOld = false;
  std::string FOld;
};
