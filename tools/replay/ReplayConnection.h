// Serving one client connection of korvanta-replay: read its requests one
// after another, log each URL, answer it from the recorded table (or act out
// a fault), and keep the connection open for the next request unless the
// client asked to close it or the answer ends it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ReplayManifest.h"
#include "RequestLog.h"

// The body bytes that the "!reset" fault sends before it resets the connection.
extern const char kResetBodyPart[];

// How far away the recorded sites seem: waits that stand for the network.
struct TReplayDistance {
  int FAnswerMs = 0;   // before every answer
  int FConnectMs = 0;  // once per new connection, before its first answer
  // Hosts (a name and every name ending in "." + it) whose answers wait
  // this long instead of FAnswerMs; the first matching entry counts.
  std::vector<std::pair<std::string, int>> FHostAnswerMs;
};

// Serves the requests on socket, the connection-th one accepted, and closes
// it. Never throws; a client that disconnects at any point only ends the
// service early.
void ServeConnection(int socket, long connection, const TReplayTable& table, TRequestLog& log,
                     const TReplayDistance& distance);
