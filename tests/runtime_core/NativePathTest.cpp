/*
 * Checks that a path converts between UTF-8 and UTF-16, and that a name with no valid conversion
 * still keeps its native units, also when a suffix is added.
 */
#include "runtime/core/NativePath.h"

#include <gtest/gtest.h>

#include <set>

namespace savepane {
namespace {

TEST(NativePath, ReadsAsTextAndTakesASuffixInTheSystemsForm) {
  // The four escaped bytes are U+1F600, which takes a surrogate pair in UTF-16.
  const NativePath p = NativePath::fromUtf8("saves/存档-\xF0\x9F\x98\x80.sav");
  EXPECT_EQ(p.text(), u"saves/存档-\U0001F600.sav");
  EXPECT_EQ(p, NativePath::fromUtf16(u"saves/存档-\U0001F600.sav"));
  EXPECT_EQ(p.utf8(), "saves/存档-\xF0\x9F\x98\x80.sav");
  EXPECT_EQ(p.withSuffix(".bak").text(), u"saves/存档-\U0001F600.sav.bak");
  EXPECT_TRUE(NativePath().empty());
  EXPECT_FALSE(p.empty());
  // Three paths go in but p is there twice, so ordering must treat equal paths as one.
  const std::set<NativePath> seen{p, p.withSuffix(".bak"), p};
  EXPECT_EQ(seen.size(), 2u);
}

// What the other encoding cannot carry stays as the system gave it, and
// is only shown with a replacement character.
TEST(NativePath, KeepsANameTheOtherEncodingCannotCarry) {
#ifdef _WIN32
  // A high surrogate without its partner has no UTF-8 form.
  const std::wstring lone = std::wstring(L"C:\\saves\\slot-") + wchar_t(0xD800) + L".sav";
  const NativePath p = NativePath::fromUtf16(std::u16string(lone.begin(), lone.end()));
  EXPECT_EQ(p.native(), lone);
  EXPECT_EQ(p.withSuffix(".bak").native(), lone + L".bak");
  EXPECT_EQ(p.utf8(), "C:\\saves\\slot-\xEF\xBF\xBD.sav");
#else
  // The byte FF occurs nowhere in valid UTF-8, so only text() replaces it.
  const NativePath p = NativePath::fromNative("saves/slot-\xFF.sav");
  EXPECT_EQ(p.native(), "saves/slot-\xFF.sav");
  EXPECT_EQ(p.withSuffix(".bak").native(), "saves/slot-\xFF.sav.bak");
  EXPECT_EQ(p.text(), u"saves/slot-\uFFFD.sav");
#endif
}

}  // namespace
}  // namespace savepane
