// Code-page conversion through iconv.
#include "runtime/core/Convert.h"

#include <iconv.h>

#include <vector>

namespace savepane {

namespace {

const char* codePageOf(std::uint16_t charset) {
  switch (charset) {
    case 134: return "GBK";
    case 136: return "BIG5";
    case 128: return "SHIFT_JIS";
    case 129: return "CP949";
    case 161: return "CP1253";
    case 162: return "CP1254";
    case 177: return "CP1255";
    case 178: return "CP1256";
    case 186: return "CP1257";
    case 204: return "CP1251";
    case 222: return "CP874";
    case 238: return "CP1250";
    default: return "CP1252";
  }
}

constexpr const char* kUtf8 = "UTF-8";
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// One converter per code-page pair, opened on first use and kept: opening
// one loads and sets up the code page's tables, which costs far more than a
// conversion. Per thread, since a converter carries its shift state.
class Converters {
 public:
  ~Converters() {
    for (const Entry& e : entries_)
      if (e.cd != kNoConverter) iconv_close(e.cd);
  }
  iconv_t get(const char* to, const char* from) {
    for (const Entry& e : entries_)
      if (e.to == to && e.from == from) return e.cd;
    entries_.push_back(Entry{to, from, iconv_open(to, from)});
    return entries_.back().cd;
  }

 private:
  struct Entry {
    const char* to;  // the code-page names are literals: one address each
    const char* from;
    iconv_t cd;
  };
  std::vector<Entry> entries_;
};

std::optional<std::string> convert(const char* to, const char* from, const char* data, std::size_t size) {
  thread_local Converters converters;
  iconv_t cd = converters.get(to, from);
  if (cd == kNoConverter) return std::nullopt;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
  std::string out(size * 4 + 16, '\0');
  char* in = const_cast<char*>(data);
  std::size_t inLeft = size;
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  if (rc == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

std::optional<std::u16string> decodeCharset(std::uint16_t charset, std::string_view bytes) {
  if (bytes.empty()) return std::u16string();
  auto utf8 = convert(kUtf8, codePageOf(charset), bytes.data(), bytes.size());
  if (!utf8) return std::nullopt;
  return fromUtf8(*utf8);
}

std::optional<std::string> encodeCharset(std::uint16_t charset, std::u16string_view text) {
  if (text.empty()) return std::string();
  const std::string utf8 = toUtf8(text);
  return convert(codePageOf(charset), kUtf8, utf8.data(), utf8.size());
}

namespace {

const char* iconvNameOf(int codePage) {
  switch (codePage) {
    case 936: return "CP936";
    case 950: return "CP950";
    case 932: return "CP932";
    case 65001: return "UTF-8";
    case 1200: return "UTF-16LE";
    default: return nullptr;
  }
}

}  // namespace

std::optional<std::u16string> decodeCodePage(int codePage, std::string_view bytes) {
  const char* name = iconvNameOf(codePage);
  if (!name) return std::nullopt;
  if (bytes.empty()) return std::u16string();
  auto utf8 = convert("UTF-8", name, bytes.data(), bytes.size());
  if (!utf8) return std::nullopt;
  return fromUtf8(*utf8);
}

std::optional<std::string> encodeCodePage(int codePage, std::u16string_view text) {
  const char* name = iconvNameOf(codePage);
  if (!name) return std::nullopt;
  if (text.empty()) return std::string();
  // UTF-8 conversion would turn lone surrogates into replacement characters
  // instead of failing.
  if (hasLoneSurrogate(text)) return std::nullopt;
  const std::string utf8 = toUtf8(text);
  return convert(name, "UTF-8", utf8.data(), utf8.size());
}

}  // namespace savepane
