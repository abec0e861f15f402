// Names each case of a parameterised test after the case's own FName, so a
// failure says which case it was.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct TCaseName {
  template <typename TCase>
  std::string operator()(const testing::TestParamInfo<TCase>& info) const {
    return std::string(info.param.FName);
  }
};
