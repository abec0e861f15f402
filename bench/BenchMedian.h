// The median the benchmarks report of their repeated measurements.
#pragma once

#include <algorithm>
#include <vector>

// Returns the middle value of values (the upper one of an even count); 0
// when there is none.
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}
