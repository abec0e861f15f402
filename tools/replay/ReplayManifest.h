// The recorded pages korvanta-replay serves: every manifest.tsv under the
// given folders, one entry per line:
//   URL <TAB> STATUS <TAB> CONTENT-TYPE <TAB> BODY [<TAB> EXTRA-HEADER]...
// In the URL and the extra headers any byte may be written as \xHH.
#pragma once

#include <map>
#include <string>
#include <vector>

// How a recorded entry answers. Everything but kNormal is a hostile server.
enum class TReplayFault {
  kNormal,   // the status, headers and body, then close
  kNever,    // read the request, never answer
  kStall,    // headers announcing a body, then nothing
  kTrickle,  // headers, then one body byte every 2 s without end
  kEndless,  // headers, then an endless body as fast as the client takes it
  kReset,    // headers and part of a body, then a TCP reset
  kClose,    // close without sending a byte
};

struct TReplayEntry {
  int FStatus = 200;
  std::string FContentType;
  std::string FBody;  // kNormal only
  TReplayFault FFault = TReplayFault::kNormal;
  std::vector<std::string> FExtraHeaders;  // "Name: value", unescaped
  std::string FOrigin;                     // "file:line", for messages
};

// Recorded entries by their exact URL bytes.
using TReplayTable = std::map<std::string, TReplayEntry>;

// Returns text with every \xHH (two hex digits, either case) replaced by that
// byte; any other backslash stays as it is.
std::string UnescapeBytes(const std::string& text);

// Parses one manifest's text into table; bodies are read relative to folder.
// Returns false with a message naming origin and the line on the first bad
// line, unreadable body file or URL already in table.
bool ParseManifest(const std::string& text, const std::string& folder, const std::string& origin,
                   TReplayTable& table, std::string& error);

// Loads every file named manifest.tsv under each of dirs (recursively, in
// path order within a folder, folders in the order given). Returns false with
// a message when a folder is missing or a manifest is bad.
bool LoadManifests(const std::vector<std::string>& dirs, TReplayTable& table, std::string& error);
