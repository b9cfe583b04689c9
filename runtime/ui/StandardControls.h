#pragma once
// The standard controls a form holds. Windowed ones (edit box, check box,
// drop-down list) are controls with a window handle; labels and images are
// lightweight: they have no window of their own and are drawn by their form
// on its own surface, beneath every windowed control.
//
// Every control has a type name as the form's control collection reports it
// ("TextBox", "CheckBox", "ComboBox", "Label", "Image", and whatever a user
// control's class reports), and a tag text.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/RawValue.h"
#include "runtime/ui/Control.h"
#include "runtime/ui/Geometry.h"
#include "runtime/ui/PixelImage.h"
#include "runtime/ui/SystemColors.h"
#include "runtime/ui/WindowStyles.h"

namespace savepane {

// A single-line edit box. Its frame follows the extended style word
// (GetWindowLongA/SetWindowLongA, SetWindowPos with SWP_FRAMECHANGED): the
// sunken two-pixel client edge it starts with, or the flat one-pixel static
// edge.
class EditBox : public Control {
 public:
  explicit EditBox(Control* holder);
  ~EditBox() override;

  std::u16string text() const;
  // Sets the text; reports a change, never an edit.
  void setText(const std::u16string& text);
  // After the user changed the text (typing, pasting, cutting).
  void setOnTextEdited(std::function<void()> handler);
  // After any change of the text, the user's or setText's.
  void setOnTextChanged(std::function<void()> handler);

  // The edge bits of the extended style the frame shows now.
  std::uint32_t edgeStyle() const;

  // A read-only box shows its text, lets it be selected and copied, and
  // takes no typing; it looks read-only the way the platform shows it.
  void setReadOnly(bool readOnly);
  bool isReadOnly() const;

  // A mark over the box: its background tinted and its outer edge drawn in
  // `edge`. nullopt removes the mark.
  struct Mark {
    ColorRef tint = 0;
    ColorRef edge = 0;
    bool operator==(const Mark&) const = default;
  };
  void setMark(std::optional<Mark> mark);
  std::optional<Mark> mark() const;

  // A hidden copy in `holder`: place, size, font, text and tag.
  EditBox* clone(Control* holder) const;
  // A copy in `holder` made at once at `place`, shown or not: font, text,
  // tag and edge. Nothing is moved, restyled or shown after it is made.
  EditBox* clone(Control* holder, const PixelRect& place, bool visible) const;
  std::u16string tag;

 private:
  EditBox(Control* holder, const EditBox& like, const PixelRect& place, bool visible);
};

class CheckBox : public Control {
 public:
  explicit CheckBox(Control* holder);
  ~CheckBox() override;
  // 0 unticked, 1 ticked, 2 greyed.
  int value() const;
  void setValue(int v);
  std::u16string caption() const;
  void setCaption(const std::u16string& caption);
  // A hidden copy in `holder`: place, size, font, caption, value and tag.
  CheckBox* clone(Control* holder) const;
  // A copy in `holder` made at once at `place` with `caption`, shown or
  // not: font, value and tag.
  CheckBox* clone(Control* holder, const PixelRect& place, bool visible, const std::u16string& caption) const;
  std::u16string tag;

 private:
  CheckBox(Control* holder, const CheckBox& like, const PixelRect& place, bool visible, const std::u16string& caption);
};

// A drop-down list that is neither editable nor sorted. The mouse wheel
// turns its selection only while it has the focus, as the system's own list
// does.
class ComboList : public Control {
 public:
  explicit ComboList(Control* holder);
  ~ComboList() override;
  // Appends the items, each up to its first NUL as a C string ends, in one
  // layout pass: the selection stays as it was and no change is reported.
  void appendItems(const std::vector<std::u16string>& items);
  // Replaces every item as appendItems adds them; the same index stays
  // selected while there is one (none otherwise) and no change is reported.
  void replaceItems(const std::vector<std::u16string>& items);
  int count() const;
  std::u16string itemText(int index) const;
  // -1 when nothing is selected.
  int currentIndex() const;
  // Selects; the change handler runs when the index really changes.
  void setCurrentIndex(int index);
  // Selects without the change handler running.
  void setCurrentIndexQuietly(int index);
  // After the selection changed, by the user or setCurrentIndex; gets the
  // new index (-1 when none).
  void setOnIndexChanged(std::function<void(int)> handler);
  // The height the list wants for its font.
  int preferredHeight() const;
  // A mark as an edit box has one: a ring of `edge` round the list (the
  // system draws the list's face itself, so the tint is not used).
  void setMark(std::optional<EditBox::Mark> mark);
  std::optional<EditBox::Mark> mark() const;
  std::u16string tag;
};

// Mouse pointer shapes by the numbers the form runtime uses.
constexpr int kPointerDefault = 0;
constexpr int kPointerArrowQuestion = 14;

// A label: text on the form's surface, top-left aligned and word-wrapped,
// with the platform's access-character convention ("&x" underlines x, "&&"
// is a literal ampersand).
struct LabelControl {
  PixelRect rect;  // client pixels
  std::u16string caption;
  bool visible = false;
  bool opaque = true;
  int mousePointer = kPointerDefault;
  std::u16string tag;
};

// An image: a picture shown unscaled from the top-left corner and clipped to
// the rectangle; assigning a picture gives the image the picture's size.
struct ImageControl {
  PixelRect rect;
  PixelImage picture;
  bool visible = false;
  // False when the data is not an image the platform reads; the image then
  // keeps its picture and size. Empty data clears the picture.
  bool setPicture(const Picture& picture);
};

}  // namespace savepane
