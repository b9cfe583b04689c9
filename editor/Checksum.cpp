#include "editor/Checksum.h"

#include <array>
#include <cmath>

#include "editor/EditorDescription.h"
#include "runtime/core/Convert.h"

namespace savepane {
namespace {

struct KindName {
  std::string_view name;
  ChecksumKind kind;
};
constexpr KindName kKindNames[] = {
    {"sum8", ChecksumKind::Sum8},           {"sum16le", ChecksumKind::Sum16Le},
    {"sum16be", ChecksumKind::Sum16Be},     {"sum32le", ChecksumKind::Sum32Le},
    {"sum32be", ChecksumKind::Sum32Be},     {"xor8", ChecksumKind::Xor8},
    {"crc16ccitt", ChecksumKind::Crc16Ccitt}, {"crc16ccittbe", ChecksumKind::Crc16CcittBe},
    {"crc32", ChecksumKind::Crc32},         {"crc32be", ChecksumKind::Crc32Be},
    {"adler32", ChecksumKind::Adler32},     {"adler32be", ChecksumKind::Adler32Be},
};

bool isBigEndian(ChecksumKind k) {
  return k == ChecksumKind::Sum16Be || k == ChecksumKind::Sum32Be || k == ChecksumKind::Crc16CcittBe ||
         k == ChecksumKind::Crc32Be || k == ChecksumKind::Adler32Be;
}

// Slicing tables: entry [k][b] is the register after byte b followed by k
// zero bytes, so eight bytes cost eight lookups and no dependency chain.
struct Crc32Tables {
  std::array<std::array<std::uint32_t, 256>, 8> t{};
  constexpr Crc32Tables() {
    for (std::uint32_t b = 0; b < 256; ++b) {
      std::uint32_t c = b;
      for (int i = 0; i < 8; ++i) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][b] = c;
    }
    for (std::size_t k = 1; k < 8; ++k)
      for (std::uint32_t b = 0; b < 256; ++b) t[k][b] = (t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFF];
  }
};
constexpr Crc32Tables kCrc32;

struct Crc16Tables {
  std::array<std::array<std::uint16_t, 256>, 8> t{};
  constexpr Crc16Tables() {
    for (std::uint32_t b = 0; b < 256; ++b) {
      std::uint32_t c = b << 8;
      for (int i = 0; i < 8; ++i) c = (c & 0x8000) ? ((c << 1) ^ 0x1021) & 0xFFFF : (c << 1) & 0xFFFF;
      t[0][b] = static_cast<std::uint16_t>(c);
    }
    for (std::size_t k = 1; k < 8; ++k)
      for (std::uint32_t b = 0; b < 256; ++b)
        t[k][b] = static_cast<std::uint16_t>((t[k - 1][b] << 8) ^ t[0][t[k - 1][b] >> 8]);
  }
};
constexpr Crc16Tables kCrc16;

std::uint32_t crc32Update(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
  const auto& t = kCrc32.t;
  while (n >= 8) {
    const std::uint32_t lo = crc ^ (p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
    crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][p[4]] ^
          t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    p += 8;
    n -= 8;
  }
  while (n--) crc = (crc >> 8) ^ t[0][(crc ^ *p++) & 0xFF];
  return crc;
}

std::uint16_t crc16Update(std::uint16_t crc, const std::uint8_t* p, std::size_t n) {
  const auto& t = kCrc16.t;
  while (n >= 8) {
    crc = static_cast<std::uint16_t>(t[7][p[0] ^ (crc >> 8)] ^ t[6][p[1] ^ (crc & 0xFF)] ^ t[5][p[2]] ^ t[4][p[3]] ^
                                     t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]]);
    p += 8;
    n -= 8;
  }
  while (n--) crc = static_cast<std::uint16_t>((crc << 8) ^ t[0][(crc >> 8) ^ *p++]);
  return crc;
}

constexpr std::uint32_t kAdlerBase = 65521;
// The most bytes before b can overflow 32 bits (zlib's bound).
constexpr std::size_t kAdlerBlock = 5552;

std::optional<std::int64_t> hexOffset(const std::u16string& text) {
  const auto v = addressValue(std::u16string_view(text));
  return v;
}

constexpr std::size_t kReadBlock = 256 * 1024;

}  // namespace

std::optional<ChecksumKind> parseChecksumKind(std::u16string_view name) {
  std::string n;
  for (char16_t c : name) {
    if (c == u' ' || c == u'\t') continue;
    if (c > 0x7F) return std::nullopt;
    n += static_cast<char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
  }
  for (const KindName& k : kKindNames)
    if (k.name == n) return k.kind;
  return std::nullopt;
}

std::string_view checksumKindName(ChecksumKind kind) {
  for (const KindName& k : kKindNames)
    if (k.kind == kind) return k.name;
  return "";
}

std::string_view checksumKindNames() {
  return "sum8 sum16le sum16be sum32le sum32be xor8 crc16ccitt crc16ccittbe crc32 crc32be adler32 adler32be";
}

std::size_t checksumWidth(ChecksumKind kind) {
  switch (kind) {
    case ChecksumKind::Sum8:
    case ChecksumKind::Xor8: return 1;
    case ChecksumKind::Sum16Le:
    case ChecksumKind::Sum16Be:
    case ChecksumKind::Crc16Ccitt:
    case ChecksumKind::Crc16CcittBe: return 2;
    default: return 4;
  }
}

ChecksumState::ChecksumState(ChecksumKind kind) : kind_(kind) {
  switch (kind) {
    case ChecksumKind::Crc16Ccitt:
    case ChecksumKind::Crc16CcittBe: sum_ = 0xFFFF; break;
    case ChecksumKind::Crc32:
    case ChecksumKind::Crc32Be: sum_ = 0xFFFFFFFFu; break;
    case ChecksumKind::Adler32:
    case ChecksumKind::Adler32Be: sum_ = 1; break;
    default: sum_ = 0;
  }
}

void ChecksumState::update(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size();
  switch (kind_) {
    case ChecksumKind::Sum8:
    case ChecksumKind::Sum16Le:
    case ChecksumKind::Sum16Be:
    case ChecksumKind::Sum32Le:
    case ChecksumKind::Sum32Be: {
      // A 64-bit total of bytes cannot overflow within any file; it wraps
      // to the width when read.
      std::uint64_t s = 0;
      for (std::size_t i = 0; i < n; ++i) s += p[i];
      sum_ += s;
      break;
    }
    case ChecksumKind::Xor8: {
      std::uint8_t x = 0;
      for (std::size_t i = 0; i < n; ++i) x ^= p[i];
      sum_ ^= x;
      break;
    }
    case ChecksumKind::Crc16Ccitt:
    case ChecksumKind::Crc16CcittBe: sum_ = crc16Update(static_cast<std::uint16_t>(sum_), p, n); break;
    case ChecksumKind::Crc32:
    case ChecksumKind::Crc32Be: sum_ = crc32Update(static_cast<std::uint32_t>(sum_), p, n); break;
    case ChecksumKind::Adler32:
    case ChecksumKind::Adler32Be: {
      auto a = static_cast<std::uint32_t>(sum_);
      std::uint32_t b = b_;
      while (n > 0) {
        const std::size_t block = n < kAdlerBlock ? n : kAdlerBlock;
        for (std::size_t i = 0; i < block; ++i) {
          a += p[i];
          b += a;
        }
        a %= kAdlerBase;
        b %= kAdlerBase;
        p += block;
        n -= block;
      }
      sum_ = a;
      b_ = b;
      break;
    }
  }
}

std::uint32_t ChecksumState::value() const {
  switch (kind_) {
    case ChecksumKind::Sum8:
    case ChecksumKind::Xor8: return static_cast<std::uint32_t>(sum_ & 0xFF);
    case ChecksumKind::Sum16Le:
    case ChecksumKind::Sum16Be:
    case ChecksumKind::Crc16Ccitt:
    case ChecksumKind::Crc16CcittBe: return static_cast<std::uint32_t>(sum_ & 0xFFFF);
    case ChecksumKind::Sum32Le:
    case ChecksumKind::Sum32Be: return static_cast<std::uint32_t>(sum_);
    case ChecksumKind::Crc32:
    case ChecksumKind::Crc32Be: return static_cast<std::uint32_t>(sum_) ^ 0xFFFFFFFFu;
    case ChecksumKind::Adler32:
    case ChecksumKind::Adler32Be: return (b_ << 16) | static_cast<std::uint32_t>(sum_);
  }
  return 0;
}

std::uint32_t checksumOf(ChecksumKind kind, std::span<const std::uint8_t> bytes) {
  ChecksumState s(kind);
  s.update(bytes);
  return s.value();
}

std::vector<std::uint8_t> checksumBytes(ChecksumKind kind, std::uint32_t value) {
  const std::size_t w = checksumWidth(kind);
  std::vector<std::uint8_t> out(w);
  for (std::size_t i = 0; i < w; ++i)
    out[isBigEndian(kind) ? w - 1 - i : i] = static_cast<std::uint8_t>(value >> (8 * i));
  return out;
}

bool isPerRecord(const ChecksumSlot& slot) { return textToNumber(std::u16string_view(slot.perRecord)) == 1.0; }

std::string checksumProblem(const ChecksumSlot& slot) {
  if (!slot.present) return {};
  if (!parseChecksumKind(slot.kind))
    return "kind \"" + toUtf8(slot.kind) + "\" is not one of " + std::string(checksumKindNames());
  const auto from = slot.from.empty() ? std::optional<std::int64_t>(0) : hexOffset(slot.from);
  if (!from) return "SumFrom \"" + toUtf8(slot.from) + "\" is not hexadecimal";
  const auto to = hexOffset(slot.to);
  if (!to) return "SumTo \"" + toUtf8(slot.to) + "\" is missing or not hexadecimal";
  if (*to < *from) return "SumTo " + toUtf8(slot.to) + " lies before SumFrom " + toUtf8(slot.from);
  if (!hexOffset(slot.address)) return "SumAddr \"" + toUtf8(slot.address) + "\" is missing or not hexadecimal";
  if (!slot.perRecord.empty()) {
    const auto r = textToNumber(std::u16string_view(slot.perRecord));
    if (r != 0.0 && r != 1.0) return "SumRecord \"" + toUtf8(slot.perRecord) + "\" is neither 0 nor 1";
  }
  return {};
}

std::optional<ChecksumPlan> checksumPlan(const ChecksumSlot& slot, std::optional<RecordPlace> place) {
  if (!slot.present || !checksumProblem(slot).empty()) return std::nullopt;
  ChecksumPlan plan{*parseChecksumKind(slot.kind), slot.from.empty() ? 0 : *hexOffset(slot.from), *hexOffset(slot.to),
                    *hexOffset(slot.address)};
  if (isPerRecord(slot) && place) {
    const auto stride = textToNumber(place->stride);
    if (!stride || place->index < 0) return std::nullopt;
    const double shift = roundHalfEven(static_cast<double>(place->index) * *stride);
    if (!std::isfinite(shift) || std::fabs(shift) > 4.5e15) return std::nullopt;
    const auto s = static_cast<std::int64_t>(shift);
    plan.from += s;
    plan.to += s;
    plan.address += s;
    if (plan.from < 0 || plan.address < 0) return std::nullopt;
  }
  return plan;
}

std::optional<std::uint32_t> computeChecksum(SaveFileAccess& file, const ChecksumPlan& plan) {
  const auto length = file.length();
  if (!length || plan.from < 0 || plan.to < plan.from || plan.to > *length) return std::nullopt;
  ChecksumState state(plan.kind);
  std::vector<std::uint8_t> block(static_cast<std::size_t>(std::min<std::int64_t>(plan.to - plan.from, kReadBlock)));
  for (std::int64_t at = plan.from; at < plan.to;) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(plan.to - at, kReadBlock));
    const std::span<std::uint8_t> part(block.data(), n);
    if (!file.readBytes(at + 1, part)) return std::nullopt;
    state.update(part);
    at += static_cast<std::int64_t>(n);
  }
  return state.value();
}

std::optional<std::uint32_t> storedChecksum(SaveFileAccess& file, const ChecksumPlan& plan) {
  std::vector<std::uint8_t> bytes(checksumWidth(plan.kind));
  if (!file.readBytes(plan.address + 1, bytes)) return std::nullopt;
  std::uint32_t v = 0;
  const std::size_t w = bytes.size();
  for (std::size_t i = 0; i < w; ++i) v |= static_cast<std::uint32_t>(bytes[isBigEndian(plan.kind) ? w - 1 - i : i]) << (8 * i);
  return v;
}

bool writeChecksum(SaveFileAccess& file, const ChecksumPlan& plan) {
  const auto v = computeChecksum(file, plan);
  if (!v) return false;
  if (storedChecksum(file, plan) == *v) return true;
  return file.writeBytes(plan.address + 1, checksumBytes(plan.kind, *v));
}

void updateChecksums(SaveFileAccess& file, const EditorDescription& description, std::optional<RecordPlace> place) {
  for (int n = 1; n <= EditorDescription::kChecksums; ++n)
    if (const auto plan = checksumPlan(description.checksums[n], place)) writeChecksum(file, *plan);
}

}  // namespace savepane
