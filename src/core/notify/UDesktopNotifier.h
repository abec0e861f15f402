// Desktop notifications: freedesktop notifications (org.freedesktop.Notifications)
// sent over the session D-Bus through sd-bus, and the user's answer to them.
// Texts are given as the program holds them and always reach the
// notification service as plain text: where the service reads markup in the
// body, the body is escaped so that a job site's text never becomes a link,
// an image or formatting.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <set>
#include <string>

struct sd_bus;
struct sd_bus_slot;

// One notification as the user is to read it.
struct TDesktopNotice {
  std::string FSummary;      // the first line, e.g. the kept search and its count
  std::string FBody;         // plain text, lines separated by "\n"
  std::string FActionLabel;  // what a click on the notification does
};

// Returns utf8 with &, <, >, " and ' written as entities, for a notification
// body that the service reads as markup.
std::string EscapeNoticeMarkup(const std::string& utf8);

// How long a call to the notification service may take: a service that does
// not answer by then is taken as one that will not.
constexpr std::chrono::seconds kNotifierCallLimit{2};

// A connection to the session bus's notification service. Notices sent on it
// stay shown until the user clicks or closes them (where the service allows)
// and can be answered only while the connection stays open: a program that
// wants the clicks waits for them with NextClick before it ends.
class TDesktopNotifier {
 public:
  // Connects to the session bus (DBUS_SESSION_BUS_ADDRESS, else the user's
  // bus under XDG_RUNTIME_DIR). Connected() tells whether it could.
  TDesktopNotifier();
  TDesktopNotifier(const TDesktopNotifier&) = delete;
  TDesktopNotifier& operator=(const TDesktopNotifier&) = delete;
  ~TDesktopNotifier();

  // Returns whether the session bus was reached; when not, Error() says why.
  bool Connected() const { return FBus != nullptr; }
  // Returns why the session bus could not be reached (ASCII), or "".
  const std::string& Error() const { return FError; }

  // Shows notice with a default action (a click on it), never expiring.
  // Returns its id, or 0 with the reason in error (ASCII): no session bus, no
  // notification service, the service refused it, or it did not answer within
  // kNotifierCallLimit. A service that did not answer once is not asked again.
  std::uint32_t Send(const TDesktopNotice& notice, std::string& error);

  // Waits until a notice sent on this connection is clicked and returns its
  // id (each click once, in the order they came); returns 0 once no notice is
  // left to click: every one was clicked or closed, the service left the bus,
  // or the bus failed. Notices the service cannot click (it offers no
  // actions) are not waited for.
  std::uint32_t NextClick();

  // What the service answered, written by the bus's signal handlers.
  struct TAnswers {
    std::set<std::uint32_t> FWaiting;   // sent, clickable, neither clicked nor closed
    std::deque<std::uint32_t> FClicks;  // clicked, not yet returned by NextClick
  };

 private:
  // Reads the service's capabilities once; false when it cannot be reached.
  bool ReadCapabilities(std::string& error);

  sd_bus* FBus = nullptr;
  sd_bus_slot* FActionSlot = nullptr;
  sd_bus_slot* FClosedSlot = nullptr;
  sd_bus_slot* FOwnerSlot = nullptr;
  std::string FError;
  bool FUnanswered = false;  // a call timed out: the service is not asked again
  bool FCapabilitiesRead = false;
  bool FBodyMarkup = false;
  bool FActions = false;
  TAnswers FAnswers;
};
