// Desktop notifications: freedesktop notifications (org.freedesktop.Notifications)
// sent over the session D-Bus through sd-bus, and the user's answer to them.
// Texts are given as the program holds them and always reach the
// notification service as plain text: where the service reads markup in the
// body, the body is escaped so that a job site's text never becomes a link,
// an image or formatting.
#pragma once

#include <chrono>
#include <cstdint>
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

// A connection to the session bus's notification service. Notices sent on it
// can be answered (clicked or closed) only while it stays open: a program that
// wants the click waits for it with WaitForClick before it ends.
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

  // Shows notice with a default action (a click on it). Returns its id, or 0
  // with the reason in error (ASCII): no session bus, no notification service,
  // the service refused it.
  std::uint32_t Send(const TDesktopNotice& notice, std::string& error);

  // Waits until a notice sent on this connection is clicked, every one of
  // them is closed, or limit passes. Returns the id of the notice clicked, or
  // 0. Notices the service cannot click (it offers no actions) are not waited
  // for.
  std::uint32_t WaitForClick(std::chrono::milliseconds limit);

  // What the service answered, written by the bus's signal handlers.
  struct TAnswers {
    std::set<std::uint32_t> FWaiting;  // sent, clickable, neither clicked nor closed
    std::uint32_t FClicked = 0;        // the first of them clicked
  };

 private:
  // Reads the service's capabilities once; false when it cannot be reached.
  bool ReadCapabilities(std::string& error);

  sd_bus* FBus = nullptr;
  sd_bus_slot* FActionSlot = nullptr;
  sd_bus_slot* FClosedSlot = nullptr;
  std::string FError;
  bool FCapabilitiesRead = false;
  bool FBodyMarkup = false;
  bool FActions = false;
  TAnswers FAnswers;
};
