/*
 * Builds the URL-to-entry table from manifest files. LoadManifests finds every manifest.tsv under
 * each folder and passes its text to ParseManifest. ParseManifest splits each line on TABs, lets
 * ParseEntry check the status, content type, body or fault name and extra headers, then unescapes
 * the URL. One table is shared by all folders and manifests, so a URL recorded twice anywhere is
 * refused, and the first error stops loading.
 */
#include "ReplayManifest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Returns -1 for anything but a hex digit, which is how a malformed escape is recognised.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    // When no TAB remains, tab is npos and substr takes the rest of the line. So "a\tb" gives
    // {"a", "b"}, a line without a TAB gives one field, and a trailing TAB gives a last empty
    // field.
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

bool ParseFault(const std::string& name, TReplayFault& fault) {
  static const std::map<std::string, TReplayFault> kFaults = {
      {"!never", TReplayFault::kNever},     {"!stall", TReplayFault::kStall},
      {"!trickle", TReplayFault::kTrickle}, {"!endless", TReplayFault::kEndless},
      {"!reset", TReplayFault::kReset},     {"!close", TReplayFault::kClose},
  };
  auto found = kFaults.find(name);
  if (found == kFaults.end()) return false;
  fault = found->second;
  return true;
}

// Binary mode keeps body bytes unchanged; an empty file gives an empty string and still counts as
// read.
bool ReadWholeFile(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream out;
  out << in.rdbuf();
  bytes = out.str();
  return !in.bad();
}

// A header field that cannot break the response: a name, a colon, and no
// line break anywhere.
bool IsHeaderLine(const std::string& header) {
  // The first space must come after the colon (find returns npos when there is none), so "X-A: 1"
  // passes while "X A: 1" and ": 1" fail.
  std::size_t colon = header.find(':');
  return colon != std::string::npos && colon > 0 && header.find(' ') > colon &&
         header.find_first_of("\r\n") == std::string::npos;
}

bool ParseEntry(const std::vector<std::string>& fields, const std::string& folder,
                TReplayEntry& entry, std::string& problem) {
  if (fields.size() < 4) {
    problem = "expected URL, STATUS, CONTENT-TYPE and BODY separated by TAB";
    return false;
  }
  const std::string& status = fields[1];
  // Requires exactly three digits with the first from 1 to 5, so 404 passes while 099, 600 and
  // "20" fail; the stoi below then cannot throw.
  if (status.size() != 3 ||
      !std::all_of(status.begin(), status.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      status[0] < '1' || status[0] > '5') {
    problem = "bad STATUS \"" + status + "\"";
    return false;
  }
  entry.FStatus = std::stoi(status);
  entry.FContentType = fields[2];
  if (entry.FContentType.find_first_of("\r\n") != std::string::npos) {
    problem = "bad CONTENT-TYPE";
    return false;
  }
  const std::string& body = fields[3];
  if (!body.empty() && body[0] == '!') {
    if (!ParseFault(body, entry.FFault)) {
      problem = "unknown fault mode \"" + body + "\"";
      return false;
    }
  } else if (body != "-") {
    // An empty BODY field is an error; an empty body must be written "-". Body paths are taken
    // relative to the manifest's folder.
    if (body.empty() || !ReadWholeFile(fs::path(folder) / body, entry.FBody)) {
      problem = "cannot read body file \"" + body + "\"";
      return false;
    }
  }
  for (std::size_t i = 4; i < fields.size(); ++i) {
    // Headers are checked after unescaping, so a \x0D or \x0A that would add a line break is
    // rejected.
    std::string header = UnescapeBytes(fields[i]);
    if (!IsHeaderLine(header)) {
      problem = "bad EXTRA-HEADER \"" + fields[i] + "\"";
      return false;
    }
    entry.FExtraHeaders.push_back(header);
  }
  return true;
}

}  // namespace

std::string UnescapeBytes(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // All four characters of "\xHH" must lie within text. For "a\x2Fb" the escape becomes '/',
    // giving "a/b", while a trailing "\x4" is copied as it stands.
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
        HexValue(text[i + 2]) >= 0 && HexValue(text[i + 3]) >= 0) {
      result += static_cast<char>(HexValue(text[i + 2]) * 16 + HexValue(text[i + 3]));
      i += 3;
    } else {
      result += text[i];
    }
  }
  return result;
}

bool ParseManifest(const std::string& text, const std::string& folder, const std::string& origin,
                   TReplayTable& table, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  // number counts every line, comments and empty ones included, so the "file:line" in errors and
  // FOrigin matches the file. The CR left by CRLF line ends is dropped first.
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::string where = origin + ":" + std::to_string(number);
    std::vector<std::string> fields = SplitTabs(line);
    TReplayEntry entry;
    std::string problem;
    if (!ParseEntry(fields, folder, entry, problem)) {
      error = where + ": " + problem;
      return false;
    }
    const std::string url = UnescapeBytes(fields[0]);
    if (url.empty() || url.find_first_of("\r\n") != std::string::npos) {
      error = where + ": bad URL";
      return false;
    }
    auto earlier = table.find(url);
    if (earlier != table.end()) {
      error = where + ": duplicate URL, first recorded at " + earlier->second.FOrigin;
      return false;
    }
    entry.FOrigin = where;
    table.emplace(url, std::move(entry));
  }
  return true;
}

bool LoadManifests(const std::vector<std::string>& dirs, TReplayTable& table, std::string& error) {
  for (const std::string& dir : dirs) {
    std::error_code failure;
    if (!fs::is_directory(dir, failure)) {
      error = dir + ": not a folder";
      return false;
    }
    std::vector<fs::path> manifests;
    // With the error_code overloads neither the walk nor is_directory throws; the loop stops at
    // the first failure, which is reported below.
    for (fs::recursive_directory_iterator it(dir, failure), end; !failure && it != end;
         it.increment(failure)) {
      if (it->path().filename() == "manifest.tsv" && it->is_regular_file()) {
        manifests.push_back(it->path());
      }
    }
    if (failure) {
      error = dir + ": " + failure.message();
      return false;
    }
    // Sorting makes the loading order, and so which file a duplicate error names first,
    // independent of the directory listing order.
    std::sort(manifests.begin(), manifests.end());
    for (const fs::path& manifest : manifests) {
      std::string text;
      if (!ReadWholeFile(manifest, text)) {
        error = manifest.string() + ": cannot read";
        return false;
      }
      if (!ParseManifest(text, manifest.parent_path().string(), manifest.string(), table, error)) {
        return false;
      }
    }
  }
  return true;
}
