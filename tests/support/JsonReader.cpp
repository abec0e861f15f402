#include "JsonReader.h"

#include <cstdlib>
#include <stdexcept>

class TJsonParser {
 public:
  explicit TJsonParser(const std::string& text) : FText(text) {}

  TJson ParseDocument() {
    TJson value = ParseValue();
    SkipSpace();
    if (FPos != FText.size()) Fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(FPos));
  }

  void SkipSpace() {
    while (FPos < FText.size() && (FText[FPos] == ' ' || FText[FPos] == '\t' ||
                                   FText[FPos] == '\n' || FText[FPos] == '\r')) {
      ++FPos;
    }
  }

  bool Consume(char c) {
    SkipSpace();
    if (FPos < FText.size() && FText[FPos] == c) {
      ++FPos;
      return true;
    }
    return false;
  }

  void ExpectChar(char c) {
    if (!Consume(c)) Fail(std::string("expected '") + c + "'");
  }

  bool ConsumeWord(const char* word) {
    std::string w(word);
    if (FText.compare(FPos, w.size(), w) != 0) return false;
    FPos += w.size();
    return true;
  }

  TJson ParseValue() {
    SkipSpace();
    if (FPos >= FText.size()) Fail("unexpected end");
    TJson value;
    char c = FText[FPos];
    if (c == '{') {
      ++FPos;
      value.FKind = TJson::TKind::Object;
      if (Consume('}')) return value;
      do {
        SkipSpace();
        if (FPos >= FText.size() || FText[FPos] != '"') Fail("expected a key");
        value.FKeys.push_back(ParseString());
        ExpectChar(':');
        value.FItems.push_back(ParseValue());
      } while (Consume(','));
      ExpectChar('}');
    } else if (c == '[') {
      ++FPos;
      value.FKind = TJson::TKind::Array;
      if (Consume(']')) return value;
      do {
        value.FItems.push_back(ParseValue());
      } while (Consume(','));
      ExpectChar(']');
    } else if (c == '"') {
      value.FKind = TJson::TKind::String;
      value.FString = ParseString();
    } else if (ConsumeWord("true")) {
      value.FKind = TJson::TKind::Bool;
      value.FBool = true;
    } else if (ConsumeWord("false")) {
      value.FKind = TJson::TKind::Bool;
    } else if (ConsumeWord("null")) {
      value.FKind = TJson::TKind::Null;
    } else {
      const char* begin = FText.c_str() + FPos;
      char* end = nullptr;
      value.FNumber = std::strtod(begin, &end);
      if (end == begin) Fail("unexpected character");
      value.FKind = TJson::TKind::Number;
      FPos += static_cast<std::size_t>(end - begin);
    }
    return value;
  }

  unsigned ParseHex4() {
    if (FPos + 4 > FText.size()) Fail("short \\u escape");
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      char h = FText[FPos++];
      code <<= 4;
      if (h >= '0' && h <= '9') {
        code |= static_cast<unsigned>(h - '0');
      } else if (h >= 'a' && h <= 'f') {
        code |= static_cast<unsigned>(h - 'a' + 10);
      } else if (h >= 'A' && h <= 'F') {
        code |= static_cast<unsigned>(h - 'A' + 10);
      } else {
        Fail("bad \\u escape");
      }
    }
    return code;
  }

  static void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // REQUIRES: FText[FPos] is the opening quote.
  std::string ParseString() {
    ++FPos;
    std::string out;
    while (true) {
      if (FPos >= FText.size()) Fail("unterminated string");
      char c = FText[FPos++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (FPos >= FText.size()) Fail("unterminated escape");
      char e = FText[FPos++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned code = ParseHex4();
          if (code >= 0xD800 && code < 0xDC00 && FText.compare(FPos, 2, "\\u") == 0) {
            FPos += 2;
            unsigned low = ParseHex4();
            if (low < 0xDC00 || low > 0xDFFF) Fail("bad surrogate pair");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(out, code);
          break;
        }
        default:
          Fail("bad escape");
      }
    }
  }

  const std::string& FText;
  std::size_t FPos = 0;
};

TJson TJson::Parse(const std::string& text) {
  return TJsonParser(text).ParseDocument();
}

void TJson::Expect(TKind kind) const {
  if (FKind != kind) throw std::runtime_error("JSON: value of another kind");
}

bool TJson::AsBool() const {
  Expect(TKind::Bool);
  return FBool;
}

double TJson::AsNumber() const {
  Expect(TKind::Number);
  return FNumber;
}

int TJson::AsInt() const {
  return static_cast<int>(AsNumber());
}

const std::string& TJson::AsString() const {
  Expect(TKind::String);
  return FString;
}

const std::vector<TJson>& TJson::Items() const {
  if (FKind != TKind::Array) Expect(TKind::Object);
  return FItems;
}

const std::vector<std::string>& TJson::Keys() const {
  Expect(TKind::Object);
  return FKeys;
}

bool TJson::Has(const std::string& key) const {
  Expect(TKind::Object);
  for (const std::string& k : FKeys) {
    if (k == key) return true;
  }
  return false;
}

const TJson& TJson::operator[](const std::string& key) const {
  Expect(TKind::Object);
  for (std::size_t i = 0; i < FKeys.size(); ++i) {
    if (FKeys[i] == key) return FItems[i];
  }
  throw std::runtime_error("JSON: no member \"" + key + "\"");
}
