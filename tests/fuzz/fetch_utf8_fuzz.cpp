// The UTF-8 decoded fetch (GetPageUtf8) over a fuzzed body, answered by a
// fetcher whose GetPage returns the body: the result is empty or strict
// UTF-8; a body DecodeFetchedUtf8 refuses gives an empty text; a strict UTF-8
// body, four-byte forms included, comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "web/UCodePage.h"
#include "web/UWebSpider.h"

using korvanta::DecodeFetchedUtf8;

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

  FUZZ_CHECK(IsStrictUtf8(result), "not UTF-8: " + Show(result));
  std::string decoded;
  if (!DecodeFetchedUtf8(body, decoded)) FUZZ_CHECK(result.empty(), "a broken form kept text");
  if (IsStrictUtf8(body)) {
    FUZZ_CHECK(result == body, "a UTF-8 body changed: " + Show(result));
  }
  return 0;
}
