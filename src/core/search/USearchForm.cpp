/*
 * Checks a search form and turns it into a search request, and turns a request back into a form.
 * CheckSearchForm tests the city, then the keyword, then each ticked site's page count, then that
 * some site is ticked, and stops at the first test that fails with its Chinese status message.
 * FormOf rebuilds the form from a request.
 */
#include "search/USearchForm.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "text/UIntText.h"

using korvanta::StrToInt32;

namespace {

// Returns true when text holds a byte above 32 (a blank input holds only
// spaces and control bytes).
bool HasVisibleByte(const std::string& text) {
  // The bytes are read as unsigned, so every byte of a UTF-8 Chinese character (0x80 and above)
  // counts as visible, and a city typed only in Chinese passes.
  for (unsigned char c : text) {
    if (c > 32) return true;
  }
  return false;
}

}  // namespace

bool CheckSearchForm(const TSearchForm& form, TSearchRequest& request, std::string& message) {
  static const std::string kNoCity = u8"请输入城市名称。";
  static const std::string kNoKeyword = u8"请输入职位关键字。";
  static const std::string kNoSite = u8"请选择至少一家搜索网站。";
  static const std::string kBadCountStart = u8"请输入正确的";
  static const std::string kBadCountEnd = u8"搜索页数。";

  if (!HasVisibleByte(form.FCity)) {
    message = kNoCity;
    return false;
  }
  request.FCity = form.FCity;
  if (!HasVisibleByte(form.FKeyword)) {
    message = kNoKeyword;
    return false;
  }
  request.FKeyword = form.FKeyword;

  const auto& sites = Sites();
  // Clearing first gives every unticked site a count of 0 and drops counts left from an earlier
  // request.
  request.FPages.fill(0);
  bool anyTicked = false;
  for (std::size_t i = 0; i < sites.size(); ++i) {
    if (!form.FChecked[i]) continue;
    anyTicked = true;
    std::int32_t value = 0;
    // A count that StrToInt32 rejects names its site, as "请输入正确的" + the site's name + "搜索页数。".
    // Counts of sites before it stay stored.
    if (!StrToInt32(form.FCounts[i], value)) {
      message = kBadCountStart + sites[i].FSiteName + kBadCountEnd;
      return false;
    }
    request.FPages[i] = value;
  }
  if (!anyTicked) {
    message = kNoSite;
    return false;
  }
  return true;
}

TSearchForm FormOf(const TSearchRequest& request) {
  TSearchForm form;
  form.FCity = request.FCity;
  form.FKeyword = request.FKeyword;
  for (std::size_t i = 0; i < kSiteCount; ++i) {
    // Only a count of exactly 0 unticks a site, so a negative count comes back ticked.
    form.FChecked[i] = request.FPages[i] != 0;
    if (form.FChecked[i]) form.FCounts[i] = std::to_string(request.FPages[i]);
  }
  return form;
}
