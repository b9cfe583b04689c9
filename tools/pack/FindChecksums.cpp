// The checksum stored at one offset: which kind over which range gives it
// in every save. Each save is read once, from its end towards its start,
// 16 bytes at a time, so that every range ending at the same place grows by
// putting bytes in front: each from offset is tried as it is reached, and
// nothing is kept per offset.
#include <algorithm>
#include <cstring>

#include "editor/Checksum.h"
#include "tools/pack/Find.h"
#include "tools/pack/FindBest.h"
#include "tools/pack/FindSaves.h"
#include "tools/pack/PackTool.h"
#include "runtime/core/Convert.h"

namespace savepane::pack {
namespace {

constexpr std::size_t kChunk = 16;
constexpr std::uint32_t kAdlerBase = 65521;

// Products of polynomials modulo the CRC's: what appending n zero bytes does
// to a register is multiplying it by x^(8n). CRC-32 keeps its register
// reflected (x^0 in the top bit), CRC-16/CCITT not (x^0 in the bottom bit).
std::uint32_t mulCrc32(std::uint32_t a, std::uint32_t b) {
  std::uint32_t p = 0;
  for (std::uint32_t m = 1u << 31; m; m >>= 1) {
    if (a & m) p ^= b;
    b = b & 1 ? (b >> 1) ^ 0xEDB88320u : b >> 1;
  }
  return p;
}

std::uint16_t mulCrc16(std::uint16_t a, std::uint16_t b) {
  std::uint32_t r = 0;
  for (int i = 15; i >= 0; --i) {
    r = (r << 1) ^ ((0u - ((r >> 15) & 1u)) & 0x11021u);
    r ^= (0u - ((static_cast<std::uint32_t>(b) >> i) & 1u)) & a;
  }
  return static_cast<std::uint16_t>(r);
}

// x^(8n) and x^(-8n) for n = 0 .. 16 in both forms; x^-1 is (P - 1) / x.
// And what the CRCs' start becomes over n bytes.
struct ZeroShifts {
  std::uint32_t crc32[kChunk + 1], back32[kChunk + 1], start32[kChunk + 1];
  std::uint16_t crc16[kChunk + 1], back16[kChunk + 1], start16[kChunk + 1];
  ZeroShifts() {
    crc32[0] = back32[0] = 1u << 31;
    crc16[0] = back16[0] = 1;
    for (std::size_t n = 1; n <= kChunk; ++n) {
      crc32[n] = crc32[n - 1];
      back32[n] = back32[n - 1];
      crc16[n] = crc16[n - 1];
      back16[n] = back16[n - 1];
      for (int bit = 0; bit < 8; ++bit) {
        crc32[n] = mulCrc32(crc32[n], 1u << 30);
        back32[n] = mulCrc32(back32[n], (0xEDB88320u << 1) | 1u);
        crc16[n] = mulCrc16(crc16[n], 2);
        back16[n] = mulCrc16(back16[n], 0x8810);
      }
    }
    for (std::size_t n = 0; n <= kChunk; ++n) {
      start32[n] = mulCrc32(crc32[n], 0xFFFFFFFFu);
      start16[n] = mulCrc16(crc16[n], 0xFFFF);
    }
  }
};
const ZeroShifts kShifts;

// Multiplying by x^-128, a whole chunk taken away, by table: the product is
// linear in the bits of the other factor.
struct ChunkBack {
  std::uint32_t crc32[4][256];
  std::uint16_t crc16[2][256];
  ChunkBack() {
    for (unsigned k = 0; k < 4; ++k)
      for (unsigned b = 0; b < 256; ++b) crc32[k][b] = mulCrc32(b << (8 * k), kShifts.back32[kChunk]);
    for (unsigned k = 0; k < 2; ++k)
      for (unsigned b = 0; b < 256; ++b)
        crc16[k][b] = mulCrc16(static_cast<std::uint16_t>(b << (8 * k)), kShifts.back16[kChunk]);
  }
  std::uint32_t apply(std::uint32_t v) const {
    return crc32[0][v & 0xFF] ^ crc32[1][(v >> 8) & 0xFF] ^ crc32[2][(v >> 16) & 0xFF] ^ crc32[3][v >> 24];
  }
  std::uint16_t apply(std::uint16_t v) const { return static_cast<std::uint16_t>(crc16[0][v & 0xFF] ^ crc16[1][v >> 8]); }
};
const ChunkBack kChunkBack;

// The checksums of [from, to) for one to, as from moves down. A CRC's
// register over the range is L^len(start ^ N), L the step of one zero byte
// and N the bytes' share taken back by len; rather than carry L^len forward,
// the register each save stores is taken back the same way (U), and the
// range matches when start ^ N == U: every step multiplies by a constant.
struct Running {
  std::uint64_t to = 0;
  std::uint64_t length = 0;
  std::uint64_t sum = 0;
  std::uint8_t xorSum = 0;
  std::uint64_t adlerA = 0, adlerB = 0;  // the byte sum and the sum weighted by distance to `to`
  std::uint32_t n32 = 0, u32[2] = {};    // [0] for the kind stored little-endian, [1] big-endian
  std::uint16_t n16 = 0, u16[2] = {};

  std::uint32_t ones32 = 0xFFFFFFFFu;  // all ones taken back as far as u
  std::uint16_t ones16 = 0xFFFF;

  // The stored values read in each byte order: u32 is taken back with
  // CRC-32's final XOR removed, u16 as stored (CRC-16/CCITT has none).
  void aim(std::uint32_t crc32, std::uint32_t crc32Be, std::uint16_t crc16, std::uint16_t crc16Be) {
    u32[0] = crc32 ^ 0xFFFFFFFFu;
    u32[1] = crc32Be ^ 0xFFFFFFFFu;
    u16[0] = crc16;
    u16[1] = crc16Be;
  }

  void prepend(const std::uint8_t* p, std::size_t n, std::uint64_t at) {
    std::uint64_t weighted = 0;
    std::uint8_t x = 0;
    std::uint64_t s = 0;
    // Each byte weighs its distance to `to`, modulo Adler's base.
    const auto far = static_cast<std::uint32_t>((to - at) % kAdlerBase);
    for (std::size_t i = 0; i < n; ++i) {
      s += p[i];
      x ^= p[i];
      const auto i32 = static_cast<std::uint32_t>(i);
      weighted += static_cast<std::uint64_t>(far >= i32 ? far - i32 : far + kAdlerBase - i32) * p[i];
    }
    sum += s;
    xorSum ^= x;
    adlerA = (adlerA + s) % kAdlerBase;
    adlerB = (adlerB + weighted) % kAdlerBase;
    // The chunk's own register from a zero start, by the editor's CRCs: from
    // their usual start, less what that start alone becomes.
    const std::span<const std::uint8_t> bytes(p, n);
    const std::uint32_t own32 = (checksumOf(ChecksumKind::Crc32, bytes) ^ 0xFFFFFFFFu) ^ kShifts.start32[n];
    const auto own16 = static_cast<std::uint16_t>(checksumOf(ChecksumKind::Crc16Ccitt, bytes) ^ kShifts.start16[n]);
    if (n == kChunk) {
      n32 = kChunkBack.apply(static_cast<std::uint32_t>(own32 ^ n32));
      n16 = kChunkBack.apply(static_cast<std::uint16_t>(own16 ^ n16));
      for (int k = 0; k < 2; ++k) {
        u32[k] = kChunkBack.apply(u32[k]);
        u16[k] = kChunkBack.apply(u16[k]);
      }
      ones32 = kChunkBack.apply(ones32);
      ones16 = kChunkBack.apply(ones16);
    } else {
      n32 = mulCrc32(own32 ^ n32, kShifts.back32[n]);
      n16 = mulCrc16(static_cast<std::uint16_t>(own16 ^ n16), kShifts.back16[n]);
      for (int k = 0; k < 2; ++k) {
        u32[k] = mulCrc32(u32[k], kShifts.back32[n]);
        u16[k] = mulCrc16(u16[k], kShifts.back16[n]);
      }
      ones32 = mulCrc32(ones32, kShifts.back32[n]);
      ones16 = mulCrc16(ones16, kShifts.back16[n]);
    }
    length += n;
  }

  // Whether the range gives `stored` in this kind. Of the CRCs only those on
  // the two registers kept here are tried (see scans).
  bool holds(ChecksumKind k, std::uint32_t stored) const {
    const ChecksumKindInfo& info = checksumKindInfo(k);
    const std::uint32_t mask = info.width == 4 ? 0xFFFFFFFFu : (1u << (8 * info.width)) - 1;
    switch (info.method) {
      case ChecksumMethod::ByteSum:
        switch (info.result) {
          case SumResult::Plain: return (sum & mask) == stored;
          case SumResult::TwosComplement: return ((0 - sum) & mask) == stored;
          case SumResult::OnesComplement: return (~sum & mask) == stored;
        }
        return false;
      case ChecksumMethod::ByteXor: return xorSum == stored;
      case ChecksumMethod::Crc: {
        // The register taken back is u for a final XOR of all ones; with
        // none, what all ones taken back comes to is XORed out again.
        const int order = info.bigEndian ? 1 : 0;
        if (info.crc.bits == 32)
          return (info.crc.init ^ n32) == (info.crc.xorOut == 0xFFFFFFFFu ? u32[order] : u32[order] ^ ones32);
        return static_cast<std::uint16_t>(info.crc.init ^ n16) ==
               (info.crc.xorOut == 0xFFFF ? static_cast<std::uint16_t>(u16[order] ^ ones16) : u16[order]);
      }
      case ChecksumMethod::Adler: {
        const auto a = static_cast<std::uint32_t>((1 + adlerA) % kAdlerBase);
        const auto b = static_cast<std::uint32_t>((length % kAdlerBase + adlerB) % kAdlerBase);
        return ((b << 16) | a) == stored;
      }
    }
    return false;
  }

  // The CRCs whose register this search keeps: CRC-32's reflected one and
  // CRC-16/CCITT's plain one, with a start and final XOR of 0 or all ones.
  static bool scans(ChecksumKind k) {
    const ChecksumKindInfo& info = checksumKindInfo(k);
    if (info.method != ChecksumMethod::Crc) return true;
    const CrcModel& m = info.crc;
    const bool zip = m.bits == 32 && m.poly == 0x04C11DB7 && m.reflected;
    const bool ccitt = m.bits == 16 && m.poly == 0x1021 && !m.reflected;
    const std::uint32_t ones = m.bits == 32 ? 0xFFFFFFFFu : 0xFFFFu;
    // A start of 0 or all ones reads the same reflected or not.
    return (zip || ccitt) && (m.xorOut == 0 || m.xorOut == ones) && (m.init == 0 || m.init == ones);
  }
};

// One save read backwards in blocks of whole chunks.
class BackwardReader {
 public:
  BackwardReader(const InputFile& file) : file_(file), buffer_(FindSaves::kBlock) {}
  // The bytes [at, at + n) of a chunk; at is a multiple of kChunk.
  const std::uint8_t* chunk(std::uint64_t at, std::string& error) {
    if (at < lo_ || at >= hi_) {
      hi_ = std::min<std::uint64_t>(file_.size(), at + kChunk);
      lo_ = hi_ > FindSaves::kBlock ? (hi_ - FindSaves::kBlock) / kChunk * kChunk : 0;
      if (!file_.readAt(lo_, {buffer_.data(), static_cast<std::size_t>(hi_ - lo_)}, error)) return nullptr;
    }
    return buffer_.data() + (at - lo_);
  }

 private:
  const InputFile& file_;
  FindSaves::Buffer buffer_;
  std::uint64_t lo_ = 1, hi_ = 0;
};

struct Found {
  ChecksumKind kind;
  std::uint64_t from, to;
};

struct FoundBefore {
  bool operator()(const Found& a, const Found& b) const {
    if (checksumWidth(a.kind) != checksumWidth(b.kind)) return checksumWidth(a.kind) > checksumWidth(b.kind);
    if (a.to != b.to) return a.to < b.to;
    if (a.from != b.from) return a.from < b.from;
    return a.kind < b.kind;
  }
};

std::string bareHex(std::uint64_t v) { return hexOffset(v).substr(2); }

}  // namespace

int findChecksums(const std::vector<std::string>& paths, std::uint64_t at, bool spd, std::size_t limit,
                  std::ostream& out, std::ostream& err) {
  std::string error;
  auto opened = FindSaves::open(paths, 0, err, error);
  if (!opened) {
    err << "savepane-pack find: " << error << "\n";
    return kFailed;
  }
  const FindSaves& saves = *opened;
  // Every kind of the editor's table, with what each save stores at `at`.
  struct Stored {
    ChecksumKind kind;
    std::vector<std::uint32_t> value;  // per save, as the kind stores it
  };
  std::vector<Stored> kinds;
  {
    std::string name;
    const std::string_view names = checksumKindNames();
    for (std::size_t i = 0; i <= names.size(); ++i) {
      if (i < names.size() && names[i] != ' ') {
        name += names[i];
        continue;
      }
      const auto kind = parseChecksumKind(std::u16string(name.begin(), name.end()));
      name.clear();
      if (!kind || !Running::scans(*kind) || at + checksumWidth(*kind) > saves.size()) continue;
      Stored s{*kind, {}};
      for (std::size_t f = 0; f < saves.count(); ++f) {
        std::vector<std::uint8_t> b(checksumWidth(*kind));
        if (!saves.file(f).readAt(at, b, error)) {
          err << "savepane-pack find: " << error << "\n";
          return kFailed;
        }
        // Whichever byte order the kind stores in reads these bytes back.
        std::uint32_t little = 0, big = 0;
        for (std::size_t i = 0; i < b.size(); ++i) {
          little |= static_cast<std::uint32_t>(b[i]) << (8 * i);
          big = (big << 8) | b[i];
        }
        s.value.push_back(checksumBytes(*kind, little) == b ? little : big);
      }
      kinds.push_back(std::move(s));
    }
  }
  if (kinds.empty()) {
    err << "savepane-pack find: " << hexOffset(at) << " lies beyond the end of the saves (" << saves.size()
        << " bytes)\n";
    return kFailed;
  }
  // Ranges to the end of the file only where every save ends at the same place.
  bool sameEnd = true;
  for (std::size_t f = 0; f < saves.count(); ++f) sameEnd = sameEnd && saves.fileSize(f) == saves.size();
  const std::uint64_t end = saves.size();

  std::vector<BackwardReader> readers;
  std::vector<Running> toEnd(saves.count()), toAt(saves.count());
  const auto storedAs = [&](ChecksumKind kind, std::size_t save) -> std::uint32_t {
    for (const Stored& k : kinds)
      if (k.kind == kind) return k.value[save];
    return 0;  // beyond the end: the kind is not tried
  };
  for (std::size_t f = 0; f < saves.count(); ++f) {
    readers.emplace_back(saves.file(f));
    toEnd[f].to = end;
    toAt[f].to = at;
    for (Running* r : {&toEnd[f], &toAt[f]})
      r->aim(storedAs(ChecksumKind::Crc32, f), storedAs(ChecksumKind::Crc32Be, f),
             static_cast<std::uint16_t>(storedAs(ChecksumKind::Crc16Ccitt, f)),
             static_cast<std::uint16_t>(storedAs(ChecksumKind::Crc16CcittBe, f)));
  }
  FindBest<Found, FoundBefore> best(limit);
  const bool progress = end > FindSaves::kProgressFrom;
  int shown = -1;
  for (std::uint64_t from = (end - 1) / kChunk * kChunk;; from -= kChunk) {
    for (std::size_t f = 0; f < saves.count(); ++f) {
      const std::uint8_t* p = readers[f].chunk(from, error);
      if (!p) {
        err << "savepane-pack find: " << error << "\n";
        return kFailed;
      }
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, end - from));
      if (sameEnd) toEnd[f].prepend(p, n, from);
      if (from < at) toAt[f].prepend(p, static_cast<std::size_t>(std::min<std::uint64_t>(n, at - from)), from);
    }
    for (const Stored& k : kinds) {
      const auto matches = [&](const std::vector<Running>& r) {
        for (std::size_t f = 0; f < saves.count(); ++f)
          if (!r[f].holds(k.kind, k.value[f])) return false;
        return true;
      };
      if (sameEnd && matches(toEnd)) best.offer({k.kind, from, end});
      if (from < at && matches(toAt)) best.offer({k.kind, from, at});
    }
    if (progress && static_cast<int>(100 * (end - from) / end) != shown) {
      shown = static_cast<int>(100 * (end - from) / end);
      err << "\rsavepane-pack find: " << shown << "% of " << (end >> 20) << " MiB" << std::flush;
    }
    if (from == 0) break;
  }
  if (progress) err << "\n";
  if (best.count() == 0) {
    err << "savepane-pack find: no checksum kind over a range from 0 or a multiple of 16 up to " << hexOffset(at)
        << (sameEnd ? " or the end of the file" : "") << " gives the value stored at " << hexOffset(at)
        << " in every save\n";
    return kFailed;
  }
  int number = 0;
  for (const Found& f : best.kept()) {
    ++number;
    out << (number > 1 ? "\n" : "") << "[[checksum]]\nkind = \"" << checksumKindName(f.kind) << "\"\nfrom = "
        << hexOffset(f.from) << "\nto = " << hexOffset(f.to) << "\nat = " << hexOffset(at) << "\n";
    if (spd)
      out << "# the same in a .spd description:\nSumKind" << number << "  text \"" << checksumKindName(f.kind)
          << "\"\nSumFrom" << number << "  text \"" << bareHex(f.from) << "\"\nSumTo" << number << "    text \""
          << bareHex(f.to) << "\"\nSumAddr" << number << "  text \"" << bareHex(at) << "\"\n";
  }
  out << "\n# " << best.count() << (best.count() == 1 ? " checksum" : " checksums");
  if (best.count() > best.kept().size()) out << ", the best " << best.kept().size() << " shown (--limit)";
  out << "\n";
  return kOk;
}

}  // namespace savepane::pack
