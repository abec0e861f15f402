/*
 * Parses JSON text with nlohmann's ordered_json and copies it into a TJson tree. Object members
 * keep their text order as parallel FKeys and FItems vectors. Parse errors are rethrown as
 * std::runtime_error prefixed with "JSON: ". Every accessor throws the same exception type on a
 * kind mismatch or a missing member, so one catch of std::runtime_error covers them all.
 */
#include "JsonReader.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

class TJsonBuilder {
 public:
  // Returns value as a TJson, object members in text order.
  static TJson From(const nlohmann::ordered_json& value) {
    TJson result;
    switch (value.type()) {
      case nlohmann::ordered_json::value_t::boolean:
        result.FKind = TJson::TKind::Bool;
        result.FBool = value.get<bool>();
        break;
      case nlohmann::ordered_json::value_t::number_integer:
      case nlohmann::ordered_json::value_t::number_unsigned:
      // All numbers are stored as double. AsInt later truncates toward zero, so 2.9 gives 2.
      case nlohmann::ordered_json::value_t::number_float:
        result.FKind = TJson::TKind::Number;
        result.FNumber = value.get<double>();
        break;
      case nlohmann::ordered_json::value_t::string:
        result.FKind = TJson::TKind::String;
        result.FString = value.get<std::string>();
        break;
      case nlohmann::ordered_json::value_t::array:
        result.FKind = TJson::TKind::Array;
        for (const auto& item : value) result.FItems.push_back(From(item));
        break;
      case nlohmann::ordered_json::value_t::object:
        result.FKind = TJson::TKind::Object;
        // Keys and values are pushed in step, so index i pairs FKeys[i] with FItems[i].
        for (const auto& [key, item] : value.items()) {
          result.FKeys.push_back(key);
          result.FItems.push_back(From(item));
        }
        break;
      // Null and any other type return the TJson as default-constructed.
      default:
        break;
    }
    return result;
  }
};

TJson TJson::Parse(const std::string& text) {
  try {
    return TJsonBuilder::From(nlohmann::ordered_json::parse(text));
  } catch (const nlohmann::ordered_json::exception& error) {
    throw std::runtime_error(std::string("JSON: ") + error.what());
  }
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
  // Arrays and objects are both allowed. For an object, this returns the member values in key
  // order.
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
  // Linear lookup that returns the first member with that key.
  for (std::size_t i = 0; i < FKeys.size(); ++i) {
    if (FKeys[i] == key) return FItems[i];
  }
  throw std::runtime_error("JSON: no member \"" + key + "\"");
}
