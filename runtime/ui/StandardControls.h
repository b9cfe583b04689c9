#pragma once
// The standard controls a form holds. Windowed ones (edit box, check box,
// drop-down list) are widgets with a window handle; labels and images are
// lightweight: they have no window of their own and are drawn by their form
// on its own surface, beneath every windowed control.
//
// Every control has a type name as the form's control collection reports it
// ("TextBox", "CheckBox", "ComboBox", "Label", "Image", and whatever a user
// control's class reports), and a tag text.
#include <cstdint>
#include <optional>
#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QRect>

#include "runtime/core/RawValue.h"
#include "runtime/ui/Twips.h"
#include "runtime/ui/WindowStyles.h"

namespace savepane {

class Form;


// A single-line edit box. Its frame follows the extended style word: the
// sunken two-pixel client edge it starts with, or the flat one-pixel static
// edge.
class EditBox : public QLineEdit, public StyledFrame {
 public:
  explicit EditBox(QWidget* parent);
  void applyExStyle(std::uint32_t exStyle) override;
  std::uint32_t edgeStyle() const { return edge_; }
  EditBox* clone(QWidget* parent) const;
  QString tag;

  // A mark over the box: its background tinted and its outer edge drawn in
  // `edge`. An invalid tint removes the mark.
  void setMark(const QColor& tint, const QColor& edge);
  QColor markTint() const { return tint_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::uint32_t edge_ = WS_EX_CLIENTEDGE;
  QColor tint_, markEdge_;
};

class CheckBox : public QCheckBox {
 public:
  explicit CheckBox(QWidget* parent);
  // 0 unticked, 1 ticked, 2 greyed.
  int value() const;
  void setValue(int v);
  CheckBox* clone(QWidget* parent) const;
  QString tag;
};

// A drop-down list that is neither editable nor sorted. The mouse wheel
// turns its selection only while it has the focus, as the system's own list
// does; a wheel turned over it otherwise is not its business.
class ComboList : public QComboBox {
 public:
  explicit ComboList(QWidget* parent);
  QString tag;
  // Appends the items, each up to its first NUL as a C string ends, in one
  // layout pass: the selection stays as it was and no change is reported.
  void appendItems(const QStringList& items);

 protected:
  void wheelEvent(QWheelEvent* event) override;
};

// Mouse pointer shapes by the numbers the form runtime uses.
constexpr int kPointerDefault = 0;
constexpr int kPointerArrowQuestion = 14;

// A label: text on the form's surface, with the platform's access-character
// convention ("&x" underlines x, "&&" is a literal ampersand).
struct LabelControl {
  QRect rect;  // pixels, client coordinates
  std::u16string caption;
  bool visible = false;
  bool opaque = true;
  int mousePointer = kPointerDefault;
  std::u16string tag;
};

// An image: a picture shown unscaled from the top-left corner; assigning a
// picture gives the image the picture's size.
struct ImageControl {
  QRect rect;
  QImage picture;
  bool visible = false;
  // False when the data is not an image Qt can read; the image then shows
  // nothing and keeps its size.
  bool setPicture(const Picture& picture);
};

}  // namespace savepane
