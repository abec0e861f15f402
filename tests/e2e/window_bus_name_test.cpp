// One window per user over a real session bus (dbus-daemon): the first
// program owns the window's name, a later one hands it the kept search to
// open, whatever its name, and leaves; without a bus each opens its own.
#include <poll.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "NotificationDesk.h"
#include "notify/UWindowBusName.h"

namespace {

using TClaim = TWindowBusName::TClaim;

// Serves owner until it has been asked to open something, for up to 10 s;
// returns what it was asked to open.
std::vector<std::string> ServeUntilAsked(TWindowBusName& owner) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<std::string> opened;
  while (opened.empty() && std::chrono::steady_clock::now() < deadline) {
    pollfd bus = {owner.Fd(), static_cast<short>(POLLIN | (owner.WantsToWrite() ? POLLOUT : 0)), 0};
    poll(&bus, 1, 100);
    opened = owner.Process();
  }
  return opened;
}

TEST(WindowBusNameTest, LaterStartHandsItsKeptSearchOver) {
  TNotificationDesk desk(/*withService=*/false);
  TSessionBusAddress address(desk.BusAddress());
  TWindowBusName owner;
  std::string error;
  ASSERT_EQ(owner.Claim("", error), TClaim::Owned) << error;
  for (const std::string kept :
       {"广州 · java", "--help", "-h", "--version", "-reverse", "--", ""}) {
    SCOPED_TRACE(kept);
    TClaim claim = TClaim::Failed;
    std::string laterError;
    std::thread later([&] { claim = TWindowBusName().Claim(kept, laterError); });
    const std::vector<std::string> opened = ServeUntilAsked(owner);
    later.join();
    EXPECT_EQ(claim, TClaim::HandedOver) << laterError;
    EXPECT_EQ(opened, std::vector<std::string>{kept});
  }
}

TEST(WindowBusNameTest, NameIsFreeOnceItsOwnerEnds) {
  TNotificationDesk desk(/*withService=*/false);
  TSessionBusAddress address(desk.BusAddress());
  std::string error;
  { ASSERT_EQ(TWindowBusName().Claim("", error), TClaim::Owned) << error; }
  EXPECT_EQ(TWindowBusName().Claim("", error), TClaim::Owned) << error;
}

TEST(WindowBusNameTest, NoBusOpensAWindowOfItsOwn) {
  TSessionBusAddress address("unix:path=/nonexistent/bus");
  TWindowBusName name;
  std::string error;
  EXPECT_EQ(name.Claim("广州 · java", error), TClaim::NoBus);
  EXPECT_EQ(name.Fd(), -1);
}

}  // namespace
