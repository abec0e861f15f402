/*
 * Keeps one window per user on the session bus. Claim connects and serves the Open method at kPath
 * before it requests kWindowBusName, then either keeps the connection (Owned) or, when the name is
 * taken, calls Open on the owner with kept and closes again. While the name is owned, the caller
 * polls Fd, adding POLLOUT when WantsToWrite, and calls Process. Process dispatches queued calls
 * to OnOpen, which appends each kept search to FOpened for Process to hand back.
 */
#include "notify/UWindowBusName.h"

#include <poll.h>
#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

constexpr const char* kPath = "/io/korvanta/Korvanta";
constexpr const char* kInterface = "io.korvanta.Korvanta.Window";
// The bus daemon answers at once; a call to it that takes longer failed.
constexpr std::chrono::seconds kBusCallLimit{2};

// sd-bus takes timeouts as microseconds in a uint64_t, so kBusCallLimit of 2 s becomes 2000000.
std::uint64_t Microseconds(std::chrono::seconds limit) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(limit).count());
}

// Open(s kept): brings the window to the front, opening kept unless empty.
int OnOpen(sd_bus_message* message, void* opened, sd_bus_error*) {
  const char* kept = nullptr;
  const int result = sd_bus_message_read(message, "s", &kept);
  // A negative return makes sd-bus answer the call with an error, and nothing is recorded.
  if (result < 0) return result;
  // opened is the FOpened vector registered with the vtable; the string is copied because kept
  // points into the message.
  static_cast<std::vector<std::string>*>(opened)->push_back(kept);
  return sd_bus_reply_method_return(message, "");
}

const sd_bus_vtable kWindowVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Open", "s", "", &OnOpen, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

}  // namespace

TWindowBusName::~TWindowBusName() {
  sd_bus_slot_unref(FObjectSlot);
  sd_bus_flush_close_unref(FBus);
}

TWindowBusName::TClaim TWindowBusName::Claim(const std::string& kept, std::string& error) {
  if (sd_bus_open_user(&FBus) < 0) {
    FBus = nullptr;
    return TClaim::NoBus;
  }
  sd_bus_set_method_call_timeout(FBus, Microseconds(kBusCallLimit));
  // Served before the name is owned, so that no call can come before it is.
  int result =
      sd_bus_add_object_vtable(FBus, &FObjectSlot, kPath, kInterface, kWindowVtable, &FOpened);
  // Flags 0 means no queueing and no replacing, so a name someone else owns fails at once with
  // -EEXIST instead of waiting.
  if (result >= 0) result = sd_bus_request_name(FBus, kWindowBusName, 0);
  if (result >= 0) return TClaim::Owned;

  TClaim claim = TClaim::Failed;
  if (result == -EEXIST) {
    sd_bus_error callError = SD_BUS_ERROR_NULL;
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    result = sd_bus_message_new_method_call(FBus, &call, kWindowBusName, kPath, kInterface, "Open");
    if (result >= 0) result = sd_bus_message_append(call, "s", kept.c_str());
    if (result >= 0) {
      // This call overrides the per-connection default set above with kWindowHandOverLimit.
      result = sd_bus_call(FBus, call, Microseconds(kWindowHandOverLimit), &callError, &reply);
    }
    if (result >= 0) {
      claim = TClaim::HandedOver;
    } else if (sd_bus_error_is_set(&callError)) {
      error = std::string("the open Korvanta window did not take the start over: ") +
              callError.name +
              (callError.message != nullptr ? std::string(": ") + callError.message : "");
    } else {
      error = std::string("the open Korvanta window did not take the start over: ") +
              std::strerror(-result);
    }
    sd_bus_error_free(&callError);
    sd_bus_message_unref(call);
    sd_bus_message_unref(reply);
  } else {
    error = std::string("the session bus refused the name ") + kWindowBusName + ": " +
            std::strerror(-result);
  }
  // Every outcome but Owned drops the object and the connection, so afterwards Fd returns -1 and
  // Process does nothing.
  FObjectSlot = sd_bus_slot_unref(FObjectSlot);
  FBus = sd_bus_flush_close_unref(FBus);
  return claim;
}

int TWindowBusName::Fd() const {
  return FBus != nullptr ? sd_bus_get_fd(FBus) : -1;
}

bool TWindowBusName::WantsToWrite() const {
  return FBus != nullptr && (sd_bus_get_events(FBus) & POLLOUT) != 0;
}

std::vector<std::string> TWindowBusName::Process() {
  while (FBus != nullptr) {
    const int result = sd_bus_process(FBus, nullptr);
    // 0 means nothing more is queued; a positive result means one item was handled and more may
    // follow, so the loop runs again.
    if (result == 0) break;
    if (result < 0) {
      // The bus is gone: the name with it.
      FObjectSlot = sd_bus_slot_unref(FObjectSlot);
      FBus = sd_bus_flush_close_unref(FBus);
    }
  }
  // Returns what OnOpen gathered since the last Process, even if the bus closed meanwhile, and
  // leaves FOpened empty.
  return std::exchange(FOpened, {});
}
