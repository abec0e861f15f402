// Serving one client connection of korvanta-replay: read one request, log
// its URL, answer it from the recorded table (or act out a fault), close.
#pragma once

#include <string>

#include "ReplayManifest.h"
#include "RequestLog.h"

// The body bytes that the "!reset" fault sends before it resets the connection.
extern const char kResetBodyPart[];

// Serves the single request on socket and closes it. Never throws; a client
// that disconnects at any point only ends the service early.
void ServeConnection(int socket, const TReplayTable& table, TRequestLog& log);
