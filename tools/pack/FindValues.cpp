// Known values and changes: every offset read in every kind asked, through
// all saves at once.
#include <algorithm>
#include <cstring>

#include "tools/pack/Find.h"
#include "tools/pack/FindBest.h"
#include "tools/pack/FindSaves.h"
#include "tools/pack/PackTool.h"
#include "runtime/core/Convert.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace savepane::pack {
namespace {

constexpr std::size_t kWidest = 8;

struct Active {
  const SearchKind* kind;
  std::vector<std::vector<std::uint8_t>> pattern;  // per save; empty without a known value
};

struct Place {
  std::uint64_t offset;
  int rank;  // of the kind named: lower is better
  bool aligned;
  std::vector<const SearchKind*> kinds;  // the kind named first, then the others that hold too
  std::vector<std::u16string> readings;  // the named kind in each save
};

struct PlaceBefore {
  bool operator()(const Place& a, const Place& b) const {
    if (a.aligned != b.aligned) return a.aligned;
    if (a.rank != b.rank) return a.rank < b.rank;
    return a.offset < b.offset;
  }
};

// Which kind names a place, and how good a find it is. With known values a
// wider kind first: a chance match of eight bytes is far rarer than of one.
// For changes alone the sizes counters are commonly kept in first.
int widthRank(std::size_t width, bool known) {
  if (known) return static_cast<int>(kWidest - width);
  switch (width) {
    case 4: return 0;
    case 2: return 1;
    case 8: return 2;
    default: return 3;
  }
}

bool stepHolds(const SearchKind& k, Change change, const std::uint8_t* a, const std::uint8_t* b) {
  switch (change) {
    case Change::None: return true;
    case Change::Changed: return std::memcmp(a, b, k.width) != 0;
    case Change::Unchanged: return std::memcmp(a, b, k.width) == 0;
    case Change::Increased:
      return plausibleReading(k, a) && plausibleReading(k, b) && compareReadings(k, a, b) == -1;
    case Change::Decreased:
      return plausibleReading(k, a) && plausibleReading(k, b) && compareReadings(k, a, b) == 1;
  }
  return false;
}

// The two-byte starts the anchor save's patterns begin with (one byte for
// the one-byte kinds); an offset none of them starts at holds no value.
struct Starts {
  std::vector<std::uint8_t> single;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> pairs;
};

Starts startsOf(const std::vector<Active>& active, std::size_t anchor) {
  Starts s;
  for (const Active& a : active) {
    const auto& p = a.pattern[anchor];
    if (p.size() == 1) {
      if (std::find(s.single.begin(), s.single.end(), p[0]) == s.single.end()) s.single.push_back(p[0]);
    } else {
      const std::pair<std::uint8_t, std::uint8_t> two{p[0], p[1]};
      if (std::find(s.pairs.begin(), s.pairs.end(), two) == s.pairs.end()) s.pairs.push_back(two);
    }
  }
  // A pair whose first byte already starts a one-byte pattern adds nothing.
  std::erase_if(s.pairs, [&](const auto& two) {
    return std::find(s.single.begin(), s.single.end(), two.first) != s.single.end();
  });
  return s;
}

bool startsHere(const Starts& s, const std::uint8_t* p, bool second) {
  for (std::uint8_t b : s.single)
    if (p[0] == b) return true;
  if (second)
    for (const auto& [b0, b1] : s.pairs)
      if (p[0] == b0 && p[1] == b1) return true;
  return false;
}

class ValueScan {
 public:
  ValueScan(const ValueSearch& search, std::vector<Active> active, const FindSaves& saves)
      : search_(search), active_(std::move(active)), saves_(saves), best_(search.limit) {
    for (std::size_t s = 0; s < search.values.size(); ++s)
      if (search.values[s]) known_.push_back(s);
    if (!known_.empty()) starts_ = startsOf(active_, known_[0]);
  }

  void block() {
    const std::size_t length = saves_.length(), held = saves_.held();
    if (known_.empty()) {
      for (std::size_t i = 0; i < length; ++i)
        if (search_.change == Change::Unchanged || differs(i, held)) at(i);
      return;
    }
    const std::uint8_t* p = saves_.data(known_[0]);
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen offsets at a time: the offsets whose first byte (or first two)
    // start one of the patterns.
    std::vector<__m128i> single, first, second;
    for (std::uint8_t b : starts_.single) single.push_back(_mm_set1_epi8(static_cast<char>(b)));
    for (const auto& [b0, b1] : starts_.pairs) {
      first.push_back(_mm_set1_epi8(static_cast<char>(b0)));
      second.push_back(_mm_set1_epi8(static_cast<char>(b1)));
    }
    for (; i + 16 < held && i + 16 <= length; i += 16) {
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
      __m128i hit = _mm_setzero_si128();
      for (const __m128i& b : single) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(here, b));
      for (std::size_t k = 0; k < first.size(); ++k)
        hit = _mm_or_si128(hit, _mm_and_si128(_mm_cmpeq_epi8(here, first[k]), _mm_cmpeq_epi8(next, second[k])));
      for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit)); mask; mask &= mask - 1)
        at(i + static_cast<std::size_t>(__builtin_ctz(mask)));
    }
#endif
    for (; i < length; ++i)
      if (startsHere(starts_, p + i, i + 1 < held)) at(i);
  }

  const FindBest<Place, PlaceBefore>& best() const { return best_; }

 private:
  bool differs(std::size_t i, std::size_t held) const {
    const std::size_t n = std::min(kWidest, held - i);
    for (std::size_t s = 1; s < saves_.count(); ++s)
      if (std::memcmp(saves_.data(0) + i, saves_.data(s) + i, n) != 0) return true;
    return false;
  }

  bool holds(const Active& a, std::size_t i) const {
    const SearchKind& k = *a.kind;
    if (i + k.width > saves_.held()) return false;
    for (std::size_t s : known_)
      if (std::memcmp(saves_.data(s) + i, a.pattern[s].data(), k.width) != 0) return false;
    if (search_.change != Change::None)
      for (std::size_t s = 0; s + 1 < saves_.count(); ++s)
        if (!stepHolds(k, search_.change, saves_.data(s) + i, saves_.data(s + 1) + i)) return false;
    return true;
  }

  void at(std::size_t i) {
    std::vector<const SearchKind*> kinds;
    for (const Active& a : active_)
      if (holds(a, i)) kinds.push_back(a.kind);
    // A signed kind where its unsigned twin holds too says nothing more.
    std::erase_if(kinds, [&](const SearchKind* k) {
      return k->family == KindFamily::Signed && std::any_of(kinds.begin(), kinds.end(), [&](const SearchKind* u) {
               return u->family == KindFamily::Unsigned && u->width == k->width && u->bigEndian == k->bigEndian;
             });
    });
    if (kinds.empty()) return;
    const bool known = !known_.empty();
    std::stable_sort(kinds.begin(), kinds.end(), [&](const SearchKind* a, const SearchKind* b) {
      return widthRank(a->width, known) < widthRank(b->width, known);
    });
    const std::uint64_t offset = saves_.start() + i;
    Place place{offset, widthRank(kinds[0]->width, known), offset % kinds[0]->width == 0, std::move(kinds), {}};
    if (best_.wouldKeep(place))
      for (std::size_t s = 0; s < saves_.count(); ++s)
        place.readings.push_back(place.kinds[0]->codec.toText({saves_.data(s) + i, place.kinds[0]->width}));
    best_.offer(place);
  }

  const ValueSearch& search_;
  std::vector<Active> active_;
  const FindSaves& saves_;
  std::vector<std::size_t> known_;
  Starts starts_;
  FindBest<Place, PlaceBefore> best_;
};

const char* changeWord(Change c) {
  switch (c) {
    case Change::Changed: return "changed";
    case Change::Unchanged: return "stayed the same";
    case Change::Increased: return "rose";
    case Change::Decreased: return "fell";
    default: return "";
  }
}

}  // namespace

std::string hexOffset(std::uint64_t offset) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(offset));
  return buf;
}

int findValues(const ValueSearch& search, std::ostream& out, std::ostream& err) {
  std::vector<Active> active;
  for (const SearchKind* k : search.kinds) {
    Active a{k, {}};
    bool fits = true;
    for (const auto& v : search.values) {
      std::optional<std::vector<std::uint8_t>> bytes;
      if (v && !(bytes = encodeValue(*k, *v))) fits = false;
      a.pattern.push_back(bytes.value_or(std::vector<std::uint8_t>{}));
    }
    if (fits) active.push_back(std::move(a));
  }
  if (active.empty()) {
    for (std::size_t s = 0; s < search.values.size(); ++s) {
      const auto& v = search.values[s];
      if (v && std::none_of(search.kinds.begin(), search.kinds.end(), [&](const SearchKind* k) { return encodeValue(*k, *v).has_value(); })) {
        err << "savepane-pack find: " << v->text << " (for " << search.saves[s] << ") fits no field kind searched\n";
        return kFailed;
      }
    }
    err << "savepane-pack find: no one field kind searched holds all of the values given\n";
    return kFailed;
  }
  std::string error;
  auto saves = FindSaves::open(search.saves, kWidest, err, error);
  if (!saves) {
    err << "savepane-pack find: " << error << "\n";
    return kFailed;
  }
  ValueScan scan(search, std::move(active), *saves);
  while (saves->next(err, error)) scan.block();
  if (!error.empty()) {
    err << "savepane-pack find: " << error << "\n";
    return kFailed;
  }
  const auto& best = scan.best();
  if (best.count() == 0) {
    err << "savepane-pack find: no place in the saves holds "
        << (search.values.end() != std::find_if(search.values.begin(), search.values.end(), [](const auto& v) { return v.has_value(); })
                ? "the values given"
                : "a value that")
        << (search.change != Change::None ? std::string(search.values.empty() ? " " : " and ") + changeWord(search.change) + " from save to save" : "")
        << "\n";
    return kFailed;
  }
  for (const Place& p : best.kept()) {
    out << "{ label = \"?\", at = " << hexOffset(p.offset) << ", kind = \"" << p.kinds[0]->name << "\" }   # ";
    for (std::size_t s = 0; s < p.readings.size(); ++s) out << (s ? ", " : "") << toUtf8(p.readings[s]);
    if (p.kinds.size() > 1) {
      out << "; also";
      for (std::size_t k = 1; k < p.kinds.size(); ++k) out << (k > 1 ? ", " : " ") << p.kinds[k]->name;
    }
    out << "\n";
  }
  out << "# " << best.count() << (best.count() == 1 ? " place" : " places");
  if (best.count() > best.kept().size()) out << ", the best " << best.kept().size() << " shown (--limit)";
  out << "\n";
  return kOk;
}

}  // namespace savepane::pack
