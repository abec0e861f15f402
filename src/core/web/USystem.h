// TSystem: the two keyword encoders and the message box.
#pragma once

#include <functional>
#include <string>

#include "web/UCodePage.h"

class TSystem {
 public:
  // Shows a message text to the user. The front end installs how.
  using THintPresenter = std::function<void(const std::string& text)>;

  // Installs the presenter used by every ShowHint. REQUIRES: called at
  // start-up before any other thread runs; it is read without a lock. Without
  // a presenter ShowHint writes the text in UTF-8 to standard error.
  static void SetHintPresenter(THintPresenter presenter);

  // Shows text through the installed presenter and returns when it is dismissed.
  void ShowHint(const std::string& text);

  // Returns every byte of gbk as "%" and two uppercase hex digits.
  std::string EncodeBytes(const korvanta::TGbkBytes& gbk);

  // Returns text percent-encoded for a query value: space # % * + < > and
  // bytes below 0x20 or from 0x80 are escaped.
  std::string EncodeUtf8Param(const std::string& text);
};
