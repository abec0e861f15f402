/*
 * Builds a private desktop for tests. It writes a bus config into its own folder and starts
 * dbus-daemon, taking the bus address from its first output line. Optionally it then starts Xvfb,
 * taking the display number the same way, and starts dunst on both, polling the bus until the
 * notification name has an owner. The remaining methods drive dunst through dunstctl on this bus
 * only. Stop ends the service, Xvfb and the bus in that order. Construction calls Stop before
 * throwing because a constructor that throws runs no destructor.
 */
#include "NotificationDesk.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "Process.h"

namespace {

// Used as the start limit, the dunstctl timeout and the WaitDisplayed limit.
constexpr int kStartSeconds = 10;

// The bus reads no service files, so nothing is started on demand: a desk
// without the service has none, whatever the machine has installed.
constexpr const char* kBusConfig = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=FOLDER</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// The format puts the summary, a line break and the body into the message that ShownText reads.
// The timeout of 2 matches kServiceTimeout.
constexpr const char* kServiceConfig = R"([global]
    markup = strip
    format = "%s\n%b"
    history_length = 100

# The service's own timeout, short: a notice that asks to stay until it is
# clicked or closed must outlive it.
[urgency_normal]
    timeout = 2
)";

// Starts argv with env and returns its pid and the first line it prints; the
// pid is -1 and the line empty when it does not start or print in time.
std::pair<pid_t, std::string> StartAndRead(const std::vector<std::string>& argv,
                                           const std::vector<std::string>& env) {
  // The write end becomes the child's standard output. The parent closes its own copy so that
  // reading sees end of file once the child is gone.
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return {-1, std::string()};
  pid_t pid = StartProcess(argv, env, out[1], -1);
  close(out[1]);
  std::string line = pid < 0 ? std::string() : ReadFirstLine(out[0], kStartSeconds);
  close(out[0]);
  // A process that started but printed nothing in time is stopped, so the caller gets -1 and
  // nothing is left running.
  if (line.empty() && pid >= 0) {
    StopProcess(pid);
    pid = -1;
  }
  return {pid, line};
}

// Only the first occurrence is replaced, and kBusConfig holds FOLDER once.
std::string Replaced(std::string text, const std::string& what, const std::string& by) {
  text.replace(text.find(what), what.size(), by);
  return text;
}

}  // namespace

TNotificationDesk::TNotificationDesk(bool withService) {
  // Stops whatever is already running before throwing, since the destructor will not run.
  auto fail = [this](const std::string& what) {
    Stop();
    throw std::runtime_error(what);
  };
  const std::string busConfig =
      FFolder.Write("bus.conf", Replaced(kBusConfig, "FOLDER", FFolder.Path()));
  // --print-address makes the daemon print its address as its first line, and --nofork keeps the
  // returned pid that of the daemon itself.
  std::tie(FBus, FBusAddress) = StartAndRead(
      {"dbus-daemon", "--config-file=" + busConfig, "--nofork", "--print-address"}, {});
  if (FBus < 0) fail("dbus-daemon did not start");
  // A desk without a service stops here with only the bus running. StartSilentService can add a
  // service later.
  if (!withService) return;

  std::string displayNumber;
  // An X server starting at the same moment may take the display this one
  // chose: it then gives up, and another try chooses again.
  for (int tries = 0; FXvfb < 0 && tries < 3; ++tries) {
    // -displayfd 1 makes Xvfb print the display number it chose on standard output. For example,
    // "1" becomes ":1".
    std::tie(FXvfb, displayNumber) = StartAndRead(
        {"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"}, {});
  }
  if (FXvfb < 0) fail("Xvfb did not start");
  FDisplay = ":" + displayNumber;
  const std::string serviceConfig = FFolder.Write("dunstrc", kServiceConfig);
  // The bare "WAYLAND_DISPLAY" entry removes that variable, so only the X display is offered.
  // Output and errors are inherited.
  FService = StartProcess(
      {"dunst", "-config", serviceConfig},
      {"DISPLAY=" + FDisplay, "DBUS_SESSION_BUS_ADDRESS=" + FBusAddress, "WAYLAND_DISPLAY"}, -1,
      -1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
  for (;;) {
    // Asks the bus whether any connection owns the notification name. The reply holds "boolean
    // true" once dunst has registered, and the check repeats every 50 ms until the deadline.
    const TProcessResult owner = RunProcess(
        {"dbus-send", "--bus=" + FBusAddress, "--print-reply", "--dest=org.freedesktop.DBus", "/",
         "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.Notifications"});
    if (owner.FStdout.find("boolean true") != std::string::npos) break;
    // A dunst that could not be spawned cannot register, so there is no point waiting for the
    // deadline.
    if (FService < 0 || std::chrono::steady_clock::now() > deadline) fail("dunst did not start");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void TNotificationDesk::StartSilentService() {
  std::string ready;
  // The silent service prints a line once it owns the name, and StartAndRead waits for that line.
  std::tie(FService, ready) = StartAndRead({KORVANTA_SILENT_NOTIFICATIONS_BIN},
                                           {"DBUS_SESSION_BUS_ADDRESS=" + FBusAddress});
  if (FService < 0) throw std::runtime_error("korvanta-silent-notifications did not start");
}

void TNotificationDesk::KillService() {
  if (FService < 0) return;
  kill(FService, SIGKILL);
  // Reaping prevents a zombie, and resetting FService to -1 makes Stop skip it later.
  waitpid(FService, nullptr, 0);
  FService = -1;
}

TNotificationDesk::~TNotificationDesk() {
  Stop();
}

void TNotificationDesk::Stop() {
  // Each pid is reset to -1, so calling Stop again, or after KillService, signals nothing twice.
  for (pid_t* pid : {&FService, &FXvfb, &FBus}) {
    if (*pid >= 0) StopProcess(*pid);
    *pid = -1;
  }
}

std::string TNotificationDesk::Dunstctl(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"dunstctl"};
  argv.insert(argv.end(), args.begin(), args.end());
  // dunstctl finds the bus through DBUS_SESSION_BUS_ADDRESS. A non-zero exit throws with its error
  // output.
  const TProcessResult result =
      RunProcess(argv, {"DBUS_SESSION_BUS_ADDRESS=" + FBusAddress}, kStartSeconds);
  if (result.FStatus != 0) throw std::runtime_error("dunstctl failed: " + result.FStderr);
  return result.FStdout;
}

int TNotificationDesk::Displayed() const {
  // stoi stops at the trailing newline, so "2\n" gives 2.
  return std::stoi(Dunstctl({"count", "displayed"}));
}

bool TNotificationDesk::WaitDisplayed(int count) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
  // Polls every 20 ms. A failing dunstctl throws out of the wait rather than returning false.
  while (Displayed() != count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void TNotificationDesk::ClickTop() const {
  Dunstctl({"action", "0"});
}

void TNotificationDesk::CloseAll() const {
  Dunstctl({"close-all"});
}

std::vector<TJson> TNotificationDesk::Shown() const {
  // Closing first puts the notices still displayed into the history, so they are returned too.
  CloseAll();
  const TJson history = TJson::Parse(Dunstctl({"history"}));
  // The history text holds under "data" an array whose first item is the list of entries. at
  // throws when that array is empty.
  return history["data"].Items().at(0).Items();
}

std::string TNotificationDesk::ShownText(const TJson& entry) {
  // Decoding is a single left-to-right pass. For example, "&amp;lt;" becomes "&lt;" and not "<",
  // because the scan resumes after the decoded "&amp;".
  static const std::pair<const char*, char> kEntities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
  const std::string& message = entry["message"]["data"].AsString();
  std::string text;
  for (std::size_t i = 0; i < message.size();) {
    bool decoded = false;
    for (const auto& [entity, c] : kEntities) {
      // compare clamps the length at the end of message, so an entity cut short by the end never
      // matches.
      if (message.compare(i, std::strlen(entity), entity) == 0) {
        text += c;
        i += std::strlen(entity);
        decoded = true;
        break;
      }
    }
    // Any character that starts no entity is copied as it is.
    if (!decoded) text += message[i++];
  }
  return text;
}

TSessionBusAddress::TSessionBusAddress(const std::string& address) {
  // The old value, or its absence, is saved so the destructor can restore exactly that.
  const char* old = getenv("DBUS_SESSION_BUS_ADDRESS");
  FHadOld = old != nullptr;
  if (FHadOld) FOld = old;
  // The environment is process-wide, so every thread and every child started while this object
  // lives sees the new address.
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

TSessionBusAddress::~TSessionBusAddress() {
  if (FHadOld) {
    setenv("DBUS_SESSION_BUS_ADDRESS", FOld.c_str(), 1);
  } else {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
}
