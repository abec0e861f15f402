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

// Returns the default limits with the connect and low-speed times divided by
// divisor, each at least 1 s; the other limits stay. A divisor below 2
// returns the defaults.
TFetchLimits ScaledFetchLimits(long divisor);

// Returns the limits of a fetcher made without limits of its own: the
// defaults, scaled by ScaledFetchLimits when the environment sets
// KORVANTA_FETCH_TIME_DIVISOR to a whole number from 2 to 100 (tests that wait
// out silent servers do; any other value is not used).
TFetchLimits FetchLimits();
