/*
 * Turns a description text into entries, one line at a time: the line is decoded to code points,
 * cut into tokens by LineLexer, then read as a directive or handed to a fresh EntryParser that
 * builds one BagEntry. A failure travels up as a Fail, which knows only its column;
 * parseDescription adds file and line and stops at the first. Pictures come through the
 * PictureLoader callback as bytes, a refusal or a PictureFile. For a PictureFile the entry holds
 * an empty picture, and the entry's number leads to the file in pictureFiles.
 */
#include "tools/pack/DescriptionParser.h"

#include <optional>

#include "runtime/core/AppPaths.h"
#include "runtime/core/Convert.h"
#include "tools/pack/InputFile.h"
#include "tools/pack/TextCodec.h"

namespace savepane::pack {

std::string ParseError::toString() const {
  return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

namespace {

// The largest size accepted, 2147483647 bytes, one short of 2 GiB. Every size that passes also
// fits the 32-bit number the build casts it to.
constexpr std::uint64_t kMaxPicture = 0x7FFFFFFF;

// A failure within one line. Columns start at 1 and count code points, not bytes, so a character
// outside ASCII moves the column by one.
struct Fail {
  int column;
  std::string message;
};

// Shown in the message for an unknown type, so it has to be kept in step with the chain of
// comparisons in EntryParser::run().
constexpr const char* kTypes =
    "text, single, double, int32, int16, byte, bool, currency, date, decimal, error, null, empty, bytes, picture, "
    "font, nothing, object, raw";
constexpr std::uint32_t kRuntimeErrorBase = 0x800A0000;  // the runtime's own error numbers

// Builds the object anew with the other type around the same content. Whatever is not a picture,
// font or opaque object comes back as nothing, so the caller must first make sure that the value
// is an object.
RawValue withObjectType(RawValue v, RawValue::ObjectType type) {
  if (const Picture* p = v.pictureValue()) return RawValue::picture(*p, type);
  if (const PersistedFont* f = v.fontValue()) return RawValue::font(*f, type);
  if (const OpaqueObject* o = v.objectValue()) return RawValue::object(*o, type);
  return RawValue::nothing(type);
}

// One token of a line. An attribute is a bare key directly followed by "=";
// its value is the token after it.
struct Token {
  enum class Kind { Word, String, Attribute } kind = Kind::Word;
  int column = 0;
  std::string word;     // bare word, or the attribute's key
  std::u16string text;  // decoded string (String, or an attribute with a quoted value)
  bool quoted = false;  // an attribute's value was quoted
  std::string value;    // an attribute's bare value
  int valueColumn = 0;
};

// Strict UTF-8: the description is a text file, and a byte that is no
// character is better reported than silently replaced.
std::optional<std::u32string> decodeLine(std::string_view bytes, int& badColumn) {
  std::u32string out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    char32_t cp = 0;
    int extra = 0;
    // The ranges leave out bytes that cannot start a character: 0x80 to 0xBF only continue one,
    // 0xC0 and 0xC1 could only start overlong forms, and above 0xF4 lies past U+10FFFF. For E2 82
    // AC the lead byte gives 2, the next makes it 0x82, and the last 0x20AC.
    if (b < 0x80) { cp = b; }
    else if (b >= 0xC2 && b <= 0xDF) { cp = b & 0x1F; extra = 1; }
    else if (b >= 0xE0 && b <= 0xEF) { cp = b & 0x0F; extra = 2; }
    else if (b >= 0xF0 && b <= 0xF4) { cp = b & 0x07; extra = 3; }
    else { badColumn = static_cast<int>(out.size()) + 1; return std::nullopt; }
    // The index of the sequence's last byte must lie inside the line. A character cut off by the
    // line's end is reported here, before the loop below could read past it.
    if (i + static_cast<std::size_t>(extra) >= bytes.size()) {
      badColumn = static_cast<int>(out.size()) + 1;
      return std::nullopt;
    }
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80) { badColumn = static_cast<int>(out.size()) + 1; return std::nullopt; }
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong two-byte forms were already refused by their lead byte, so only the longer ones are
    // tested. E0 80 80 decodes to 0, which is below 0x800, and is refused.
    const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      badColumn = static_cast<int>(out.size()) + 1;
      return std::nullopt;
    }
    out += cp;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// The carriage return counts as a blank so that lines ending in CR LF read the same; the text is
// split at the line feed alone.
bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\r'; }
// Because "=" ends a word, a key separates from its value without a blank, and a bare value cannot
// contain "=" itself.
bool endsWord(char32_t c) { return isSpace(c) || c == U'"' || c == U'#' || c == U'='; }

void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    // Beyond the 16-bit range a character becomes a surrogate pair. U+1F600 leaves 0xF600, whose
    // upper bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

int hexDigit(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
  return -1;
}

// Cuts one decoded line into tokens. It keeps a reference to the line, which must outlive it, and
// its position only moves forward, so run() is good for one call.
class LineLexer {
 public:
  explicit LineLexer(const std::u32string& line) : s_(line) {}

  // Tokens up to the end of the line or a comment.
  std::variant<std::vector<Token>, Fail> run() {
    std::vector<Token> out;
    while (true) {
      while (i_ < s_.size() && isSpace(s_[i_])) ++i_;
      // A "#" begins a comment only between or right after tokens; inside quotes string() takes it
      // as an ordinary character.
      if (i_ >= s_.size() || s_[i_] == U'#') return out;
      Token t;
      t.column = col();
      if (s_[i_] == U'"') {
        t.kind = Token::Kind::String;
        if (auto f = string(t.text)) return *f;
      } else if (s_[i_] == U'=') {
        // A blank before "=" ends up here: in "weight =400" the word is already finished, and the
        // sign starts a token of its own.
        return Fail{col(), "\"=\" without an attribute name before it"};
      } else {
        // Never empty here, since blanks, quotes, "#" and "=" were dealt with above. The loop
        // therefore moves forward with each token.
        t.word = word();
        if (i_ < s_.size() && s_[i_] == U'=') {
          ++i_;
          t.kind = Token::Kind::Attribute;
          t.valueColumn = col();
          if (i_ < s_.size() && s_[i_] == U'"') {
            t.quoted = true;
            if (auto f = string(t.text)) return *f;
          } else {
            // May be empty, when a blank or the line's end follows the "=". The code that reads
            // the attribute decides whether that is acceptable.
            t.value = word();
          }
        }
      }
      // Tokens may not touch: text"x" and a=b=c both stop here, at the quote and at the second
      // "=". A comment may follow directly, as in null#note.
      if (i_ < s_.size() && !isSpace(s_[i_]) && s_[i_] != U'#')
        return Fail{col(), "expected a blank between tokens"};
      out.push_back(std::move(t));
    }
  }

 private:
  int col() const { return static_cast<int>(i_) + 1; }

  // Goes back to UTF-8 one character at a time. decodeLine let no surrogates through, so each
  // conversion gets a complete character.
  std::string word() {
    std::string w;
    while (i_ < s_.size() && !endsWord(s_[i_])) {
      const char32_t c = s_[i_++];
      if (c < 0x80) w += static_cast<char>(c);
      else {
        std::u16string u;
        appendUtf16(u, c);
        w += toUtf8(u);
      }
    }
    return w;
  }

  // Called with the position on the opening quote, and on success leaves it just past the closing
  // one. The text is appended to out, so out must come in empty.
  std::optional<Fail> string(std::u16string& out) {
    // Kept because a string that never closes is reported where it began, not at the end of the
    // line.
    const int start = col();
    ++i_;  // opening quote
    while (true) {
      if (i_ >= s_.size()) return Fail{start, "unterminated string (no closing quote on this line)"};
      const char32_t c = s_[i_];
      if (c == U'"') {
        ++i_;
        return std::nullopt;
      }
      if (c == U'\t') return Fail{col(), "tab inside a string; write \\t"};
      if (c < 0x20 || c == 0x7F) return Fail{col(), "control character inside a string; write it as \\uXXXX"};
      if (c != U'\\') {
        appendUtf16(out, c);
        ++i_;
        continue;
      }
      const int escCol = col();
      if (i_ + 1 >= s_.size()) return Fail{start, "unterminated string (a backslash ends the line)"};
      const char32_t e = s_[i_ + 1];
      i_ += 2;
      switch (e) {
        case U'"': out += u'"'; break;
        case U'\\': out += u'\\'; break;
        // Takes no further digits: \012 is a zero character followed by "12".
        case U'0': out += u'\0'; break;
        case U't': out += u'\t'; break;
        case U'n': out += u'\n'; break;
        case U'r': out += u'\r'; break;
        case U'u': {
          char16_t unit = 0;
          for (int k = 0; k < 4; ++k) {
            const int v = i_ < s_.size() ? hexDigit(s_[i_]) : -1;
            if (v < 0) return Fail{escCol, "bad escape: \\u needs four hexadecimal digits"};
            unit = static_cast<char16_t>(unit * 16 + v);
            ++i_;
          }
          out += unit;  // one UTF-16 code unit, so lone surrogates can be written
          break;
        }
        default: {
          std::u16string shown;
          appendUtf16(shown, e);
          return Fail{escCol, "bad escape \\" + toUtf8(shown) + " (known: \\\" \\\\ \\0 \\t \\n \\r \\uXXXX)"};
        }
      }
    }
  }

  const std::u32string& s_;
  std::size_t i_ = 0;
};

// Reads the tokens of one entry. It refers to the tokens and the loader without copying them, and
// needs at least one token; parseDescription skips empty lines before making one.
class EntryParser {
 public:
  EntryParser(const std::vector<Token>& tokens, const PictureLoader& pictures) : t_(tokens), pictures_(pictures) {}

  // Set after run() when the entry's picture was left in its file.
  std::optional<PictureFile>& pictureFile() { return pictureFile_; }

  // The index next runs through the whole entry: the reader for the type moves it past the tokens
  // it takes, and entryAttributes handles what is left.
  std::variant<BagEntry, Fail> run() {
    BagEntry e;
    const Token& name = t_[0];
    if (name.kind == Token::Kind::Attribute) return Fail{name.column, "expected an entry name, found an attribute"};
    if (name.kind == Token::Kind::String) {
      e.name = name.text;
    } else {
      // A bare name is put in lower case, while a quoted one keeps its letters as written.
      e.name = lowerName(fromUtf8(name.word));
    }
    // A quoted "" stays: payloads can hold an entry with an empty name, and
    // dump must be able to write it back.
    if (e.name.size() > 0xFFFF) return Fail{name.column, "entry name longer than 65535 code units"};
    // The default, computed from the name as stored; a hash= attribute further on replaces it.
    e.hash = nameHash(e.name);
    if (t_.size() < 2 || t_[1].kind != Token::Kind::Word)
      return Fail{t_.size() < 2 ? name.column : t_[1].column, "expected a type after the entry name"};
    const std::string& type = t_[1].word;
    std::size_t next = 2;
    std::optional<Fail> f;
    if (type == "text") f = text(e, next);
    else if (type == "single") f = single(e, next);
    else if (type == "int32") f = integer(e, next, false);
    else if (type == "int16") f = integer(e, next, true);
    else if (type == "bool") f = boolean(e, next);
    else if (type == "picture") f = picture(e, next);
    else if (type == "font") f = font(e, next);
    else if (type == "double") f = real(e, next);
    else if (type == "byte") f = byte(e, next);
    else if (type == "currency") f = currency(e, next);
    else if (type == "date") f = date(e, next);
    else if (type == "decimal") f = decimal(e, next);
    else if (type == "error") f = error(e, next);
    else if (type == "null") e.value = RawValue::null();
    else if (type == "empty") e.value = RawValue();
    else if (type == "nothing") e.value = RawValue::nothing();
    else if (type == "bytes") f = byteArray(e, next);
    else if (type == "object") f = object(e, next);
    else if (type == "raw") f = raw(e, next);
    else
      return Fail{t_[1].column, "unknown type \"" + type + "\" (known: " + std::string(kTypes) + ")"};
    if (f) return *f;
    // Has to come after the value is set, because vartype= rebuilds the value and is refused when
    // it is not an object.
    if (auto g = entryAttributes(e, next)) return *g;
    return e;
  }

 private:
  // Gives the next token unless it is an attribute or the line is over, and moves next only when
  // it gives one. With nothing left the column is that of the last token, which exists because the
  // name and type come before.
  const Token* value(std::size_t& next, const char* what, Fail& missing) {
    if (next >= t_.size() || t_[next].kind == Token::Kind::Attribute) {
      missing = Fail{next < t_.size() ? t_[next].column : t_[next - 1].column, std::string("expected ") + what};
      return nullptr;
    }
    return &t_[next++];
  }

  std::optional<Fail> text(BagEntry& e, std::size_t& next) {
    Fail miss;
    const Token* v = value(next, "a quoted text", miss);
    if (!v) return miss;
    if (v->kind != Token::Kind::String) return Fail{v->column, "a text value must be quoted"};
    if (v->text.size() > 0xFFFFFFFFull) return Fail{v->column, "text too long"};
    e.value = RawValue::text(v->text);
    return std::nullopt;
  }

  std::optional<Fail> single(BagEntry& e, std::size_t& next) {
    Fail miss;
    const Token* v = value(next, "a number", miss);
    if (!v) return miss;
    // A quoted number is treated as no number, so it gets the same message as a malformed one.
    const auto f = v->kind == Token::Kind::Word ? exactTextToSingle(v->word) : std::nullopt;
    if (!f) return Fail{v->column, "not a single: write a decimal number or 0x and eight hexadecimal digits of its bits"};
    e.value = RawValue::single(*f);
    return std::nullopt;
  }

  std::optional<Fail> integer(BagEntry& e, std::size_t& next, bool narrow) {
    Fail miss;
    const Token* v = value(next, "a whole number", miss);
    if (!v) return miss;
    // The bounds make the casts below exact. 32768 is refused as int16 and accepted as int32.
    const std::int64_t lo = narrow ? -32768 : -2147483648LL, hi = narrow ? 32767 : 2147483647LL;
    const auto n = v->kind == Token::Kind::Word ? parseInteger(v->word, lo, hi) : std::nullopt;
    if (!n) return Fail{v->column, std::string("not a whole number in the range of ") + (narrow ? "int16" : "int32")};
    e.value = narrow ? RawValue::int16(static_cast<std::int16_t>(*n)) : RawValue::int32(static_cast<std::int32_t>(*n));
    return std::nullopt;
  }

  std::optional<Fail> boolean(BagEntry& e, std::size_t& next) {
    Fail miss;
    const Token* v = value(next, "true or false", miss);
    if (!v) return miss;
    // The spelling must match exactly, so True is refused.
    if (v->kind != Token::Kind::Word || (v->word != "true" && v->word != "false"))
      return Fail{v->column, "a bool is true or false"};
    e.value = RawValue::boolean(v->word == "true");
    return std::nullopt;
  }

  // A bare word value, or nullopt with `missing` set.
  const Token* word(std::size_t& next, const char* what, Fail& missing) {
    // A quoted token has already been passed when it is refused. That does no harm, as the failure
    // ends the entry.
    const Token* v = value(next, what, missing);
    if (v && v->kind != Token::Kind::Word) {
      missing = Fail{v->column, std::string("expected ") + what + ", not a quoted text"};
      return nullptr;
    }
    return v;
  }

  // Hexadecimal bytes that may be left out (no bytes).
  std::optional<Fail> optionalHex(std::size_t& next, std::vector<std::uint8_t>& out) {
    // An attribute here means that the bytes were left out: "bytes fill=00" is an empty byte array
    // with one fill byte. The output is not touched then, so callers pass it in empty.
    if (next >= t_.size() || t_[next].kind == Token::Kind::Attribute) return std::nullopt;
    const Token& v = t_[next++];
    auto b = v.kind == Token::Kind::Word ? fromHex(v.word) : std::nullopt;
    if (!b) return Fail{v.column, "expected bytes as pairs of hexadecimal digits"};
    out = std::move(*b);
    return std::nullopt;
  }

  std::optional<Fail> real(BagEntry& e, std::size_t& next) {
    Fail miss;
    const Token* v = word(next, "a number", miss);
    if (!v) return miss;
    const auto d = exactTextToDouble(v->word);
    if (!d) return Fail{v->column, "not a double: write a decimal number or 0x and sixteen hexadecimal digits of its bits"};
    e.value = RawValue::real(*d);
    return std::nullopt;
  }

  std::optional<Fail> byte(BagEntry& e, std::size_t& next) {
    Fail miss;
    const Token* v = word(next, "a whole number", miss);
    if (!v) return miss;
    const auto n = parseInteger(v->word, 0, 255);
    if (!n) return Fail{v->column, "a byte is a whole number from 0 to 255"};
    e.value = RawValue::byte(static_cast<std::uint8_t>(*n));
    return std::nullopt;
  }

  std::optional<Fail> currency(BagEntry& e, std::size_t& next) {
    Fail miss;
    const Token* v = word(next, "an amount", miss);
    if (!v) return miss;
    const auto c = Currency::fromText(v->word);
    if (!c) return Fail{v->column, "a currency is a decimal number with at most four decimals, within 64 bits"};
    e.value = RawValue::currency(*c);
    return std::nullopt;
  }

  std::optional<Fail> date(BagEntry& e, std::size_t& next) {
    Fail miss;
    const Token* v = word(next, "a date", miss);
    if (!v) return miss;
    auto days = isoToDate(v->word);
    // Tried second, so that a plain day count such as 1.5 is accepted where the calendar forms do
    // not match.
    if (!days) days = exactTextToDouble(v->word);
    if (!days) return Fail{v->column, "a date is YYYY-MM-DD, YYYY-MM-DDTHH:MM:SS or a number of days since 1899-12-30"};
    e.value = RawValue::date(DateValue{*days});
    return std::nullopt;
  }

  std::optional<Fail> decimal(BagEntry& e, std::size_t& next) {
    Fail miss;
    const Token* v = word(next, "a decimal number", miss);
    if (!v) return miss;
    const auto d = DecimalValue::fromText(v->word);
    if (!d) return Fail{v->column, "a decimal has plain digits, at most 28 after the point, within 96 bits"};
    e.value = RawValue::decimal(*d);
    return std::nullopt;
  }

  // "error 5" is the runtime's error 5 (code 0x800A0005); "error 0x..." any code.
  std::optional<Fail> error(BagEntry& e, std::size_t& next) {
    Fail miss;
    const Token* v = word(next, "an error number", miss);
    if (!v) return miss;
    if (v->word.size() > 2 && v->word.substr(0, 2) == "0x") {
      // Fills up to eight digits, so that the result is always four bytes: 0x5 has three
      // characters, gets seven zeros and becomes 00000005. More than ten characters are refused
      // before the subtraction could wrap.
      const auto code = v->word.size() <= 10 ? fromHex(std::string(10 - v->word.size(), '0') + v->word.substr(2))
                                             : std::nullopt;
      if (!code || code->size() != 4) return Fail{v->column, "an error code is 0x and up to eight hexadecimal digits"};
      const auto& b = *code;
      // Put together highest byte first in unsigned arithmetic, then made signed, so codes from
      // 0x80000000 up become negative numbers.
      e.value = RawValue::error(static_cast<std::int32_t>((std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                                                          (std::uint32_t{b[2]} << 8) | b[3]));
      return std::nullopt;
    }
    const auto n = parseInteger(v->word, 0, 65535);
    if (!n) return Fail{v->column, "an error number is from 0 to 65535 (or 0x and a code)"};
    // The number fits the lower 16 bits, which are zero in the base, so the two do not overlap:
    // error 13 becomes 0x800A000D.
    e.value = RawValue::error(static_cast<std::int32_t>(kRuntimeErrorBase | static_cast<std::uint32_t>(*n)));
    return std::nullopt;
  }

  std::optional<Fail> byteArray(BagEntry& e, std::size_t& next) {
    std::vector<std::uint8_t> b;
    if (auto f = optionalHex(next, b)) return f;
    e.value = RawValue::bytes(std::move(b));
    return std::nullopt;
  }

  std::optional<Fail> object(BagEntry& e, std::size_t& next) {
    Fail miss;
    const Token* v = word(next, "a class id {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", miss);
    if (!v) return miss;
    const auto id = textToClassId(v->word);
    if (!id) return Fail{v->column, "a class id is written {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"};
    OpaqueObject o{*id, {}};
    if (auto f = optionalHex(next, o.stream)) return f;
    e.value = RawValue::object(std::move(o));
    return std::nullopt;
  }

  std::optional<Fail> raw(BagEntry& e, std::size_t& next) {
    Fail miss;
    const Token* v = word(next, "a VARTYPE", miss);
    if (!v) return miss;
    std::optional<std::int64_t> vt;
    if (v->word.size() > 2 && v->word.size() <= 6 && v->word.substr(0, 2) == "0x") {
      // Filled up to four digits for two bytes, highest first: 0x11 becomes 0011, which is 17.
      const auto b = fromHex(std::string(6 - v->word.size(), '0') + v->word.substr(2));
      if (b && b->size() == 2) vt = ((*b)[0] << 8) | (*b)[1];
    } else {
      vt = parseInteger(v->word, 0, 65535);
    }
    if (!vt) return Fail{v->column, "a VARTYPE is a number from 0 to 65535 or 0x and up to four hexadecimal digits"};
    // The bytes that follow are kept as given; nothing here compares them with the VARTYPE.
    OpaqueValue o{static_cast<std::uint16_t>(*vt), {}};
    if (auto f = optionalHex(next, o.bytes)) return f;
    e.value = RawValue::opaque(std::move(o));
    return std::nullopt;
  }

  std::optional<Fail> picture(BagEntry& e, std::size_t& next) {
    Fail miss;
    const Token* v = value(next, "empty or a quoted picture file name", miss);
    if (!v) return miss;
    // Only the bare word empty stands for a picture without data. A file name must be quoted, so a
    // file named "empty" can still be given.
    if (v->kind == Token::Kind::Word) {
      if (v->word != "empty") return Fail{v->column, "a picture is empty or a quoted file name"};
      e.value = RawValue::picture(Picture{});
      return std::nullopt;
    }
    if (v->text.empty()) return Fail{v->column, "empty picture file name (write: picture empty)"};
    const std::string name = toUtf8(v->text);
    // Three outcomes besides bytes: no source at all, a refusal that brings its own reason, or a
    // file to be copied later.
    auto source = pictures_(name);
    if (!source) return Fail{v->column, "picture file \"" + name + "\" is missing or cannot be read"};
    if (auto* refused = std::get_if<PictureRefusal>(&*source))
      return Fail{v->column, "picture file \"" + name + "\": " + refused->reason};
    // A picture must fit the payload's 32-bit count.
    if (auto* file = std::get_if<PictureFile>(&*source)) {
      // The loader is supplied by the caller, so the limit is checked here whatever the loader
      // checked itself.
      if (file->size > kMaxPicture) return Fail{v->column, "picture file \"" + name + "\" is over 2 GiB"};
      pictureFile_ = std::move(*file);
      e.value = RawValue::picture(Picture{});
      return std::nullopt;
    }
    auto& data = std::get<std::vector<std::uint8_t>>(*source);
    if (data.size() > kMaxPicture) return Fail{v->column, "picture file \"" + name + "\" is over 2 GiB"};
    e.value = RawValue::picture(Picture{std::move(data)});
    return std::nullopt;
  }

  // Attributes may come in any order, and one given again replaces the earlier value. Those left
  // out keep the defaults of PersistedFont.
  std::optional<Fail> font(BagEntry& e, std::size_t& next) {
    PersistedFont f;
    std::optional<std::u16string> face;
    int faceColumn = 0;
    bool haveBytes = false;
    for (; next < t_.size(); ++next) {
      const Token& a = t_[next];
      if (a.kind != Token::Kind::Attribute) return Fail{a.column, "a font takes key=value attributes only"};
      // These belong to the entry, not the font. The loop leaves next on the first of them for
      // entryAttributes, so font attributes have to come before them.
      if (a.word == "hash" || a.word == "fill" || a.word == "vartype") break;
      if (a.word == "face") {
        if (!a.quoted) return Fail{a.valueColumn, "the face name must be quoted"};
        face = a.text;
        faceColumn = a.valueColumn;
        continue;
      }
      if (a.quoted) return Fail{a.valueColumn, "\"" + a.word + "\" takes an unquoted value"};
      if (a.word == "facebytes") {
        auto b = fromHex(a.value);
        if (!b || b->size() > 255) return Fail{a.valueColumn, "facebytes takes up to 255 bytes as hexadecimal digits"};
        f.faceBytes.assign(b->begin(), b->end());
        haveBytes = true;
      } else if (a.word == "size") {
        // The size is held as a whole number of ten-thousandths of a point: 8.25 becomes 82500.
        auto s = pointsToTenThousandths(a.value);
        if (!s) return Fail{a.valueColumn, "size is in points with at most four decimals"};
        f.sizeTenThousandths = *s;
      } else if (a.word == "charset" || a.word == "weight" || a.word == "style" || a.word == "version") {
        // The limits follow the width of the fields, one byte for style and version and two for
        // the others, so the casts below lose nothing.
        const std::int64_t hi = (a.word == "style" || a.word == "version") ? 255 : 65535;
        auto n = parseInteger(a.value, 0, hi);
        if (!n) return Fail{a.valueColumn, a.word + " takes a whole number from 0 to " + std::to_string(hi)};
        if (a.word == "charset") f.charset = static_cast<std::uint16_t>(*n);
        else if (a.word == "weight") f.weight = static_cast<std::uint16_t>(*n);
        else if (a.word == "style") f.style = static_cast<std::uint8_t>(*n);
        else f.version = static_cast<std::uint8_t>(*n);
      } else {
        return Fail{a.column, "unknown font attribute \"" + a.word +
                                  "\" (known: face, facebytes, charset, weight, size, style, version)"};
      }
    }
    // The face is encoded only after the loop because it depends on the character set, and
    // charset= may stand after face=.
    if (face) {
      if (haveBytes) return Fail{faceColumn, "give face or facebytes, not both"};
      auto bytes = encodeCharset(f.charset, *face);
      if (!bytes) return Fail{faceColumn, "the face name cannot be written in character set " + std::to_string(f.charset)};
      // Counted in encoded bytes, not characters: 128 characters of two bytes each make 256 and
      // are refused.
      if (bytes->size() > 255) return Fail{faceColumn, "the face name is longer than 255 bytes"};
      f.faceBytes = *bytes;
    }
    e.value = RawValue::font(std::move(f));
    return std::nullopt;
  }

  std::optional<Fail> entryAttributes(BagEntry& e, std::size_t next) {
    for (; next < t_.size(); ++next) {
      const Token& a = t_[next];
      // A value too many ends here: in "int32 5 6" the 6 is reported.
      if (a.kind != Token::Kind::Attribute) return Fail{a.column, "unexpected value after the entry"};
      if (a.quoted) return Fail{a.valueColumn, "\"" + a.word + "\" takes an unquoted value"};
      if (a.word == "hash") {
        std::uint32_t h = 0;
        // Three to ten characters leave one to eight digits, so the sum below cannot overflow 32
        // bits. For 0x1F it goes 1, then 1 * 16 + 15 = 31. A wrong digit clears ok and ends the
        // loop.
        bool ok = a.value.size() > 2 && a.value.size() <= 10 && a.value.substr(0, 2) == "0x";
        for (std::size_t k = 2; ok && k < a.value.size(); ++k) {
          const int d = hexDigit(static_cast<char32_t>(static_cast<unsigned char>(a.value[k])));
          ok = d >= 0;
          h = h * 16 + static_cast<std::uint32_t>(d < 0 ? 0 : d);
        }
        if (!ok) return Fail{a.valueColumn, "hash takes 0x and up to eight hexadecimal digits"};
        e.hash = h;
      } else if (a.word == "fill") {
        auto b = fromHex(a.value);
        if (!b) return Fail{a.valueColumn, "fill takes bytes as pairs of hexadecimal digits"};
        // Kept even where it differs from the padding that encoding would write, so unusual
        // payloads can be written back as they were.
        e.fill = std::move(*b);
      } else if (a.word == "vartype") {
        // An object stored as a plain object reference rather than a dispatch one.
        if (!e.value.isObject()) return Fail{a.column, "vartype= belongs to objects (picture, font, nothing, object)"};
        if (a.value != "9" && a.value != "13") return Fail{a.valueColumn, "an object's vartype is 9 or 13"};
        // 13 selects the plain object reference and 9 the dispatch one; the content stays the
        // same.
        e.value = withObjectType(std::move(e.value), a.value == "13" ? RawValue::ObjectType::Unknown
                                                                     : RawValue::ObjectType::Dispatch);
      } else {
        return Fail{a.column, "unknown attribute \"" + a.word + "\" (known: hash, fill, vartype)"};
      }
    }
    return std::nullopt;
  }

  const std::vector<Token>& t_;
  const PictureLoader& pictures_;
  std::optional<PictureFile> pictureFile_;
};

}  // namespace

// The folder and the flag are copied into the function it returns, so the loader stays usable
// after the arguments are gone.
PictureLoader folderPictureLoader(const std::filesystem::path& folder, bool leaveInFiles) {
  return [folder, leaveInFiles](const std::string& name) -> std::optional<PictureSource> {
    // Relative names start from the folder; an absolute one replaces it, as the path operator
    // does.
    const std::filesystem::path path = folder / pathFromUtf8(name);
    std::string error;
    auto input = InputFile::open(path, error);
    if (!input) {
      std::error_code ec;
      // The form with an error code does not throw. A path that cannot be examined counts as not
      // existing and gives no source, while a file that exists but did not open gives the reason.
      if (!std::filesystem::exists(path, ec)) return std::nullopt;
      return PictureRefusal{error};
    }
    // Look at the size before reading the file in.
    if (input->size() > kMaxPicture) return PictureRefusal{"over 2 GiB"};
    // Size and identity come from the opened file. The build compares them when it opens the path
    // again to copy the picture.
    if (leaveInFiles) return PictureFile{path, input->size(), input->device(), input->inode()};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(input->size()));
    if (!input->readAt(0, bytes, error)) return PictureRefusal{error};
    return bytes;
  };
}

// Entries keep the order of their lines, and a name used twice makes two entries. Any error
// discards everything read so far.
std::variant<Description, ParseError> parseDescription(std::string_view text, const std::string& fileName,
                                                       const PictureLoader& pictures) {
  Description d;
  int lineNo = 0;
  bool haveTrailing = false;
  std::size_t pos = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;  // a byte-order mark some editors add
  // Refers to lineNo rather than copying it, so each failure carries the line being read at that
  // moment.
  const auto fail = [&](int column, std::string message) {
    return ParseError{fileName, lineNo, column, std::move(message)};
  };
  // The second condition gives an empty text one pass as an empty line. Later it is off, so a line
  // feed at the very end does not add another line.
  while (pos < text.size() || (pos == text.size() && lineNo == 0)) {
    // Without a line feed find() gives its largest value, and the minimum turns that into the end
    // of the text.
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    const std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    int bad = 0;
    const auto line = decodeLine(raw, bad);
    if (!line) return fail(bad, "not UTF-8 text");
    auto lexed = LineLexer(*line).run();
    if (auto* f = std::get_if<Fail>(&lexed)) return fail(f->column, f->message);
    const auto& tokens = std::get<std::vector<Token>>(lexed);
    if (tokens.empty()) continue;
    // Only a bare word can be a directive; a quoted name starting with "@" is an ordinary entry.
    if (tokens[0].kind == Token::Kind::Word && !tokens[0].word.empty() && tokens[0].word[0] == '@') {
      if (tokens[0].word != "@trailing") return fail(tokens[0].column, "unknown directive \"" + tokens[0].word + "\" (known: @trailing)");
      if (haveTrailing) return fail(tokens[0].column, "@trailing given twice");
      if (tokens.size() != 2 || tokens[1].kind != Token::Kind::Word)
        return fail(tokens[0].column, "@trailing takes one run of hexadecimal digits");
      auto b = fromHex(tokens[1].word);
      if (!b) return fail(tokens[1].column, "@trailing takes bytes as pairs of hexadecimal digits");
      d.trailing = std::move(*b);
      haveTrailing = true;
      continue;
    }
    EntryParser parser(tokens, pictures);
    auto entry = parser.run();
    if (auto* f = std::get_if<Fail>(&entry)) return fail(f->column, f->message);
    // Must come before the entry is appended, when the count is still the number the entry will
    // get: after two entries the third is stored under 2.
    if (parser.pictureFile()) d.pictureFiles[d.entries.size()] = std::move(*parser.pictureFile());
    d.entries.push_back(std::move(std::get<BagEntry>(entry)));
  }
  return d;
}

}  // namespace savepane::pack
