#include "search/USearchForm.h"

#include <cstdint>

#include "text/UIntText.h"
#include "web/UCodePage.h"

namespace {

// Returns true when text holds a byte above 32 (a blank input holds only
// spaces and control bytes).
bool HasVisibleByte(const std::string& text) {
  for (unsigned char c : text) {
    if (c > 32) return true;
  }
  return false;
}

}  // namespace

bool CheckSearchForm(const TSearchForm& form, TSearchRequest& request, std::string& message) {
  static const std::string kNoCity = Gbk(u8"请输入城市名称。");
  static const std::string kNoKeyword = Gbk(u8"请输入职位关键字。");
  static const std::string kNoSite = Gbk(u8"请选择至少一家搜索网站。");
  static const std::string kBadCount[5] = {
      Gbk(u8"请输入正确的前程无忧搜索页数。"), Gbk(u8"请输入正确的中华英才搜索页数。"),
      Gbk(u8"请输入正确的智联招聘搜索页数。"), Gbk(u8"请输入正确的58同城搜索页数。"),
      Gbk(u8"请输入正确的赶集网搜索页数。")};
  std::int32_t* const counts[5] = {&request.FPages51job, &request.FPagesChinahr,
                                   &request.FPagesZhaopin, &request.FPages58, &request.FPagesGanji};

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

  for (std::int32_t* count : counts) *count = 0;
  bool anyTicked = false;
  for (int site = 0; site < 5; ++site) {
    if (!form.FChecked[site]) continue;
    anyTicked = true;
    std::int32_t value = 0;
    if (!StrToInt32(form.FCounts[site], value)) {
      message = kBadCount[site];
      return false;
    }
    *counts[site] = value;
  }
  if (!anyTicked) {
    message = kNoSite;
    return false;
  }
  return true;
}
