// The limits every page fetch runs under. A server that never answers, stalls
// or sends without end cannot hold a fetch or exhaust memory.
#pragma once

#include <cstddef>

struct TFetchLimits {
  long FConnectTimeoutSeconds = 15;       // connecting, DNS included
  long FLowSpeedBytesPerSecond = 1;       // abort when slower than this...
  long FLowSpeedSeconds = 30;             // ...for this long
  long FTotalSeconds = 0;                 // the whole fetch, redirects included; 0: no limit
  std::size_t FMaxBodyBytes = 32u << 20;  // a larger body fails the fetch (empty text)
  long FMaxRedirects = 10;                // http and https targets only
};
