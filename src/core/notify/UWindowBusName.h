// One window per user: the window program owns a well-known name on the
// session D-Bus (through sd-bus), and a program started while another owns
// it hands that one what it was asked to open, and leaves. Nothing here
// waits on the bus for long but the hand-over itself.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct sd_bus;
struct sd_bus_slot;

// The name the window owns on the session bus.
constexpr const char* kWindowBusName = "io.korvanta.Korvanta";

// How long a start waits for the window owning the name to take it over: a
// window just starting may take a while to read its bus.
constexpr std::chrono::seconds kWindowHandOverLimit{20};

class TWindowBusName {
 public:
  // What Claim came to.
  enum class TClaim {
    Owned,       // this program owns the name: Process serves it
    HandedOver,  // a window owning it took the request over
    NoBus,       // no session bus: this program opens a window of its own
    Failed,      // the bus or the owning window failed; error says why
  };

  TWindowBusName() = default;
  TWindowBusName(const TWindowBusName&) = delete;
  TWindowBusName& operator=(const TWindowBusName&) = delete;
  // Lets the name go.
  ~TWindowBusName();

  // Connects to the session bus and asks for the name. When another program
  // owns it, asks that one to open on kept (UTF-8; "" for none) and to come
  // to the front, waiting up to kWindowHandOverLimit. error (ASCII) says why
  // for Failed.
  TClaim Claim(const std::string& kept, std::string& error);

  // The connection's descriptor, -1 without a name owned, and whether the
  // connection has something to write out (wait for the descriptor to be
  // writable) besides reading.
  int Fd() const;
  bool WantsToWrite() const;

  // Reads and answers what the bus has for this program, without waiting.
  // Returns the kept searches (UTF-8; "" for none) that later starts asked
  // to open, in the order they came.
  std::vector<std::string> Process();

 private:
  sd_bus* FBus = nullptr;
  sd_bus_slot* FObjectSlot = nullptr;
  std::vector<std::string> FOpened;  // asked for, not yet returned by Process
};
