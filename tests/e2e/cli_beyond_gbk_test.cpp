// korvanta-cli with characters GBK lacks, on a 58 whose titles and companies
// hold emoji and CJK Extension B characters (tests/fixtures/emoji-58): the
// page is read, kept searches keep such names apart, and a block word of them
// hides only what holds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JsonReader.h"
#include "Process.h"
#include "ReplayServer.h"
#include "TestFiles.h"

namespace {

// The emoji 58 recording, replayed in place of the usual sites.
const std::string kEmoji58 = std::string(KORVANTA_FIXTURES_DIR) + "/emoji-58";

// A one-page 58 search that each run below extends with its own options.
const std::vector<std::string> kBeijingSales = {"--city", "北京", "--keyword", "销售", "--58", "1"};

// korvanta-cli on the emoji 58 with a data folder of this object's own.
class TEmojiSite {
 public:
  // The replay and the data folder live as long as the object. All runs of one test therefore
  // share the kept searches and block words stored under XDG_DATA_HOME, while each test starts
  // with an empty folder.
  TEmojiSite() : FReplay({kEmoji58}) {}

  TProcessResult Run(std::vector<std::string> args) const {
    args.insert(args.begin(), KORVANTA_CLI_BIN);
    return RunProcess(args, {"http_proxy=" + FReplay.ProxyUrl(), "no_proxy", "NO_PROXY",
                             "XDG_DATA_HOME=" + FData.Path()});
  }

  // Returns the titles of a search of 北京 / 销售 as --format json lists them.
  std::vector<std::string> Titles(std::vector<std::string> more = {}) const {
    // The extra options come after the JSON format, so callers can add --exclude words for one
    // run.
    std::vector<std::string> args = kBeijingSales;
    args.insert(args.end(), {"--format", "json"});
    args.insert(args.end(), more.begin(), more.end());
    const TProcessResult result = Run(args);
    EXPECT_EQ(result.FStatus, 0) << result.FStderr;
    const TJson cards = TJson::Parse(result.FStdout);
    std::vector<std::string> titles;
    for (const TJson& card : cards.Items()) {
      titles.push_back(card["title"].AsString());
    }
    return titles;
  }

 private:
  TReplayServer FReplay;
  TTempDir FData;
};

TEST(CliBeyondGbkTest, PageWithEmojiIsReadWhole) {
  const TEmojiSite site;
  const TProcessResult result = site.Run(
      {"--city", "北京", "--keyword", "销售", "--58", "1", "--format", "json", "--no-history"});
  ASSERT_EQ(result.FStatus, 0) << result.FStderr;
  const TJson cards = TJson::Parse(result.FStdout);
  // All five rows of the recorded page, in page order, including titles whose characters GBK
  // lacks.
  ASSERT_EQ(cards.Items().size(), 5u);
  const std::vector<std::string> titles = {u8"🔥急招销售代表😀", u8"销售经理", u8"销售顾问?",
                                           u8"电话销售?", u8"销售主管🙂"};
  for (std::size_t i = 0; i < titles.size(); ++i) {
    EXPECT_EQ(cards.Items()[i]["title"].AsString(), titles[i]);
  }
  EXPECT_EQ(cards.Items()[1]["company"].AsString(), u8"𠀀𠀁科技有限公司");
  // The CLI prints no unreadable-page warning, so the page was not given up on.
  EXPECT_EQ(result.FStderr.find("could not be read"), std::string::npos) << result.FStderr;
}

TEST(CliBeyondGbkTest, EmojiNamesKeepSearchesApart) {
  const TEmojiSite site;
  // Two names that differ only in one emoji must be kept as two searches, each confirmed on
  // stderr.
  for (const char* name : {u8"😀", u8"🙂"}) {
    std::vector<std::string> args = kBeijingSales;
    args.insert(args.end(), {"--keep", name});
    const TProcessResult keep = site.Run(args);
    EXPECT_EQ(keep.FStatus, 0) << keep.FStderr;
    EXPECT_EQ(keep.FStderr, std::string("korvanta-cli: kept the search as '") + name + "'\n");
  }
  // Forgetting a name never kept exits with 2. Forgetting 😀 must leave 🙂 alone.
  const TProcessResult forget = site.Run({"--forget", u8"🎉"});
  EXPECT_EQ(forget.FStatus, 2);
  EXPECT_EQ(forget.FStderr, u8"korvanta-cli: no search is kept as '🎉'\n");
  ASSERT_EQ(site.Run({"--forget", u8"😀"}).FStatus, 0);

  const TProcessResult kept = site.Run({"--kept", "--format", "json"});
  ASSERT_EQ(kept.FStatus, 0) << kept.FStderr;
  const TJson list = TJson::Parse(kept.FStdout);
  ASSERT_EQ(list.Items().size(), 1u);
  EXPECT_EQ(list.Items()[0]["name"].AsString(), u8"🙂");
  // The kept search reruns and finds the same five cards.
  const TProcessResult run = site.Run({"--run", u8"🙂", "--format", "json"});
  EXPECT_EQ(run.FStatus, 0) << run.FStderr;
  EXPECT_EQ(TJson::Parse(run.FStdout).Items().size(), 5u);
}

TEST(CliBeyondGbkTest, EmojiBlockWordHidesOnlyTitlesHoldingIt) {
  const TEmojiSite site;
  const std::vector<std::string> withoutSmile = {u8"销售经理", u8"销售顾问?", u8"电话销售?",
                                                 u8"销售主管🙂"};
  // --exclude hides 😀 for one run only. --block stores it in the data folder, so later runs
  // without options give the same list.
  EXPECT_EQ(site.Titles({"--exclude", u8"😀"}), withoutSmile);
  ASSERT_EQ(site.Run({"--block", u8"😀"}).FStatus, 0);
  EXPECT_EQ(site.Run({"--blocked"}).FStdout, u8"😀\n");
  EXPECT_EQ(site.Titles(), withoutSmile);
  // The block on 😀 still holds. 销售经理 goes too, because its company holds 𠀁, so an exclude word
  // reaches the company as well as the title.
  EXPECT_EQ(site.Titles({"--exclude", u8"𠀁"}),
            (std::vector<std::string>{u8"销售顾问?", u8"电话销售?", u8"销售主管🙂"}));
}

}  // namespace
