// Outside bytes as a picture: the check must never crash, hang, allocate
// without bound or read past them, and a refusal always says why.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "runtime/core/PictureCheck.h"

using namespace savepane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the bytes, so the sanitizer sees any read beyond them.
  const std::vector<std::uint8_t> bytes(data, data + size);
  const auto fault = pictureFault(bytes);
  if (fault && fault->empty()) std::abort();
  return 0;
}
