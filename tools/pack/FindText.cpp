// A text in the code pages savepane reads texts in, at the same place in
// every save.
#include <algorithm>
#include <cstring>
#include <functional>

#include "runtime/core/Convert.h"
#include "tools/pack/Find.h"
#include "tools/pack/FindBest.h"
#include "tools/pack/FindSaves.h"
#include "tools/pack/PackTool.h"

namespace savepane::pack {
namespace {

// A text field's length reaches over the NULs after the text (its room in
// the save), up to this many bytes.
constexpr std::size_t kLongestRoom = 64;

// One distinct byte pattern to search for. Code pages that write the text in the same bytes share
// an entry, so a place is not reported once for each of them.
struct Encoding {
  std::vector<std::uint8_t> bytes;
  std::vector<int> codePages;  // the first one is named
  bool wide;                   // UTF-16: NULs come in pairs
};

// encoding is an index into the list findText builds, and length counts the NULs after the text
// that all saves have in common.
struct TextPlace {
  std::uint64_t offset;
  std::size_t encoding;
  std::size_t length;
};

// Matches are offered encoding by encoding within a block, so offsets do not arrive in order; this
// puts them in file order.
struct TextBefore {
  bool operator()(const TextPlace& a, const TextPlace& b) const {
    return a.offset != b.offset ? a.offset < b.offset : a.encoding < b.encoding;
  }
};

// The bytes from `at` on that the text and the NULs after it fill.
std::size_t roomAt(const std::uint8_t* p, std::size_t at, std::size_t held, const Encoding& e) {
  // Five bytes of text with 11 NULs behind them give 16. A wide text of 10 bytes with 3 NULs gives
  // 12, as half a pair is not counted. A text longer than 64 bytes gets its own size, without the
  // NULs.
  std::size_t end = at + e.bytes.size();
  const std::size_t limit = std::min(held, at + std::max(kLongestRoom, e.bytes.size()));
  const std::size_t step = e.wide ? 2 : 1;
  while (end + step <= limit && p[end] == 0 && (!e.wide || p[end + 1] == 0)) end += step;
  return end - at;
}

}  // namespace

int findText(const std::string& text, const std::vector<std::string>& saves, std::size_t limit, std::ostream& out,
             std::ostream& err) {
  const std::u16string wanted = fromUtf8(text);
  std::vector<Encoding> encodings;
  // The order decides which code page is named: plain ASCII letters come out the same in all of
  // these but 1200, so 65001 is named and 936, 950 and 932 go into the remark.
  for (int cp : {65001, 1200, 936, 950, 932}) {
    const auto bytes = encodeCodePage(cp, wanted);
    // Empty bytes are left out too: pattern.size() - 1 below counts on at least one. An empty text
    // thus ends in the error that follows.
    if (!bytes || bytes->empty()) continue;
    const std::vector<std::uint8_t> b(bytes->begin(), bytes->end());
    auto same = std::find_if(encodings.begin(), encodings.end(), [&](const Encoding& e) { return e.bytes == b; });
    if (same != encodings.end())
      same->codePages.push_back(cp);
    else
      encodings.push_back({b, {cp}, cp == 1200});
  }
  if (encodings.empty()) {
    err << "savepane-pack find: \"" << text << "\" cannot be written in any code page searched (65001, 1200, 936, 950, 932)\n";
    return kFailed;
  }
  // The overlap must let roomAt look past a match that starts on the last offset of a stretch,
  // whichever encoding it is in.
  std::size_t longest = 0;
  for (const Encoding& e : encodings) longest = std::max(longest, e.bytes.size());
  std::string error;
  auto opened = FindSaves::open(saves, longest + kLongestRoom, err, error);
  if (!opened) {
    err << "savepane-pack find: " << error << "\n";
    return kFailed;
  }
  FindSaves& s = *opened;
  FindBest<TextPlace, TextBefore> best(limit);
  while (s.next(err, error)) {
    const std::uint8_t* first = s.data(0);
    for (std::size_t e = 0; e < encodings.size(); ++e) {
      const auto& pattern = encodings[e].bytes;
      const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end());
      // Lets a match start in this stretch and end in the overlap, but not start there: with
      // length 262144 and 5 bytes the end is 262148, so the last start is 262143.
      const std::uint8_t* end = first + std::min(s.held(), s.length() + pattern.size() - 1);
      // Goes on one byte after a match, not behind it, so matches that overlap are found as well.
      for (const std::uint8_t* at = std::search(first, end, searcher); at != end;
           at = std::search(at + 1, end, searcher)) {
        const auto i = static_cast<std::size_t>(at - first);
        std::size_t length = roomAt(first, i, s.held(), encodings[e]);
        bool everywhere = true;
        for (std::size_t o = 1; o < s.count() && everywhere; ++o) {
          everywhere = std::memcmp(s.data(o) + i, pattern.data(), pattern.size()) == 0;
          // The shortest room counts, as a save with less has other data there: 16 bytes in one
          // and 8 in another give 8.
          length = std::min(length, roomAt(s.data(o), i, s.held(), encodings[e]));
        }
        if (everywhere) best.offer({s.start() + i, e, length});
      }
    }
  }
  if (!error.empty()) {
    err << "savepane-pack find: " << error << "\n";
    return kFailed;
  }
  if (best.count() == 0) {
    err << "savepane-pack find: no save holds \"" << text << "\" at the same place as the others in "
        << "UTF-8, UTF-16LE, GBK, Big5 or Shift-JIS\n";
    return kFailed;
  }
  for (const TextPlace& p : best.kept()) {
    const Encoding& e = encodings[p.encoding];
    out << "{ label = \"?\", at = " << hexOffset(p.offset) << ", kind = \"text\", length = " << p.length
        << ", codepage = " << e.codePages[0] << " }";
    if (e.codePages.size() > 1) {
      out << "   # the same bytes in";
      for (std::size_t c = 1; c < e.codePages.size(); ++c) out << " " << e.codePages[c];
    }
    out << "\n";
  }
  out << "# " << best.count() << (best.count() == 1 ? " place" : " places");
  if (best.count() > best.kept().size()) out << ", the first " << best.kept().size() << " shown (--limit)";
  out << "\n";
  return kOk;
}

}  // namespace savepane::pack
