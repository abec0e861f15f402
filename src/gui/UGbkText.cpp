/*
 * Converts between GBK byte strings and Qt text by way of UTF-16. The 16-bit code units pass
 * straight between std::u16string and QString, with no second conversion.
 */
#include "UGbkText.h"

#include "web/UCodePage.h"

using korvanta::GbkToUtf16;
using korvanta::Utf16ToGbk;

QString FromGbk(const std::string& gbk) {
  const std::u16string text = GbkToUtf16(gbk);
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::string ToGbk(const QString& text) {
  return Utf16ToGbk(std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                                   static_cast<std::size_t>(text.size())));
}
