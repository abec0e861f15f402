/*
 * Builds altered copies of the recorded sites under KORVANTA_FIXTURES_DIR/sites and lists those
 * sites for tests. Each copy function copies the whole site folder into a TTempDir and reads its
 * manifest.tsv, whose lines begin with a URL and a tab. CopySiteAnswering rewrites a URL's
 * manifest line, while CopySiteEditing follows that line to the recorded page file and changes its
 * bytes. The lookups build on Sites() and SiteKey, and two of them cache their lists on first
 * call.
 */
#include "SiteFaults.h"

#include <filesystem>
#include <stdexcept>

namespace {

// Every copy source and every path OtherSiteDirs returns is built on this folder.
const std::string kSitesDir = std::string(KORVANTA_FIXTURES_DIR) + "/sites";

}  // namespace

std::string CopySiteAnswering(const TTempDir& dir, const std::string& site, const std::string& url,
                              const std::string& answer) {
  const std::string copy = dir.Path() + "/" + site;
  std::filesystem::copy(kSitesDir + "/" + site, copy, std::filesystem::copy_options::recursive);
  const std::string original = ReadFileBytes(copy + "/manifest.tsv");
  std::string manifest;
  bool replaced = false;
  // Only lines ending in '\n' are visited; each one is rebuilt and appended, so the untouched
  // lines keep their order.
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

std::string CopySiteEditing(const TTempDir& dir, const std::string& site, const std::string& url,
                            const std::string& from, const std::string& to) {
  return CopySiteEditing(dir, site, url, {{from, to}});
}

std::string CopySiteEditing(const TTempDir& dir, const std::string& site, const std::string& url,
                            const std::vector<std::pair<std::string, std::string>>& edits) {
  const std::string copy = dir.Path() + "/" + site;
  std::filesystem::copy(kSitesDir + "/" + site, copy, std::filesystem::copy_options::recursive);
  const std::string manifest = ReadFileBytes(copy + "/manifest.tsv");
  // When no match follows a newline, rfind gives npos and npos + 1 wraps to 0; the line then
  // counts only if the manifest begins with url and a tab.
  const std::size_t line = manifest.rfind("\n" + url + "\t") + 1;
  if (line == 0 && manifest.rfind(url + "\t", 0) != 0) {
    throw std::runtime_error("not recorded: " + url);
  }
  // The fields after the URL: status, content type, body file.
  std::size_t field = line + url.size() + 1;
  // Skips the status and content type fields, leaving field at the body file name.
  for (int skip = 0; skip < 2; ++skip) field = manifest.find('\t', field) + 1;
  const std::string file =
      copy + "/" + manifest.substr(field, manifest.find_first_of("\t\n", field) - field);
  std::string page = ReadFileBytes(file);
  for (const auto& [from, to] : edits) {
    if (page.find(from) == std::string::npos) throw std::runtime_error(file + " lacks " + from);
    // The search resumes past the inserted text, so a to that contains from is not replaced again:
    // from "a" and to "aa" turn "a" into "aa", and the next search starts at 2.
    for (std::size_t at = page.find(from); at != std::string::npos;
         at = page.find(from, at + to.size())) {
      page.replace(at, from.size(), to);
    }
  }
  if (!WriteFileBytes(file, page)) throw std::runtime_error("cannot write " + file);
  return copy;
}

std::vector<std::string> OtherSiteDirs(const std::string& site) {
  std::vector<std::string> dirs;
  for (const std::string& folder : SiteFolders()) {
    if (folder != site) dirs.push_back(kSitesDir + "/" + folder);
  }
  return dirs;
}

const TJobSite& SiteOfFolder(const std::string& folder) {
  for (const TJobSite& site : Sites()) {
    if (SiteKey(site) == folder) return site;
  }
  throw std::invalid_argument("no site is recorded in " + folder);
}

// Built once on first call from Sites() and then shared by every caller; RecordedSites does the
// same.
const std::vector<std::string>& SiteFolders() {
  static const std::vector<std::string> kFolders = [] {
    std::vector<std::string> folders;
    for (const TJobSite& site : Sites()) folders.push_back(SiteKey(site));
    return folders;
  }();
  return kFolders;
}

const std::vector<std::pair<std::string, std::string>>& RecordedSites() {
  static const std::vector<std::pair<std::string, std::string>> kSites = [] {
    std::vector<std::pair<std::string, std::string>> sites;
    for (const TJobSite& site : Sites()) {
      sites.emplace_back(SiteKey(site), site.FSiteName);
    }
    return sites;
  }();
  return kSites;
}
