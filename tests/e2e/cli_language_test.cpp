// korvanta-cli's language: Chinese under a Chinese locale (named by LANG, or
// by LANGUAGE over a UTF-8 locale), English under the C locale that scripts
// keep, LANGUAGE or not; what scripts read is the same under every locale.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Process.h"
#include "TestFiles.h"
#include "store/UJobsStore.h"
#include "store/UKeptSearches.h"
#include "store/UStoreTime.h"

namespace {

// The locale variables of a run; every one not named is removed.
struct TLocale {
  const char* FName;
  std::vector<std::string> FEnv;
  bool FChinese;
};

const TLocale kLocales[] = {
    {"LANG=zh_CN.UTF-8", {"LANG=zh_CN.UTF-8"}, true},
    {"LANGUAGE=zh_CN over C.UTF-8", {"LANG=C.UTF-8", "LANGUAGE=zh_CN"}, true},
    {"LANG=C", {"LANG=C"}, false},
    // gettext leaves LANGUAGE aside under the C locale.
    {"LANGUAGE=zh_CN over C", {"LANG=C", "LANGUAGE=zh_CN"}, false},
};

// A data folder of the test's own with a kept search "C++" that ran just now.
class TLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TStoreOpening opening = OpenJobsStore(Folder());
    ASSERT_TRUE(opening.FStore) << opening.FProblem;
    TKeptSearch search;
    search.FName = "C++";
    search.FRequest.FCity = "北京";
    search.FRequest.FKeyword = "C++";
    KeepSearch(*opening.FStore, search);
    NoteKeptRun(*opening.FStore, "C++", UtcNow());
  }

  std::string Folder() const { return FData.Path() + "/Korvanta"; }

  TProcessResult Run(const TLocale& locale, std::vector<std::string> args,
                     const std::string& dataHome = "") const {
    std::vector<std::string> env = {
        "LC_ALL",
        "LC_MESSAGES",
        "LANGUAGE",
        "LANG",
        "DBUS_SESSION_BUS_ADDRESS",
        "XDG_DATA_HOME=" + (dataHome.empty() ? FData.Path() : dataHome)};
    env.insert(env.end(), locale.FEnv.begin(), locale.FEnv.end());
    args.insert(args.begin(), KORVANTA_CLI_BIN);
    return RunProcess(args, env);
  }

  TTempDir FData;
};

TEST_F(TLanguageTest, MessagesFollowTheLocale) {
  TTempDir broken;
  const std::string brokenStore = broken.Path() + "/Korvanta/jobs.sqlite";
  std::filesystem::create_directory(broken.Path() + "/Korvanta");
  ASSERT_TRUE(WriteFileBytes(brokenStore, std::string(4096, 'x')));
  const struct {
    const char* FName;
    std::vector<std::string> FArgs;
    std::string FDataHome;
    int FStatus;
    bool FStdout;  // the text is the start of standard output, not of standard error
    std::string FChinese, FEnglish;
  } cases[] = {
      {"a bad option",
       {"--bogus"},
       "",
       2,
       false,
       "korvanta-cli: 未知的参数“--bogus”\n请运行“korvanta-cli --help”查看用法。\n",
       "korvanta-cli: unknown argument '--bogus'\nTry 'korvanta-cli --help'.\n"},
      {"the help",
       {"--help"},
       "",
       0,
       true,
       "用法： korvanta-cli --city CITY --keyword KW",
       "Usage: korvanta-cli --city CITY --keyword KW"},
      {"a store that is no store",
       {"--kept"},
       broken.Path(),
       1,
       false,
       "korvanta-cli: 无法读取职位记录文件 " + brokenStore + "（",
       "korvanta-cli: the jobs store " + brokenStore + " cannot be read ("},
      {"a watch line",
       {"--watch"},
       "",
       0,
       false,
       "C++：跳过，上次运行在 ",
       "C++: left out, it ran at "},
      {"a table's headers",
       {"--kept"},
       "",
       0,
       true,
       "名称  城市  关键字  网站  未看过  上次运行\n",
       "Name  City  Keyword  Sites  Unseen  Last run\n"},
  };
  for (const auto& c : cases) {
    for (const TLocale& locale : kLocales) {
      SCOPED_TRACE(std::string(c.FName) + " under " + locale.FName);
      const TProcessResult result = Run(locale, c.FArgs, c.FDataHome);
      EXPECT_EQ(result.FStatus, c.FStatus) << result.FStderr;
      const std::string& text = c.FStdout ? result.FStdout : result.FStderr;
      const std::string& expected = locale.FChinese ? c.FChinese : c.FEnglish;
      EXPECT_EQ(text.substr(0, expected.size()), expected) << text;
    }
  }
}

TEST_F(TLanguageTest, WhatScriptsReadIsTheSameUnderEveryLocale) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--kept", "--format", "json"},
        std::vector<std::string>{"--tracked", "--format", "csv"},
        {"--list-sites"},
        {"--version"}}) {
    const TProcessResult english = Run(kLocales[2], args);
    ASSERT_EQ(english.FStatus, 0) << english.FStderr;
    ASSERT_FALSE(english.FStdout.empty());
    for (const TLocale& locale : kLocales) {
      SCOPED_TRACE(args.front() + " under " + locale.FName);
      const TProcessResult result = Run(locale, args);
      EXPECT_EQ(result.FStatus, 0) << result.FStderr;
      EXPECT_EQ(result.FStdout, english.FStdout);
    }
  }
}

}  // namespace
