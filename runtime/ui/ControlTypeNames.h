#pragma once
// The type names the form's control collection reports for the controls this
// program makes, named once: the window registers its controls under them and
// whatever walks the collection (flattening the edit boxes, say) compares with
// the same names. A user control reports its own class's name besides these.
#include <string_view>

namespace savepane::controltype {

inline constexpr std::string_view kTextBox = "TextBox";
inline constexpr std::string_view kListBox = "ListBox";
inline constexpr std::string_view kCheckBox = "CheckBox";
inline constexpr std::string_view kComboBox = "ComboBox";
inline constexpr std::string_view kFrame = "Frame";
inline constexpr std::string_view kLabel = "Label";
inline constexpr std::string_view kImage = "Image";

}  // namespace savepane::controltype
