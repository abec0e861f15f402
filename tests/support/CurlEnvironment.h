// libcurl's global set-up for test programs, which have no main of their own:
//   static auto* const kCurl = ::testing::AddGlobalTestEnvironment(new TCurlEnvironment);
#pragma once

#include <curl/curl.h>
#include <gtest/gtest.h>

class TCurlEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_OK); }
  void TearDown() override { curl_global_cleanup(); }
};
