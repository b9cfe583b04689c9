#pragma once
// Named values: a field whose TextChoices entry ("0=Warrior|1=Mage|0x10=Boss")
// gives its values names shows a drop-down list of the names instead of an
// edit box. The field's text stays the number its kind shows, so reading,
// saving and the edit marks work as for any field; this module only turns
// numbers into names and back.
//
// A stored value that has no name is listed as its number ("7 (no name)")
// and keeps that number until the player picks a name.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/FieldKind.h"

namespace savepane {

struct FieldSlot;

// One entry of a TextChoices text as written.
struct Choice {
  WideInteger value;
  std::u16string name;
  std::u16string entry;  // as written, for messages
};

enum class ChoiceProblem {
  Malformed,    // no "=", or no name after it
  NotANumber,   // the value is no decimal or 0x hexadecimal whole number
  OutsideKind,  // a number the field's kind or width cannot hold
  ValueTwice,   // a value named before
  NameTwice,    // a name given to another value before
  NoNumbers,    // a text field has no values to name
};

struct ChoiceFault {
  ChoiceProblem problem;
  std::u16string entry;
};
// What is wrong, for an author: "is no whole number (decimal or 0x hexadecimal)".
std::string_view choiceProblemText(ChoiceProblem problem);

// The entries of a TextChoices text in the order written; empty pieces
// between bars are skipped. Faults are listed in `faults`; entries that are
// malformed or no number are left out of `choices`.
struct ChoicesText {
  std::vector<Choice> choices;
  std::vector<ChoiceFault> faults;
};
ChoicesText readChoicesText(std::u16string_view text);

// A usable choice: its name and the text the field shows for its value.
struct ChoiceItem {
  std::u16string valueText;
  std::u16string name;
};

// The choices of a field, each value in the text its kind or width shows
// ("1F" for a hex8 field); a value the field cannot hold, one named before
// and every choice of a text field are left out. Empty for a field without
// TextChoices. `faults`, when given, also gets the kind's faults.
std::vector<ChoiceItem> fieldChoices(const FieldSlot& field, std::vector<ChoiceFault>* faults = nullptr);

// What the drop-down shows for a field text: the names in order and the one
// selected. A text that is no choice's value gets an item of its own after
// them ("7 (no name)"), selected; an empty text (nothing read) selects none.
struct ChoiceView {
  std::vector<std::u16string> items;
  int selected = -1;
  std::u16string unnamed;  // the text of the item after the names; empty when none
};
ChoiceView choiceView(std::span<const ChoiceItem> choices, std::u16string_view text);
// The field text that item `index` of `view` stands for; empty for none.
std::u16string choiceText(std::span<const ChoiceItem> choices, const ChoiceView& view, int index);

}  // namespace savepane
