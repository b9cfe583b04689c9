#pragma once
// Which fields hold a text the save file does not: a field is edited once
// its text differs from the text last read into it or saved from it. It
// keeps texts only; which fields count, and when, is the actions' business.
#include <array>
#include <string>
#include <string_view>

#include "editor/EditorDescription.h"

namespace savepane {

class EditTracker {
 public:
  // Field n (1..40) now shows what the file holds: the text just read into
  // it, or the text just written from it.
  void markClean(int field, std::u16string text);
  // Before any mark a field's clean text is the empty text it starts with.
  bool edited(int field, std::u16string_view text) const;
  // The text field n showed when it was last clean; empty for no field.
  std::u16string cleanText(int field) const;

 private:
  static bool valid(int field) { return field >= 1 && field <= EditorDescription::kFields; }

  std::array<std::u16string, EditorDescription::kFields + 1> clean_{};
};

}  // namespace savepane
