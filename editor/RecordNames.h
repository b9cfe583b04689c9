#pragma once
// Records named from the save: with ComboNameAddr, ComboNameLen and
// (optionally) ComboNameCodepage the record selector's items are each
// record's own name, a fixed-length text one stride apart from record 0's,
// decoded as a text field's bytes are. A name that is empty or no text in its
// code page, or whose bytes cannot be read, shows the item's fixed text, or
// "Unit N" when that is empty too, so the list is never blank.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/FieldKind.h"

namespace savepane {

struct RecordSelector;
class SaveFileAccess;

class RecordNames {
 public:
  // Nullopt when the selector names no records from the save, or its
  // address, length, code page or stride are unusable (see why()).
  static std::optional<RecordNames> of(const RecordSelector& selector);
  // What stops of() for a selector with a name address: the selector key
  // at fault (ComboNameAddr's "NameAddr", …), what is wrong, and what to
  // write instead.
  struct Fault {
    const char* property;
    std::string text;
    const char* fix;
  };
  static std::optional<Fault> fault(const RecordSelector& selector);
  // fault()'s text; empty when nothing stops of().
  static std::string why(const RecordSelector& selector);

  // 0-based offset of record `index`'s name.
  std::int64_t offsetOf(int index) const;
  std::size_t length() const { return codec_.width(); }
  // One item for each of the selector's items, read through the open file.
  std::vector<std::u16string> read(SaveFileAccess& file, const RecordSelector& selector) const;

 private:
  std::int64_t address_ = 0;
  double stride_ = 0;
  FieldCodec codec_;
  explicit RecordNames(FieldCodec codec) : codec_(std::move(codec)) {}
};

// What item `index` shows without a name from the save.
std::u16string fixedRecordName(const RecordSelector& selector, int index);

}  // namespace savepane
