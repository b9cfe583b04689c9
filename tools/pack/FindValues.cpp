// Known values and changes: every offset read in every kind asked, through
// all saves at once.
#include <algorithm>
#include <cstring>
#include <optional>

#include "tools/pack/Find.h"
#include "tools/pack/FindBest.h"
#include "tools/pack/FindSaves.h"
#include "tools/pack/HexText.h"
#include "tools/pack/PackTool.h"
#include "runtime/core/Convert.h"

#if defined(__x86_64__)
#include <immintrin.h>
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

// One byte each kind's pattern must show at some distance from the offset,
// in the first save with a known value and (when there is one) the second:
// offsets where no probe hits hold no value. The byte is taken where the two
// saves differ if they do (stretches two saves share then never hit), and
// other than 00 and FF where it can be, as those fill much of a real save.
struct Probe {
  std::size_t distance;
  std::uint8_t first, second;
};

std::vector<Probe> probesOf(const std::vector<Active>& active, std::size_t anchor, std::size_t next) {
  std::vector<Probe> probes;
  for (const Active& a : active) {
    const auto& p = a.pattern[anchor];
    const auto& q = a.pattern[next];
    const auto score = [&](std::size_t k) {
      return (p[k] != q[k] ? 2 : 0) + (p[k] != 0 && p[k] != 0xFF && q[k] != 0 && q[k] != 0xFF ? 1 : 0);
    };
    std::size_t j = 0;
    for (std::size_t k = 1; k < p.size(); ++k)
      if (score(k) > score(j)) j = k;
    const Probe probe{j, p[j], q[j]};
    if (std::none_of(probes.begin(), probes.end(), [&](const Probe& o) {
          return o.distance == probe.distance && o.first == probe.first && o.second == probe.second;
        }))
      probes.push_back(probe);
  }
  std::stable_sort(probes.begin(), probes.end(), [](const Probe& x, const Probe& y) { return x.distance < y.distance; });
  return probes;
}

// Marks in hits (one bit an offset, 32 offsets a word) the offsets
// 0 .. 32 * words - 1 where a probe hits; a and b are the two saves' bytes,
// readable for kWidest bytes past the last offset.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx2"))) void probeWide(const std::uint8_t* a, const std::uint8_t* b, std::size_t words,
                                               const std::vector<Probe>& probes, std::uint32_t* hits) {
  constexpr std::size_t kMost = 32;  // one a kind at most
  __m256i first[kMost], second[kMost];
  std::size_t distance[kMost];
  const std::size_t n = std::min(probes.size(), kMost);
  for (std::size_t k = 0; k < n; ++k) {
    first[k] = _mm256_set1_epi8(static_cast<char>(probes[k].first));
    second[k] = _mm256_set1_epi8(static_cast<char>(probes[k].second));
    distance[k] = probes[k].distance;
  }
  for (std::size_t w = 0; w < words; ++w) {
    __m256i hit = _mm256_setzero_si256();
    __m256i x = _mm256_setzero_si256(), y = x;
    for (std::size_t k = 0; k < n; ++k) {
      // Probes come by distance: those at one distance share its loads.
      if (k == 0 || distance[k] != distance[k - 1]) {
        x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 32 * w + distance[k]));
        y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 32 * w + distance[k]));
      }
      hit = _mm256_or_si256(hit, _mm256_and_si256(_mm256_cmpeq_epi8(x, first[k]), _mm256_cmpeq_epi8(y, second[k])));
    }
    hits[w] = static_cast<std::uint32_t>(_mm256_movemask_epi8(hit));
  }
}

bool hasWideVectors() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

void probeNarrow(const std::uint8_t* a, const std::uint8_t* b, std::size_t words, const std::vector<Probe>& probes,
                 std::uint32_t* hits) {
#if defined(__SSE2__)
  for (std::size_t w = 0; w < words; ++w) {
    std::uint32_t mask = 0;
    for (std::size_t half = 0; half < 2; ++half) {
      __m128i hit = _mm_setzero_si128();
      for (const Probe& p : probes) {
        const std::size_t at = 32 * w + 16 * half + p.distance;
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
        hit = _mm_or_si128(hit, _mm_and_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(p.first))),
                                              _mm_cmpeq_epi8(y, _mm_set1_epi8(static_cast<char>(p.second)))));
      }
      mask |= static_cast<std::uint32_t>(_mm_movemask_epi8(hit)) << (16 * half);
    }
    hits[w] = mask;
  }
#else
  for (std::size_t w = 0; w < words; ++w) {
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < 32; ++i)
      for (const Probe& p : probes)
        if (a[32 * w + i + p.distance] == p.first && b[32 * w + i + p.distance] == p.second) mask |= 1u << i;
    hits[w] = mask;
  }
#endif
}

class ValueScan {
 public:
  ValueScan(const ValueSearch& search, std::vector<Active> active, const FindSaves& saves)
      : search_(search), active_(std::move(active)), saves_(saves), best_(search.limit) {
    for (std::size_t s = 0; s < search.values.size(); ++s)
      if (search.values[s]) known_.push_back(s);
    if (!known_.empty()) {
      second_ = known_.size() > 1 ? known_[1] : known_[0];
      probes_ = probesOf(active_, known_[0], second_);
    }
  }

  void block() {
    const std::size_t length = saves_.length(), held = saves_.held();
    if (known_.empty()) {
      for (std::size_t i = 0; i < length; ++i)
        if (search_.change == Change::Unchanged || differs(i, held)) at(i);
      return;
    }
    const std::uint8_t* a = saves_.data(known_[0]);
    const std::uint8_t* b = saves_.data(second_);
    // Whole words of 32 offsets while every probe's bytes are held; the
    // rest one by one.
    const std::size_t words = std::min(length, held >= 32 + kWidest ? held - 32 - kWidest : 0) / 32;
    hits_.resize(words);
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (hasWideVectors() && probes_.size() <= 32)
      probeWide(a, b, words, probes_, hits_.data());
    else
#endif
      probeNarrow(a, b, words, probes_, hits_.data());
    for (std::size_t w = 0; w < words; ++w)
      for (std::uint32_t mask = hits_[w]; mask; mask &= mask - 1) at(32 * w + static_cast<std::size_t>(__builtin_ctz(mask)));
    for (std::size_t i = 32 * words; i < length; ++i)
      for (const Probe& p : probes_)
        if (i + p.distance < held && a[i + p.distance] == p.first && b[i + p.distance] == p.second) {
          at(i);
          break;
        }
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
    std::size_t first = 0;
    while (first < active_.size() && !holds(active_[first], i)) ++first;
    if (first == active_.size()) return;
    std::vector<const SearchKind*> kinds;
    for (std::size_t k = first; k < active_.size(); ++k)
      if (holds(active_[k], i)) kinds.push_back(active_[k].kind);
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
    // Changes of bytes alone tell kinds of one size apart no more than that.
    if (known_.empty() && (search_.change == Change::Changed || search_.change == Change::Unchanged)) {
      for (std::size_t k = 1; k < kinds.size();) {
        if (std::any_of(kinds.begin(), kinds.begin() + static_cast<std::ptrdiff_t>(k),
                        [&](const SearchKind* before) { return before->width == kinds[k]->width; }))
          kinds.erase(kinds.begin() + static_cast<std::ptrdiff_t>(k));
        else
          ++k;
      }
    }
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
  std::size_t second_ = 0;
  std::vector<Probe> probes_;
  std::vector<std::uint32_t> hits_;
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

std::string hexOffset(std::uint64_t offset) { return hex(static_cast<std::int64_t>(offset)); }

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
    const bool known = std::any_of(search.values.begin(), search.values.end(), [](const auto& v) { return v.has_value(); });
    err << "savepane-pack find: no place in the saves holds " << (known ? "the values given" : "a value that");
    if (search.change != Change::None) err << (known ? " and " : " ") << changeWord(search.change) << " from save to save";
    err << "\n";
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
