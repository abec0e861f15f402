#include "search/USites.h"

#include "search/USiteRuns.h"
#include "web/UCodePage.h"

using korvanta::Gbk;

const std::array<TJobSite, kSiteCount>& Sites() {
  static const std::array<TJobSite, kSiteCount> kSites = {{
      {"51job", Gbk(u8"前程无忧"), "--51job", TFetchMode::Raw, "class=\"s_txt_jobs\"",
       &TSearchRequest::FPages51job, &Run51job},
      {"Chinahr", Gbk(u8"中华英才"), "--chinahr", TFetchMode::Utf8, "class=\"nowjobbox-left\"",
       &TSearchRequest::FPagesChinahr, &RunChinahr},
      {"Zhaopin", Gbk(u8"智联招聘"), "--zhaopin", TFetchMode::Utf8, "class=\"terminalpage-left\"",
       &TSearchRequest::FPagesZhaopin, &RunZhaopin},
      {"58", Gbk(u8"58同城"), "--58", TFetchMode::Utf8, "class=\"posCont\"",
       &TSearchRequest::FPages58, &Run58},
      {"Ganji", Gbk(u8"赶集网"), "--ganji", TFetchMode::Utf8, "class=\"d-c-left\"",
       &TSearchRequest::FPagesGanji, &RunGanji},
  }};
  return kSites;
}

const TJobSite* FindSite(const std::string& siteName) {
  for (const TJobSite& site : Sites()) {
    if (site.FSiteName == siteName) return &site;
  }
  return nullptr;
}
