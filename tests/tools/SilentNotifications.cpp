// korvanta-silent-notifications: a notification service that never answers.
// It owns org.freedesktop.Notifications on the session bus
// (DBUS_SESSION_BUS_ADDRESS), prints "ready" once it does, and then reads
// nothing from the bus until it is ended, so that every call to it waits
// for an answer that never comes.
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main() {
  sd_bus* bus = nullptr;
  int result = sd_bus_open_user(&bus);
  if (result >= 0) result = sd_bus_request_name(bus, "org.freedesktop.Notifications", 0);
  if (result < 0) {
    std::fprintf(stderr, "korvanta-silent-notifications: %s\n", std::strerror(-result));
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) pause();
}
