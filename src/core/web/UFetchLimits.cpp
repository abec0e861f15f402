/*
 * Builds the limits a fetcher uses by default, shortening the connect and low-speed times when an
 * environment variable names a divisor.
 */
#include "web/UFetchLimits.h"

#include <algorithm>
#include <cstdlib>

TFetchLimits ScaledFetchLimits(long divisor) {
  TFetchLimits limits;
  if (divisor < 2) return limits;
  // Whole-number division can reach zero, so each time is kept at one second or more: with a 15 s
  // default, a divisor of 4 gives 3 s and a divisor of 20 gives 1 s.
  limits.FConnectTimeoutSeconds = std::max(1L, limits.FConnectTimeoutSeconds / divisor);
  limits.FLowSpeedSeconds = std::max(1L, limits.FLowSpeedSeconds / divisor);
  return limits;
}

TFetchLimits FetchLimits() {
  const char* text = std::getenv("KORVANTA_FETCH_TIME_DIVISOR");
  if (text == nullptr) return TFetchLimits();
  char* end = nullptr;
  const long divisor = std::strtol(text, &end, 10);
  // An empty value or text after the digits, such as "4s", is refused.
  if (end == text || *end != '\0' || divisor < 2 || divisor > 100) return TFetchLimits();
  return ScaledFetchLimits(divisor);
}
