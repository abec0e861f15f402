// The listening side of korvanta-replay: a loopback socket and the loop that
// hands every accepted connection to a thread of its own.
#pragma once

#include <string>

#include "ReplayConnection.h"
#include "ReplayManifest.h"
#include "RequestLog.h"

// Listens on 127.0.0.1:port (0: a free port the system picks). Returns the
// socket and sets boundPort; or returns -1 with a message in error.
int OpenListener(int port, int& boundPort, std::string& error);

// Accepts connections on listener for ever and serves each on a detached
// thread, numbered 1, 2, ... in the order accepted. table, log and distance
// must outlive the process's threads.
[[noreturn]] void ServeForever(int listener, const TReplayTable& table, TRequestLog& log,
                               const TReplayDistance& distance);
