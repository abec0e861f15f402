// JSON values for tests, read by nlohmann-json and kept as a tree whose
// objects keep their members in text order. Malformed text throws
// std::runtime_error with the reader's message (it names the offset).
#pragma once

#include <string>
#include <vector>

class TJson {
 public:
  enum class TKind { Null, Bool, Number, String, Array, Object };

  // Returns the value of a whole JSON text (surrounding white space allowed).
  static TJson Parse(const std::string& text);

  TKind Kind() const { return FKind; }
  bool IsNull() const { return FKind == TKind::Null; }

  // Each accessor throws std::runtime_error when the value is of another kind.
  bool AsBool() const;
  double AsNumber() const;
  int AsInt() const;
  const std::string& AsString() const;
  const std::vector<TJson>& Items() const;

  // Members of an object, in text order.
  const std::vector<std::string>& Keys() const;
  bool Has(const std::string& key) const;
  // REQUIRES: an object; throws when the key is missing.
  const TJson& operator[](const std::string& key) const;

 private:
  friend class TJsonBuilder;
  void Expect(TKind kind) const;

  TKind FKind = TKind::Null;
  bool FBool = false;
  double FNumber = 0;
  std::string FString;
  std::vector<TJson> FItems;       // array items, or object values
  std::vector<std::string> FKeys;  // object keys, parallel to FItems
};
