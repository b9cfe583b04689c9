// One field of records 1, 2, 3 ...: the place of the first and the stride
// at which the others follow.
#include <algorithm>
#include <cstring>

#include "tools/pack/Find.h"
#include "tools/pack/FindBest.h"
#include "tools/pack/FindSaves.h"
#include "tools/pack/PackTool.h"

namespace savepane::pack {
namespace {

// pattern[n] holds the bytes of the nth value given. A kind that cannot encode one of the values
// is dropped in findRecords, so in the kinds scanned the lists have one entry a record.
struct RecordKind {
  const SearchKind* kind;
  std::vector<std::vector<std::uint8_t>> pattern;  // per record
};

// base is a file offset, not a place in the block. kinds is never empty: RecordsBefore and the
// output read kinds[0] without a check.
struct Records {
  std::uint64_t base;
  std::size_t stride;
  std::vector<const SearchKind*> kinds;  // the widest first
};

// The wider kind wins, as its match is less likely to be chance; then the tighter stride, then the
// earlier base. Two sets at one base differ in stride, so no two sets tie.
struct RecordsBefore {
  bool operator()(const Records& a, const Records& b) const {
    if (a.kinds[0]->width != b.kinds[0]->width) return a.kinds[0]->width > b.kinds[0]->width;
    if (a.stride != b.stride) return a.stride < b.stride;
    return a.base < b.base;
  }
};

}  // namespace

int findRecords(const RecordSearch& search, std::ostream& out, std::ostream& err) {
  std::vector<RecordKind> kinds;
  for (const SearchKind* k : search.kinds) {
    RecordKind r{k, {}};
    for (const SearchValue& v : search.values)
      if (auto bytes = encodeValue(*k, v)) r.pattern.push_back(*bytes);
    if (r.pattern.size() == search.values.size()) kinds.push_back(std::move(r));
  }
  if (kinds.empty()) {
    err << "savepane-pack find: no one field kind searched holds all of the values given\n";
    return kFailed;
  }
  // Needs at least two values, since the scan finds a stride from pattern[1]. With 4 values and a
  // maxStride of 256 the overlap below comes to 3 * 256 + 8 = 776 bytes.
  const std::size_t records = search.values.size();
  std::string error;
  // Each step holds the last record's field for a first record in it.
  auto opened = FindSaves::open({search.save}, (records - 1) * search.maxStride + 8, err, error);
  if (!opened) {
    err << "savepane-pack find: " << error << "\n";
    return kFailed;
  }
  FindSaves& s = *opened;
  FindBest<Records, RecordsBefore> best(search.limit);
  std::vector<std::pair<std::size_t, const SearchKind*>> found;  // at one first place: stride, kind
  while (s.next(err, error)) {
    const std::uint8_t* p = s.data(0);
    const std::size_t held = s.held();
    // First records are taken from this step's own stretch and not from the overlap, which the
    // next step scans as its own; otherwise a set there would be counted twice.
    for (std::size_t i = 0; i < s.length(); ++i) {
      found.clear();
      for (const RecordKind& r : kinds) {
        const std::size_t w = r.kind->width;
        // The cheap test of one byte comes first, as it turns most offsets away; p[i] is within
        // held because i < length().
        if (p[i] != r.pattern[0][0] || i + w > held || std::memcmp(p + i, r.pattern[0].data(), w) != 0) continue;
        // The second record's field, looked for by its first byte.
        const std::size_t last = std::min(held, i + search.maxStride + w);
        // Starts behind the first field, so fields never overlap: with a 4-byte kind at i = 100
        // the first stride tried is 4.
        for (const std::uint8_t* q = p + i + w; q < p + last;) {
          q = static_cast<const std::uint8_t*>(std::memchr(q, r.pattern[1][0], static_cast<std::size_t>(p + last - q)));
          if (!q) break;
          const auto stride = static_cast<std::size_t>(q - p) - i;
          // Moves on before the check, so that a stride that fails, or one that holds, does not
          // end the search for others.
          ++q;
          bool all = true;
          // Record n must stand at i + n * stride: for i = 100 and stride 12 the third is looked
          // for at 124. A record reaching past the bytes held rules the stride out.
          for (std::size_t n = 1; n < records && all; ++n) {
            const std::size_t at = i + n * stride;
            all = at + w <= held && std::memcmp(p + at, r.pattern[n].data(), w) == 0;
          }
          if (all) found.emplace_back(stride, r.kind);
        }
      }
      // Brings equal strides together for the grouping below, and puts the widest kind of each
      // group first, where kinds[0] is taken from.
      std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->width > b.second->width;
      });
      // The inner loop moves f on, one group a turn: strides 12, 12 and 20 give two sets. The
      // first kind of a group is always pushed, as r.kinds is still empty then.
      for (std::size_t f = 0; f < found.size();) {
        Records r{s.start() + i, found[f].first, {}};
        for (; f < found.size() && found[f].first == r.stride; ++f)
          // A signed kind where the unsigned one of its size holds says nothing more.
          if (!(found[f].second->family == KindFamily::Signed &&
                std::any_of(r.kinds.begin(), r.kinds.end(), [&](const SearchKind* k) {
                  return k->family == KindFamily::Unsigned && k->width == found[f].second->width &&
                         k->bigEndian == found[f].second->bigEndian;
                })))
            r.kinds.push_back(found[f].second);
        best.offer(r);
      }
    }
  }
  // next() returns false at the end and on a read error alike; error tells them apart. Sets found
  // before a failed read are not printed.
  if (!error.empty()) {
    err << "savepane-pack find: " << error << "\n";
    return kFailed;
  }
  if (best.count() == 0) {
    err << "savepane-pack find: the values stand nowhere in " << search.save << " evenly spaced, " << search.maxStride
        << " bytes apart at most (--max-stride)\n";
    return kFailed;
  }
  bool first = true;
  for (const Records& r : best.kept()) {
    if (!first) out << "\n";
    first = false;
    out << "records = { label = \"?\", count = " << records << ", at = " << hexOffset(r.base)
        << ", stride = " << hexOffset(r.stride) << " }\n";
    // The field is at 0x0 because base is the place of the first value itself, wherever the real
    // record may begin.
    out << "{ label = \"?\", at = 0x0, kind = \"" << r.kinds[0]->name << "\" }   # in each record";
    if (r.kinds.size() > 1) {
      out << "; also";
      for (std::size_t k = 1; k < r.kinds.size(); ++k) out << (k > 1 ? ", " : " ") << r.kinds[k]->name;
    }
    out << "\n";
  }
  out << "# " << best.count() << (best.count() == 1 ? " set of records" : " sets of records");
  if (best.count() > best.kept().size()) out << ", the best " << best.kept().size() << " shown (--limit)";
  out << "\n";
  return kOk;
}

}  // namespace savepane::pack
