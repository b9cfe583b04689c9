// Outside bytes behind an executable: the locator and the bag decoder must
// never crash, hang or allocate without bound, and whatever decodes must
// encode, decode and encode again to the same bytes (the very bytes it came
// from, when its length keeps to the 4-byte grid).
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "payload/PayloadReader.h"
#include "runtime/core/PropertyBagContents.h"

using namespace savepane;

// The file walk reads a file by name. A memory file's name under /proc
// serves, and leaves nothing behind however the run ends.
static const std::string& scratchFile() {
  static const std::string path = [] {
    const int fd = ::memfd_create("savepane-fuzz", MFD_CLOEXEC);
    return fd < 0 ? std::string() : "/proc/self/fd/" + std::to_string(fd);
  }();
  return path;
}

static void exercise(std::span<const std::uint8_t> payload) {
  PropertyBagContents bag;
  if (!bag.load(payload)) {
    if (!bag.empty()) std::abort();
    return;
  }
  for (const auto& e : bag.entries()) {
    (void)bag.read(e.name).toNumber();
    (void)bag.read(e.name).toText();
    (void)e.value.toNumberText();
    (void)e.value.typeName();
    if (const auto* f = e.value.fontValue()) (void)f->faceName();
  }
  (void)bag.readText("Caption");
  // Compared as bytes: a NaN single never equals itself, and a stated length
  // off the 4-byte grid comes back padded, yet both re-encode to the same bytes.
  const auto bytes = bag.encode();
  // Whatever the bag holds, known kinds or not, it comes back byte for byte
  // as long as its stated length keeps to the 4-byte grid.
  const std::uint32_t total = payload[4] | (payload[5] << 8) | (payload[6] << 16) | (static_cast<std::uint32_t>(payload[7]) << 24);
  if (total % 4 == 0 && !std::equal(bytes.begin(), bytes.end(), payload.begin(), payload.begin() + total)) std::abort();
  PropertyBagContents again;
  if (!again.load(bytes) || again.entries().size() != bag.entries().size() || again.encode() != bytes) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  // The bytes as bag contents directly, and as a whole image with a trailer.
  exercise(input);
  if (auto located = locatePayload(input)) exercise(located->bytes);

  const std::string& path = scratchFile();
  if (FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    const auto bytes = PayloadReader::read(path);
    const auto located = locatePayload(input);
    // The file walk and the in-memory walk must agree.
    if (bytes != (located ? located->bytes : std::vector<std::uint8_t>{})) std::abort();
  }
  return 0;
}
