// TSystem: the two keyword encoders and the message box.
#pragma once

#include <functional>
#include <string>

class TSystem {
 public:
  // Shows a GBK message text to the user. The front end installs how.
  using THintPresenter = std::function<void(const std::string& gbkText)>;

  // Installs the presenter used by every ShowHint. REQUIRES: called at
  // start-up before any other thread runs; it is read without a lock. Without
  // a presenter ShowHint writes the text in UTF-8 to standard error.
  static void SetHintPresenter(THintPresenter presenter);

  // Shows text through the installed presenter and returns when it is dismissed.
  void ShowHint(const std::string& text);

  // Returns every byte of text as "%" and two uppercase hex digits.
  std::string EncodeBytes(const std::string& text);

  // Returns text (GBK) converted to UTF-8 and percent-encoded for a query value:
  // space # % * + < > and bytes below 0x20 or from 0x80 are escaped.
  std::string EncodeUtf8Param(const std::string& text);
};
