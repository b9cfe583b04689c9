/*
 * Reads the records' display names out of the save and falls back to fixed text where that fails.
 * fault() checks the selector's name settings in order and reports the first unusable one; why()
 * and of() both rest on it, so of() gives an object only for settings that passed. read() then
 * places each name by address and stride, decodes it with the shared codec, and leaves unusable
 * results to fixedRecordName.
 */
#include "editor/RecordNames.h"

#include <cmath>

#include "editor/EditorDescription.h"
#include "editor/SaveFileAccess.h"
#include "runtime/core/Convert.h"
#include "runtime/core/Messages.h"

namespace savepane {
namespace {

constexpr Message kUnit{u"Unit {0}", u"单位 {0}"};

// The name's bytes read as a text field of that length and code page.
FieldSlot nameField(const RecordSelector& s) {
  FieldSlot f;
  f.kind = u"text";
  f.textLength = s.nameLength;
  f.codePage = s.nameCodePage;
  return f;
}

bool showable(const std::u16string& name) {
  // U+FFFD stands for bytes that did not decode, so a single one rejects the whole name.
  if (name.find(u'\uFFFD') != std::u16string::npos) return false;
  for (char16_t c : name)
    if (c != u' ' && c != u'\t' && c != u'\u3000') return true;
  return false;
}

}  // namespace

std::optional<RecordNames::Fault> RecordNames::fault(const RecordSelector& s) {
  constexpr const char* kAddressFix =
      "write the file offset of the first record's name in hexadecimal without a prefix, as 10";
  constexpr const char* kLengthFix = "write the bytes of a name, as 12";
  if (s.nameAddress.empty()) return std::nullopt;
  if (!addressValue(std::u16string_view(s.nameAddress)))
    return Fault{"NameAddr", "ComboNameAddr \"" + toUtf8(s.nameAddress) + "\" is no hexadecimal offset", kAddressFix};
  if (s.nameLength.empty()) return Fault{"NameLen", "ComboNameAddr needs ComboNameLen, the bytes of a name", kLengthFix};
  const FieldSlot f = nameField(s);
  if (std::string codec = FieldCodec::why(f); !codec.empty()) {
    // The codec's message decides which key is blamed: one that begins with "code page" points at
    // the code page, any other at the length. Rewording it in FieldCodec::why would change the key
    // reported here.
    if (codec.rfind("code page", 0) == 0)
      return Fault{"NameCodepage", std::move(codec), "write a code page the text fields take, as 936"};
    return Fault{"NameLen",
                 "ComboNameLen \"" + toUtf8(s.nameLength) + "\" is no whole number of bytes from 1 to " +
                     std::to_string(kMaxTextLength),
                 kLengthFix};
  }
  const auto stride = textToNumber(std::u16string_view(s.stride));
  // A stride of 0 passes and puts every record's name at the same place; a fraction is refused, so
  // offsetOf can cast without loss.
  if (!stride || *stride < 0 || std::floor(*stride) != *stride)
    return Fault{"T", "names from the save need ComboT, the record stride in bytes", "give ComboT, the record stride in bytes"};
  return std::nullopt;
}

std::string RecordNames::why(const RecordSelector& s) {
  auto f = fault(s);
  return f ? std::move(f->text) : std::string();
}

std::optional<RecordNames> RecordNames::of(const RecordSelector& s) {
  if (s.nameAddress.empty() || fault(s)) return std::nullopt;
  // fault() has already passed the codec, address and stride, which is why all three are
  // dereferenced unchecked.
  RecordNames names(*FieldCodec::of(nameField(s)));
  names.address_ = *addressValue(std::u16string_view(s.nameAddress));
  names.stride_ = *textToNumber(std::u16string_view(s.stride));
  return names;
}

std::int64_t RecordNames::offsetOf(int index) const {
  // With address 10 hex (16), stride 32 and index 2 this is 16 + 64 = 80; read() uses
  // recordPositionOf, which counts from 1 and gives 81.
  return address_ + static_cast<std::int64_t>(stride_) * index;
}

std::vector<std::u16string> RecordNames::read(SaveFileAccess& file, const RecordSelector& s) const {
  std::vector<std::u16string> out;
  out.reserve(s.items.size());
  for (std::size_t i = 0; i < s.items.size(); ++i) {
    const int index = static_cast<int>(i);
    std::optional<std::u16string> name;
    if (const auto pos = recordPositionOf(address_, stride_, index)) name = readKindField(file, codec_, *pos);
    out.push_back(name && showable(*name) ? *name : fixedRecordName(s, index));
  }
  return out;
}

std::u16string fixedRecordName(const RecordSelector& s, int index) {
  if (index >= 0 && static_cast<std::size_t>(index) < s.items.size()) {
    const std::u16string& item = s.items[static_cast<std::size_t>(index)];
    // The list shows an item up to its first NUL.
    if (!item.empty() && item[0] != u'\0') return item;
  }
  return localized(kUnit, {integerToText(index + 1)});
}

}  // namespace savepane
