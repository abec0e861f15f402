// Talking to a loopback server byte for byte, for requests no HTTP client
// would send.
#pragma once

#include <string>

// Connects to 127.0.0.1:port, sends request as it is and returns everything
// the server sends until it closes the connection or timeoutSeconds pass.
std::string SendRawRequest(int port, const std::string& request, double timeoutSeconds = 10);
