#include "SiteFaults.h"

#include <filesystem>
#include <stdexcept>

namespace {

const std::string kSitesDir = std::string(KORVANTA_FIXTURES_DIR) + "/sites";

}  // namespace

std::string CopySiteAnswering(const TTempDir& dir, const std::string& site, const std::string& url,
                              const std::string& answer) {
  const std::string copy = dir.Path() + "/" + site;
  std::filesystem::copy(kSitesDir + "/" + site, copy, std::filesystem::copy_options::recursive);
  const std::string original = ReadFileBytes(copy + "/manifest.tsv");
  std::string manifest;
  bool replaced = false;
  for (std::size_t at = 0, end; (end = original.find('\n', at)) != std::string::npos;
       at = end + 1) {
    std::string line = original.substr(at, end - at);
    if (line.rfind(url + "\t", 0) == 0) {
      line = url + "\t" + answer;
      replaced = true;
    }
    manifest += line + "\n";
  }
  if (!replaced) throw std::runtime_error("not recorded: " + url);
  if (!WriteFileBytes(copy + "/manifest.tsv", manifest)) {
    throw std::runtime_error("cannot write " + copy + "/manifest.tsv");
  }
  return copy;
}

std::vector<std::string> OtherSiteDirs(const std::string& site) {
  std::vector<std::string> dirs;
  for (const char* name : {"51job", "chinahr", "zhaopin", "58", "ganji"}) {
    if (name != site) dirs.push_back(kSitesDir + "/" + name);
  }
  return dirs;
}

const std::vector<std::pair<std::string, std::string>>& RecordedSites() {
  static const std::vector<std::pair<std::string, std::string>> kSites = {{"51job", "前程无忧"},
                                                                          {"chinahr", "中华英才"},
                                                                          {"zhaopin", "智联招聘"},
                                                                          {"58", "58同城"},
                                                                          {"ganji", "赶集网"}};
  return kSites;
}
