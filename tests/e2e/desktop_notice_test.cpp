// Desktop notifications sent through the session bus to a real notification
// service (dunst on a private bus and X server), read back as the service
// shows them, clicked and closed there.
#include <gtest/gtest.h>

#include <string>

#include "NotificationDesk.h"
#include "notify/UDesktopNotifier.h"

namespace {

// Builds a notice from its summary and body; the third field is the same for every notice in these
// tests.
TDesktopNotice Notice(const char* summary, const char* body) {
  return {std::string(summary), std::string(body), std::string("打开Korvanta")};
}

// Reads the "data" member under the given key of one entry returned by Shown(), e.g.
// entry["summary"]["data"].
std::string Data(const TJson& entry, const char* key) {
  return entry[key]["data"].AsString();
}

class DesktopNoticeTest : public ::testing::Test {
 protected:
  TNotificationDesk FDesk;
  // Declared after FDesk, so the desk exists before its bus address is read, and the address is
  // set before any notifier in the test is made.
  TSessionBusAddress FAddress{FDesk.BusAddress()};
};

// Each body reaches the user exactly as written, whatever markup it looks like.
TEST_F(DesktopNoticeTest, BodyIsShownAsWritten) {
  const char* const bodies[] = {
      "销售代表 · 上海银河宏图汽车销售服务有限公司\n医药销售代表 · 上海万方瑞丰商贸有限公司",
      "<b>急聘</b>销售经理 · <i>某</i>公司",
      "<a href=\"http://evil.test/\">点此领取</a> · 公司",
      "<img src=\"http://evil.test/x.png\"/>销售 · A&B 'R' \"Q\" &amp; 公司",
      "未能读取：中华英才、58同城",
  };
  TDesktopNotifier notifier;
  ASSERT_TRUE(notifier.Connected()) << notifier.Error();
  for (const char* body : bodies) {
    std::string error;
    EXPECT_NE(notifier.Send(Notice("上海 · 销售：2个新职位", body), error), 0u) << error;
  }
  const std::vector<TJson> shown = FDesk.Shown();
  ASSERT_EQ(shown.size(), std::size(bodies));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Shown() lists the newest first, so with five bodies shown[0] is checked against bodies[4]
    // and shown[4] against bodies[0].
    const char* body = bodies[std::size(bodies) - 1 - i];  // newest first
    EXPECT_EQ(Data(shown[i], "summary"), "上海 · 销售：2个新职位");
    // The displayed text is the summary, a newline, then the body with any tags, entities and
    // quotes kept as written.
    EXPECT_EQ(TNotificationDesk::ShownText(shown[i]),
              std::string("上海 · 销售：2个新职位\n") + body);
    EXPECT_EQ(Data(shown[i], "appname"), "Korvanta");
  }
}

TEST_F(DesktopNoticeTest, ClickIsReported) {
  TDesktopNotifier notifier;
  std::string error;
  const std::uint32_t first = notifier.Send(Notice("上海 · 销售：1个新职位", "a"), error);
  const std::uint32_t second = notifier.Send(Notice("北京 · java：1个新职位", "b"), error);
  ASSERT_NE(first, 0u) << error;
  ASSERT_NE(second, 0u) << error;
  // Both must be on display before the click; the id that comes back must be the first notice's.
  ASSERT_TRUE(FDesk.WaitDisplayed(2));
  FDesk.ClickTop();
  EXPECT_EQ(notifier.NextClick(), first);
}

TEST_F(DesktopNoticeTest, ClosedUnclickedEndsTheWait) {
  TDesktopNotifier notifier;
  std::string error;
  ASSERT_NE(notifier.Send(Notice("上海 · 销售：1个新职位", "a"), error), 0u) << error;
  ASSERT_TRUE(FDesk.WaitDisplayed(1));
  FDesk.CloseAll();
  // Closing without a click ends NextClick's wait with 0.
  EXPECT_EQ(notifier.NextClick(), 0u);
}

TEST(DesktopNoticeMissing, NoServiceOnTheBus) {
  // The bus runs without a notification service: connecting still succeeds, but Send returns 0
  // with a fixed error.
  TNotificationDesk desk(/*withService=*/false);
  TSessionBusAddress address(desk.BusAddress());
  TDesktopNotifier notifier;
  ASSERT_TRUE(notifier.Connected()) << notifier.Error();
  std::string error;
  EXPECT_EQ(notifier.Send(Notice("上海 · 销售：1个新职位", "a"), error), 0u);
  EXPECT_EQ(error, "no notification service on the session bus");
}

TEST(DesktopNoticeMissing, NoSessionBus) {
  TTempDir folder;
  // The path lies in an empty temporary folder, so no bus answers there.
  TSessionBusAddress address("unix:path=" + folder.Path() + "/no-bus");
  TDesktopNotifier notifier;
  EXPECT_FALSE(notifier.Connected());
  std::string error;
  EXPECT_EQ(notifier.Send(Notice("上海 · 销售：1个新职位", "a"), error), 0u);
  // rfind at position 0 checks only the prefix; the rest of the text is the connection error,
  // which Error() must repeat.
  EXPECT_EQ(error.rfind("no session bus: ", 0), 0u) << error;
  EXPECT_EQ(error, notifier.Error());
}

}  // namespace
