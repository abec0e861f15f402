#include "UByteSearch.h"

#include <string.h>

namespace {

// Below this length memmem's set-up costs more than its skips save.
constexpr std::size_t kSkippingLength = 8;

}  // namespace

std::size_t FindBytes(const std::string& text, const std::string& part, std::size_t from) {
  if (part.size() < kSkippingLength || from > text.size()) return text.find(part, from);
  const void* at = memmem(text.data() + from, text.size() - from, part.data(), part.size());
  return at == nullptr ? std::string::npos : static_cast<const char*>(at) - text.data();
}
