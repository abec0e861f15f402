// The store's times: instants written in UTC, rows of an earlier Korvanta
// (local time without a zone) read in the zone of the program reading them,
// and every time shown in local time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "store/UStoreTime.h"

namespace {

// Sets the process's time zone while it lives.
class TTimeZone {
 public:
  explicit TTimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    if (old != nullptr) FOld = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TTimeZone() {
    if (FOld) {
      ::setenv("TZ", FOld->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  TTimeZone(const TTimeZone&) = delete;
  TTimeZone& operator=(const TTimeZone&) = delete;

 private:
  std::optional<std::string> FOld;
};

TEST(StoreTimeTest, InstantsAndEarlierLocalTimesReadAndShownInLocalTime) {
  // 2026-12-17T01:00:00Z.
  constexpr std::time_t kInstant = 1797469200;
  const struct {
    const char* FZone;
    const char* FStored;
    std::optional<std::time_t> FInstant;
    const char* FShown;  // LocalIsoTimeOf
  } cases[] = {
      {"Asia/Shanghai", "2026-12-17T01:00:00Z", kInstant, "2026-12-17T09:00:00+08:00"},
      {"UTC", "2026-12-17T01:00:00Z", kInstant, "2026-12-17T01:00:00+00:00"},
      {"America/New_York", "2026-12-17T01:00:00Z", kInstant, "2026-12-16T20:00:00-05:00"},
      // An earlier Korvanta's row: the local time of the program that wrote it.
      {"Asia/Shanghai", "2026-12-17T09:00:00", kInstant, "2026-12-17T09:00:00+08:00"},
      {"UTC", "2026-12-17T09:00:00", kInstant + 8 * 3600, "2026-12-17T09:00:00+00:00"},
      // Not a time: never read as one, shown as it is.
      {"UTC", "", std::nullopt, ""},
      {"UTC", "2026-12-17 09:00", std::nullopt, "2026-12-17 09:00"},
      {"UTC", "2026-12-17T09:00:00+08:00", std::nullopt, "2026-12-17T09:00:00+08:00"},
      {"UTC", "2026-13-17T09:00:00Z", std::nullopt, "2026-13-17T09:00:00Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.FZone) + " " + c.FStored);
    const TTimeZone zone(c.FZone);
    EXPECT_EQ(InstantOf(c.FStored), c.FInstant);
    EXPECT_EQ(LocalIsoTimeOf(c.FStored), c.FShown);
  }
  const TTimeZone zone("Asia/Shanghai");
  EXPECT_EQ(LocalTimeOf("2026-12-17T01:00:00Z", "%H:%M"), "09:00");
  // What is written now reads back as now.
  const std::time_t before = std::time(nullptr);
  const std::optional<std::time_t> now = InstantOf(UtcNow());
  ASSERT_TRUE(now.has_value());
  EXPECT_GE(*now, before);
  EXPECT_LE(*now, std::time(nullptr));
}

}  // namespace
