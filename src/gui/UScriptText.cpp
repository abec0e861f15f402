#include "UScriptText.h"

namespace {

bool NeedsEscape(char16_t c) {
  return c < 0x20 || c == 0x7F || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&' ||
         c == 0x2028 || c == 0x2029;
}

}  // namespace

QString ScriptString(const QString& text) {
  QString literal;
  literal.reserve(text.size() + 2);
  literal += QLatin1Char('"');
  for (QChar c : text) {
    if (NeedsEscape(c.unicode())) {
      literal += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    } else {
      literal += c;
    }
  }
  literal += QLatin1Char('"');
  return literal;
}

QString ScriptArray(const QStringList& texts) {
  QStringList literals;
  for (const QString& text : texts) literals << ScriptString(text);
  return QLatin1Char('[') + literals.join(QLatin1Char(',')) + QLatin1Char(']');
}
