/*
 * Sends desktop notifications over the session bus and waits for answers. The constructor opens
 * the user bus and matches ActionInvoked, NotificationClosed and the service's owner change, all
 * writing into FAnswers. Send reads capabilities once, calls Notify and, when actions are
 * supported, records the id as waiting. NextClick pumps the bus until a click is queued or nothing
 * waits. After one timed-out call, later sends are refused without asking again.
 */
#include "notify/UDesktopNotifier.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr const char* kAppName = "Korvanta";
// The desktop entry the service may take the icon and the app's name from.
constexpr const char* kDesktopEntry = "korvanta";
// The key of the action a click on the notification invokes.
constexpr const char* kDefaultAction = "default";

// sd-bus reports errors as negative errno values, so the sign is flipped before strerror.
std::string ReasonOf(int negativeErrno) {
  return std::strerror(-negativeErrno);
}

constexpr const char* kUnanswered = "the notification service did not answer within 2 s";
constexpr const char* kNotAsked =
    "not asked: the notification service did not answer a call before";
// Its owner changing means that the notices it shows are gone.
constexpr const char* kOwnerChangeRule =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
    "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
    "arg0='org.freedesktop.Notifications'";

// Returns what a failed call tells, in words a user can act on.
std::string CallFailure(const sd_bus_error& error, int result) {
  if (result == -ETIMEDOUT) return kUnanswered;
  if (sd_bus_error_has_name(&error, SD_BUS_ERROR_SERVICE_UNKNOWN) ||
      sd_bus_error_has_name(&error, SD_BUS_ERROR_NAME_HAS_NO_OWNER)) {
    return "no notification service on the session bus";
  }
  if (sd_bus_error_is_set(&error)) {
    return std::string("the notification service refused it: ") + error.name +
           (error.message != nullptr ? std::string(": ") + error.message : std::string());
  }
  return "the session bus failed: " + ReasonOf(result);
}

// ActionInvoked(id, action key): a click is the default action.
int OnActionInvoked(sd_bus_message* message, void* answers, sd_bus_error*) {
  auto& told = *static_cast<TDesktopNotifier::TAnswers*>(answers);
  std::uint32_t id = 0;
  const char* key = nullptr;
  // Only ids still waited on count, so other applications' notifications and a repeated click are
  // ignored; erasing before queuing lets each id be clicked at most once.
  if (sd_bus_message_read(message, "us", &id, &key) >= 0 && told.FWaiting.count(id) != 0 &&
      std::strcmp(key, kDefaultAction) == 0) {
    told.FWaiting.erase(id);
    told.FClicks.push_back(id);
  }
  return 0;
}

// NotificationClosed(id, reason): expired, dismissed or closed by a call.
int OnNotificationClosed(sd_bus_message* message, void* answers, sd_bus_error*) {
  auto& told = *static_cast<TDesktopNotifier::TAnswers*>(answers);
  std::uint32_t id = 0, reason = 0;
  // Any close reason ends the wait for that id; a click already queued in FClicks stays queued.
  if (sd_bus_message_read(message, "uu", &id, &reason) >= 0) told.FWaiting.erase(id);
  return 0;
}

// NameOwnerChanged(name, old owner, new owner) of the notification service:
// the service that showed the notices left the bus, or was replaced.
int OnServiceOwnerChanged(sd_bus_message* message, void* answers, sd_bus_error*) {
  auto& told = *static_cast<TDesktopNotifier::TAnswers*>(answers);
  const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
  if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) >= 0 &&
      std::strcmp(name, kService) == 0 && *oldOwner != '\0') {
    told.FWaiting.clear();
  }
  return 0;
}

}  // namespace

// For example, "R&D <5>" becomes "R&amp;D &lt;5&gt;"; Send applies this only when the service
// reads body markup, so the text shows as written.
std::string EscapeNoticeMarkup(const std::string& utf8) {
  std::string escaped;
  escaped.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&apos;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

TDesktopNotifier::TDesktopNotifier() {
  int result = sd_bus_open_user(&FBus);
  if (result < 0) {
    FBus = nullptr;
    FError = "no session bus: " + ReasonOf(result);
    return;
  }
  sd_bus_set_method_call_timeout(
      FBus, std::chrono::duration_cast<std::chrono::microseconds>(kNotifierCallLimit).count());
  // The signals are matched before any notice is sent, so that no answer can
  // come before its match.
  if ((result = sd_bus_match_signal(FBus, &FActionSlot, nullptr, kPath, kInterface, "ActionInvoked",
                                    &OnActionInvoked, &FAnswers)) < 0 ||
      (result = sd_bus_match_signal(FBus, &FClosedSlot, nullptr, kPath, kInterface,
                                    "NotificationClosed", &OnNotificationClosed, &FAnswers)) < 0 ||
      (result = sd_bus_add_match(FBus, &FOwnerSlot, kOwnerChangeRule, &OnServiceOwnerChanged,
                                 &FAnswers)) < 0) {
    // Unref of a null slot does nothing, so a partly made registration is torn down whole, and the
    // null FBus makes every Send report FError.
    FError = "the session bus refused to pass on the notifications' answers: " + ReasonOf(result);
    FActionSlot = sd_bus_slot_unref(FActionSlot);
    FClosedSlot = sd_bus_slot_unref(FClosedSlot);
    FOwnerSlot = sd_bus_slot_unref(FOwnerSlot);
    FBus = sd_bus_flush_close_unref(FBus);
  }
}

TDesktopNotifier::~TDesktopNotifier() {
  sd_bus_slot_unref(FActionSlot);
  sd_bus_slot_unref(FClosedSlot);
  sd_bus_slot_unref(FOwnerSlot);
  sd_bus_flush_close_unref(FBus);
}

bool TDesktopNotifier::ReadCapabilities(std::string& error) {
  // A failed read is tried again at the next Send, unless it timed out, which FUnanswered then
  // blocks.
  if (FCapabilitiesRead) return true;
  sd_bus_error callError = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  int result = sd_bus_call_method(FBus, kService, kPath, kInterface, "GetCapabilities", &callError,
                                  &reply, "");
  if (result < 0) {
    error = CallFailure(callError, result);
    FUnanswered = result == -ETIMEDOUT;
    sd_bus_error_free(&callError);
    return false;
  }
  char** capabilities = nullptr;
  result = sd_bus_message_read_strv(reply, &capabilities);
  sd_bus_message_unref(reply);
  if (result < 0) {
    error = "the notification service answered GetCapabilities wrongly: " + ReasonOf(result);
    return false;
  }
  for (char** capability = capabilities; capability != nullptr && *capability != nullptr;
       ++capability) {
    // OR-ing lets either capability appear anywhere in the list; read_strv hands each string and
    // the array to the caller, hence the frees.
    FBodyMarkup = FBodyMarkup || std::strcmp(*capability, "body-markup") == 0;
    FActions = FActions || std::strcmp(*capability, "actions") == 0;
    free(*capability);
  }
  free(capabilities);
  FCapabilitiesRead = true;
  return true;
}

std::uint32_t TDesktopNotifier::Send(const TDesktopNotice& notice, std::string& error) {
  if (FBus == nullptr) {
    error = FError;
    return 0;
  }
  if (FUnanswered) {
    error = kNotAsked;
    return 0;
  }
  if (!ReadCapabilities(error)) return 0;
  // A service without body markup shows the body as it comes.
  const std::string body = FBodyMarkup ? EscapeNoticeMarkup(notice.FBody) : notice.FBody;

  sd_bus_error callError = SD_BUS_ERROR_NULL;
  // In the Notify call below, each count comes before its items: 2 strings form the single action,
  // key then label, and 1 is the desktop-entry hint.
  sd_bus_message* reply = nullptr;
  // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout);
  // 0: shown until the user clicks or closes it.
  int result = sd_bus_call_method(
      FBus, kService, kPath, kInterface, "Notify", &callError, &reply, "susssasa{sv}i", kAppName,
      0u, kDesktopEntry, notice.FSummary.c_str(), body.c_str(), 2, kDefaultAction,
      notice.FActionLabel.c_str(), 1, "desktop-entry", "s", kDesktopEntry, 0);
  if (result < 0) {
    error = CallFailure(callError, result);
    FUnanswered = result == -ETIMEDOUT;
    sd_bus_error_free(&callError);
    return 0;
  }
  std::uint32_t id = 0;
  result = sd_bus_message_read(reply, "u", &id);
  sd_bus_message_unref(reply);
  // An id of 0 is refused too, since 0 is what Send itself returns on failure.
  if (result < 0 || id == 0) {
    error = "the notification service gave no id for it";
    return 0;
  }
  // Without the actions capability no click can come, so the id is not waited on and NextClick
  // does not block for it.
  if (FActions) FAnswers.FWaiting.insert(id);
  return id;
}

std::uint32_t TDesktopNotifier::NextClick() {
  // A positive result from sd_bus_process means something was handled, so the loop checks again;
  // only 0 leads to an unlimited sd_bus_wait, and any bus error ends the wait.
  while (FBus != nullptr && FAnswers.FClicks.empty() && !FAnswers.FWaiting.empty()) {
    const int result = sd_bus_process(FBus, nullptr);
    if (result < 0) break;
    if (result == 0 && sd_bus_wait(FBus, UINT64_MAX) < 0) break;
  }
  // Queued clicks are returned one per call, oldest first.
  if (FAnswers.FClicks.empty()) return 0;
  const std::uint32_t clicked = FAnswers.FClicks.front();
  FAnswers.FClicks.pop_front();
  return clicked;
}
