// The UTF-8 converted fetch (GetPageUtf8) over a fuzzed body, answered by a
// fetcher whose GetPage returns the body: the result is empty or valid GBK;
// an ASCII body comes back unchanged; a strict UTF-8 body of characters
// below U+10000 converts as the general UTF-8 conversion does; a strict
// UTF-8 body with a four-byte form gives an empty text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "web/UCodePage.h"
#include "web/UWebSpider.h"

using korvanta::DecodeFetchedUtf8;
using korvanta::Utf8ToGbk;

namespace {

class TBodySpider : public TwebSpider {
 public:
  explicit TBodySpider(std::string body) : FBody(std::move(body)) {}
  std::string GetPage(const std::string&, bool) override { return FBody; }

 private:
  std::string FBody;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  const std::string result = TBodySpider(body).GetPageUtf8("http://fuzz.test/");

  FUZZ_CHECK(IsValidGbk(result), "not GBK: " + Show(result));
  std::u16string decoded;
  if (!DecodeFetchedUtf8(body, decoded)) FUZZ_CHECK(result.empty(), "a broken form kept text");

  bool ascii = true;
  for (char c : body) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) FUZZ_CHECK(result == body, "an ASCII body changed: " + Show(result));

  switch (StrictUtf8Kind(body)) {
    case TUtf8Kind::kBmpOnly:
      FUZZ_CHECK(result == Utf8ToGbk(body), "differs from Utf8ToGbk: " + Show(result));
      break;
    case TUtf8Kind::kWithSupplementary:
      FUZZ_CHECK(result.empty(), "a four-byte form kept text: " + Show(result));
      break;
    case TUtf8Kind::kInvalid:
      break;
  }
  return 0;
}
