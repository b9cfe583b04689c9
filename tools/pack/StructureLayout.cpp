/*
 * Computes a pixel box for each control a Structure calls for. The work runs in one direction:
 * plan() measures texts, derives column widths and splits long groups into several frames; place()
 * turns these plans into boxes and adds the buttons, link and window size; handPlaces() moves what
 * the file places by hand; fits() checks the outcome. The stages share the control list, whose
 * indexes serve as identities, so its order must not change once place() has begun. The first
 * error ends the run and carries a file position.
 */
#include "tools/pack/StructureLayout.h"

#include <algorithm>

#include "editor/EditorDescription.h"
#include "runtime/core/Convert.h"
#include "tools/pack/TextWidths.h"

namespace savepane::pack {
namespace {

// The measures of the layout, in pixels.
constexpr int kMargin = 16;          // window edge to the groups, and under everything
constexpr int kGroupGap = 16;        // between two frames
constexpr int kPad = 16;             // frame edge to the controls inside
constexpr int kTitleTop = 10;        // frame top to the title
constexpr int kFirstRowTitled = 38;  // frame top to the first row under a title
constexpr int kFirstRowBare = 16;    // ... in a frame without one
constexpr int kRowPitch = 28;
constexpr int kFieldHeight = 20;
constexpr int kTextHeight = 17;      // labels and check boxes
constexpr int kLabelDrop = 3;        // a label's top below its field's, to share the baseline
constexpr int kCheckDrop = 2;
constexpr int kLabelGap = 8;         // label column to field column
constexpr int kLabelSlack = 4;       // beyond the measured text, for faces a little wider
constexpr int kCheckIndicator = 22;  // the box and the space after it
constexpr int kSelectorHeight = 24;  // what the layout keeps for the list's own height
constexpr int kSelectorRise = 2;     // its top above the row's
constexpr int kSelectorArrow = 30;
constexpr int kBottomPad = 14;       // last row to the frame's bottom
constexpr int kButtonWidth = 81, kButtonHeight = 25, kButtonGap = 48, kButtonPad = 24;
constexpr int kBelowGroups = 16;
constexpr int kLinkGap = 8;
// Fields are sized from a character count, so a kind that shows 10 characters gets 10 * 7 + 10 =
// 80 pixels.
constexpr int kDigitWidth = 7, kFieldPad = 10, kNarrowestField = 48, kWidestField = 320;

int textWidth(const std::u16string& text) { return textWidthPixels(text) + kLabelSlack; }

bool isFrame(ControlRole role) { return role == ControlRole::Frame || role == ControlRole::FreeFrame; }

// A caption without its access-key marks.
std::u16string shownCaption(const std::u16string& caption) {
  // The marks take no room on screen: "&Open" counts as "Open" and "A&&B" as "A&B". A lone "&" at
  // the very end has nothing to mark and is kept.
  std::u16string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

// The most characters a kind's value shows.
int widestValue(FieldKind kind, int length) {
  // A text's length is in bytes, which is at least its number of characters, so it serves as the
  // upper bound.
  return kind == FieldKind::Text ? length : fieldKindRow(kind).widestText;
}

std::string describe(const PlacedControl& c) {
  const std::string text = "\"" + toUtf8(c.text) + "\"";
  switch (c.role) {
    case ControlRole::Frame: return "the frame of group " + std::to_string(c.group + 1);
    case ControlRole::FreeFrame: return "frame " + std::to_string(c.item + 1);
    case ControlRole::FreeLabel: return "the label " + text;
    case ControlRole::Title: return "the title " + text;
    case ControlRole::FieldLabel: return "the label " + text;
    case ControlRole::Field: return "field " + text;
    case ControlRole::SelectorLabel: return "the label " + text;
    case ControlRole::Selector: return "the record selector " + text;
    case ControlRole::Toggle: return "check box " + text;
    case ControlRole::OpenButton: return "the open button";
    case ControlRole::SaveButton: return "the save button";
    case ControlRole::Link: return "the link " + text;
  }
  return {};
}

// One row of a group: the selector, a field, or up to two check boxes.
struct Row {
  enum class Kind { Selector, Field, Toggles } kind;
  int item = 0;  // the field, or the first of the two toggles
};

// Measurements of one group, made by plan() and read by place(). secondCheck and inner are counted
// from the inner edge, without kPad. The frames a group is split into share the label and field
// columns, so their controls line up alike.
struct GroupPlan {
  int labelColumn = 0, fieldColumn = 0, secondCheck = 0, inner = 0, firstRow = 0;
  std::vector<Row> rows;
  std::vector<std::vector<Row>> columns;  // the rows of each of its frames
};

// The last row needs no space below it, so 8 pixels of its pitch come off. A titled group of 3
// rows gives 38 + 84 - 8 + 14 = 128. With rows = 0 it gives the fixed part, 44 under a title, from
// which plan() works out how many rows fit.
int frameHeight(const GroupPlan& g, std::size_t rows) {
  return g.firstRow + static_cast<int>(rows) * kRowPitch - (kRowPitch - kFieldHeight) + kBottomPad;
}

// Serves one layout: the members fill up as the stages run and run() moves the result out, so a
// second run() on the same object would not start fresh. It keeps a reference to the Structure,
// which must outlive it.
class Layouter {
 public:
  Layouter(const Structure& s, const std::string& fileName) : s_(s), fileName_(fileName) {}

  // The stages must run in this order, as each reads what the one before left behind. plan() and
  // place() report through error_, which has to be looked at before going on; handPlaces() reports
  // no errors.
  std::variant<StructureLayout, ParseError> run() {
    plan();
    if (error_) return *error_;
    place();
    if (error_) return *error_;
    handPlaces();
    if (!fits()) return *error_;
    return std::move(out_);
  }

 private:
  // Records the error without stopping anything, so the caller must return at once. The false lets
  // fits() pass it straight on.
  bool fail(SourceSpot spot, std::string message) {
    error_ = ParseError{fileName_, spot.line, spot.column, std::move(message)};
    return false;
  }

  // The vertical sum of place() read backwards: with a frame of this height, margins, buttons and
  // link bring the outer height to exactly kLargestWindowHeight. Change what stands below the
  // groups there and this must follow.
  int tallestFrame() const {
    return kLargestWindowHeight - kFrameAllowanceHeight - 2 * kMargin - kBelowGroups - kButtonHeight -
           (s_.link ? kLinkGap + kTextHeight : 0);
  }

  static int checkWidth(const StructureToggle& t) { return kCheckIndicator + textWidth(t.label); }

  void plan() {
    // Free frames count against the same limit as group frames.
    int frames = static_cast<int>(s_.frames.size());
    for (const StructureGroup& g : s_.groups) {
      GroupPlan p;
      if (g.records) {
        p.labelColumn = textWidth(g.records->label);
        int widest = 0;
        for (const std::u16string& n : g.records->names) widest = std::max(widest, textWidthPixels(n));
        // Names from the save are not known here: room for as many digits as they have bytes.
        if (g.records->namesFrom)
          widest = std::max(widest, std::min(g.records->namesFrom->length * kDigitWidth, kWidestField - kSelectorArrow));
        // Names written in the file can widen the selector beyond kWidestField; only the estimate
        // for names_from is capped, at 320 - 30 = 290 before the arrow.
        p.fieldColumn = std::max(kNarrowestField, widest + kSelectorArrow);
        p.rows.push_back({Row::Kind::Selector, 0});
      }
      for (std::size_t i = 0; i < g.fields.size(); ++i) {
        p.labelColumn = std::max(p.labelColumn, textWidth(g.fields[i].label));
        p.fieldColumn = std::max(p.fieldColumn, fieldWidthFor(g.fields[i]));
        p.rows.push_back({Row::Kind::Field, static_cast<int>(i)});
      }
      int checks = 0;
      for (const StructureToggle& t : g.toggles) checks = std::max(checks, checkWidth(t));
      // Steps by two, so 5 toggles make rows starting at 0, 2 and 4, the last with a single box.
      for (std::size_t i = 0; i < g.toggles.size(); i += 2) p.rows.push_back({Row::Kind::Toggles, static_cast<int>(i)});
      // A field column of 0 means there is neither selector nor field, since either makes it at
      // least kNarrowestField.
      const int labelled = p.fieldColumn ? p.labelColumn + kLabelGap + p.fieldColumn : 0;
      // The second check box lines up with the fields when it can.
      p.secondCheck = std::max(checks + kGroupGap, labelled ? p.labelColumn + kLabelGap : 0);
      p.inner = std::max({labelled, g.toggles.size() > 1 ? p.secondCheck + checks : checks,
                          g.title.empty() ? 0 : textWidth(g.title), kButtonWidth});
      p.firstRow = g.title.empty() ? kFirstRowBare : kFirstRowTitled;
      // Were tallestFrame() 600, a titled group would take (600 - 44) / 28 = 19 rows to a frame.
      // The minimum of 1 keeps the loop below advancing.
      const int perFrame = std::max(1, (tallestFrame() - frameHeight(p, 0)) / kRowPitch);
      for (std::size_t r = 0; r < p.rows.size(); r += static_cast<std::size_t>(perFrame))
        p.columns.emplace_back(p.rows.begin() + static_cast<std::ptrdiff_t>(r),
                               p.rows.begin() + static_cast<std::ptrdiff_t>(std::min(p.rows.size(), r + perFrame)));
      // A group without rows still gets one column, so that its frame and title are placed.
      if (p.columns.empty()) p.columns.emplace_back();
      if (g.framed) frames += static_cast<int>(p.columns.size());
      if (frames > EditorDescription::kFrames) {
        fail(g.spot, "this group needs " + std::to_string(p.columns.size()) + " frame(s) to stay within " +
                         std::to_string(kLargestWindowHeight) + " px, which makes more than the " +
                         std::to_string(EditorDescription::kFrames) +
                         " frames an editor holds: split the long groups into shorter ones side by side, or drop items");
        return;
      }
      plans_.push_back(std::move(p));
    }
  }

  void add(ControlRole role, PixelBox box, int group, int item, std::u16string text, SourceSpot spot) {
    out_.controls.push_back(PlacedControl{role, box, group, item, std::move(text), spot});
  }

  void place() {
    // Group frames all take the height of the tallest, so their lower edges line up.
    int height = 0;
    for (const GroupPlan& p : plans_)
      for (const auto& column : p.columns) height = std::max(height, frameHeight(p, column.size()));
    // Frames first: they stand beneath everything they hold.
    int x = kMargin;
    for (std::size_t g = 0; g < plans_.size(); ++g)
      for (std::size_t c = 0; c < plans_[g].columns.size(); ++c) {
        // Without a frame the group still takes the same room, so x advances either way. The item
        // is the column number, by which handPlaces() finds the first frame.
        if (s_.groups[g].framed)
          add(ControlRole::Frame, {x, kMargin, plans_[g].inner + 2 * kPad, height}, static_cast<int>(g),
              static_cast<int>(c), s_.groups[g].title, s_.groups[g].spot);
        x += plans_[g].inner + 2 * kPad + kGroupGap;
      }
    for (std::size_t f = 0; f < s_.frames.size(); ++f) {
      const HandPlace& p = s_.frames[f].place;
      add(ControlRole::FreeFrame, {*p.left, *p.top, *p.width, *p.height}, -1, static_cast<int>(f), u"", p.spot);
      handPlaced_.push_back(out_.controls.size() - 1);
    }
    const int groupsWidth = x - kGroupGap - kMargin;
    if (!s_.window && groupsWidth + 2 * kMargin + kFrameAllowanceWidth > kLargestWindowWidth) {
      // Adds the groups up again to find the first that passes the limit. The sum matches the test
      // above, so the last group at the latest is reported.
      int right = kMargin;
      for (std::size_t g = 0; g < plans_.size(); ++g) {
        right += static_cast<int>(plans_[g].columns.size()) * (plans_[g].inner + 2 * kPad + kGroupGap);
        if (right - kGroupGap + kMargin + kFrameAllowanceWidth > kLargestWindowWidth) {
          fail(s_.groups[g].spot, "the groups up to this one are " + std::to_string(right - kGroupGap - kMargin) +
                                      " px wide, more than a window of " + std::to_string(kLargestWindowWidth) +
                                      " px holds: use fewer or narrower groups (shorter labels, shorter texts)");
          return;
        }
      }
    }
    // A second walk over the columns; x must advance just as in the frame loop, or controls would
    // miss their frames.
    x = kMargin;
    for (std::size_t g = 0; g < plans_.size(); ++g) {
      const GroupPlan& p = plans_[g];
      const StructureGroup& group = s_.groups[g];
      const int gi = static_cast<int>(g);
      for (std::size_t c = 0; c < p.columns.size(); ++c) {
        const int inner = x + kPad;
        // A split group shows its title in the first column only, though the rows of the others
        // start at the same height.
        if (c == 0 && !group.title.empty())
          add(ControlRole::Title, {inner, kMargin + kTitleTop, textWidth(group.title), kTextHeight}, gi, -1, group.title,
              group.spot);
        int top = kMargin + p.firstRow;
        for (const Row& row : p.columns[c]) {
          const int fieldLeft = inner + p.labelColumn + kLabelGap;
          if (row.kind == Row::Kind::Selector) {
            const StructureRecords& r = *group.records;
            if (!r.label.empty())
              add(ControlRole::SelectorLabel, {inner, top + kLabelDrop, p.labelColumn, kTextHeight}, gi, -1, r.label, r.spot);
            add(ControlRole::Selector, {fieldLeft, top - kSelectorRise, p.fieldColumn, kSelectorHeight}, gi, -1, r.label, r.spot);
          } else if (row.kind == Row::Kind::Field) {
            const StructureField& f = group.fields[static_cast<std::size_t>(row.item)];
            if (!f.label.empty())
              add(ControlRole::FieldLabel, {inner, top + kLabelDrop, p.labelColumn, kTextHeight}, gi, row.item, f.label, f.spot);
            add(ControlRole::Field, {fieldLeft, top, fieldWidthFor(f), kFieldHeight}, gi, row.item, f.label, f.spot);
          } else {
            for (int k = row.item; k < std::min<int>(row.item + 2, static_cast<int>(group.toggles.size())); ++k) {
              const StructureToggle& t = group.toggles[static_cast<std::size_t>(k)];
              add(ControlRole::Toggle, {k == row.item ? inner : inner + p.secondCheck, top + kCheckDrop, checkWidth(t), kTextHeight},
                  gi, k, t.label, t.spot);
            }
          }
          top += kRowPitch;
        }
        x += p.inner + 2 * kPad + kGroupGap;
      }
    }
    const auto buttonWidth = [](const StructureButton& b) {
      return std::max(kButtonWidth, textWidthPixels(shownCaption(b.caption)) + kButtonPad);
    };
    const int openWidth = buttonWidth(s_.open), saveWidth = buttonWidth(s_.save);
    const int pair = openWidth + kButtonGap + saveWidth;
    const int linkWidth = s_.link ? textWidth(s_.link->text) : 0;
    // The widest of the three sets the width; buttons and link are centred in it, while the groups
    // stay at the left margin. Two buttons of 81 make a pair of 210, so with a content of 300 the
    // pair starts at 16 + 45 = 61.
    const int content = std::max({groupsWidth, pair, linkWidth});
    const int buttonsTop = kMargin + height + kBelowGroups;
    const int pairLeft = kMargin + (content - pair) / 2;
    add(ControlRole::OpenButton, {pairLeft, buttonsTop, openWidth, kButtonHeight}, -1, 0, s_.open.caption, s_.open.spot);
    add(ControlRole::SaveButton, {pairLeft + openWidth + kButtonGap, buttonsTop, saveWidth, kButtonHeight}, -1, 1,
        s_.save.caption, s_.save.spot);
    int bottom = buttonsTop + kButtonHeight;
    if (s_.link) {
      add(ControlRole::Link, {kMargin + (content - linkWidth) / 2, bottom + kLinkGap, linkWidth, kTextHeight}, -1, -1,
          s_.link->text, s_.link->spot);
      bottom += kLinkGap + kTextHeight;
    }
    for (std::size_t l = 0; l < s_.labels.size(); ++l) {
      const StructureLabel& label = s_.labels[l];
      const HandPlace& p = label.place;
      add(ControlRole::FreeLabel, {*p.left, *p.top, p.width.value_or(textWidth(label.text)), p.height.value_or(kTextHeight)},
          -1, static_cast<int>(l), label.text, p.spot);
      handPlaced_.push_back(out_.controls.size() - 1);
    }
    // Only automatic places count here. A control placed by hand does not enlarge the window, and
    // fits() reports it when it ends up outside.
    out_.clientWidth = content + 2 * kMargin;
    out_.clientHeight = bottom + kMargin;
    out_.outerWidth = out_.clientWidth + kFrameAllowanceWidth;
    out_.outerHeight = out_.clientHeight + kFrameAllowanceHeight;
    // A size written by hand is the author's: the controls must lie within it.
    if (s_.window) {
      out_.clientWidth = out_.outerWidth = *s_.window->width;
      out_.clientHeight = out_.outerHeight = *s_.window->height;
    }
  }

  static void moveTo(PixelBox& box, const HandPlace& p, int& dx, int& dy) {
    // dx and dy tell the caller how far the box moved, so that followers can shift alike: left =
    // 200 for a box at 158 gives dx = 42. A side left out gives 0.
    dx = p.left ? *p.left - box.left : 0;
    dy = p.top ? *p.top - box.top : 0;
    box.left += dx;
    box.top += dy;
    if (p.width) box.width = *p.width;
    if (p.height) box.height = *p.height;
  }

  // Hand places, each for its one item; a label goes with its field or
  // selector, and a group's controls with its frame.
  void handPlaces() {
    // Frames stand first in the list, so a frame has carried its controls along before a field's
    // own place is applied, and the field ends at the exact position written. In the other order
    // the frame would shift it again.
    for (std::size_t i = 0; i < out_.controls.size(); ++i) {
      PlacedControl& c = out_.controls[i];
      const StructureGroup* g = c.group >= 0 ? &s_.groups[static_cast<std::size_t>(c.group)] : nullptr;
      const std::optional<HandPlace>* p = nullptr;
      ControlRole follower = ControlRole::Frame;
      switch (c.role) {
        case ControlRole::Frame: if (c.item == 0) p = &g->place; break;
        case ControlRole::FreeFrame: case ControlRole::FreeLabel: continue;  // placed already
        case ControlRole::Field: p = &g->fields[static_cast<std::size_t>(c.item)].place; follower = ControlRole::FieldLabel; break;
        case ControlRole::Selector: p = &g->records->place; follower = ControlRole::SelectorLabel; break;
        case ControlRole::Toggle: p = &g->toggles[static_cast<std::size_t>(c.item)].place; break;
        case ControlRole::OpenButton: p = &s_.open.place; break;
        case ControlRole::SaveButton: p = &s_.save.place; break;
        case ControlRole::Link: p = &s_.link->place; break;
        default: break;
      }
      if (!p || !*p) continue;
      int dx = 0, dy = 0;
      moveTo(c.box, **p, dx, dy);
      c.spot = (*p)->spot;
      // An index may be listed twice, once for the frame's move and once for the control's own
      // place; fits() then merely tests that box twice.
      handPlaced_.push_back(i);
      for (std::size_t j = 0; j < out_.controls.size(); ++j) {
        PlacedControl& o = out_.controls[j];
        if (j == i) continue;
        // A field and its label share group and item; a selector and its label share the group and
        // item -1.
        const bool label = follower != ControlRole::Frame && o.role == follower && o.group == c.group && o.item == c.item;
        const bool inside = c.role == ControlRole::Frame && o.group == c.group && o.role != ControlRole::Frame;
        if (!label && !inside) continue;
        o.box.left += dx;
        o.box.top += dy;
        // Where it went is the place's doing: messages point there.
        o.spot = c.spot;
        handPlaced_.push_back(j);
      }
    }
  }

  bool handPlaced(std::size_t i) const { return std::find(handPlaced_.begin(), handPlaced_.end(), i) != handPlaced_.end(); }

  static bool overlap(const PixelBox& a, const PixelBox& b) {
    // Boxes that only touch do not overlap: one ending at 100 and one starting at 100 pass.
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
  }

  // Every control inside the window and none on top of another (a frame
  // holds controls; it only may not cross another frame).
  bool fits() {
    const auto& cs = out_.controls;
    // The hand-placed first: theirs is the mistake when they leave the window.
    std::vector<std::size_t> order = handPlaced_;
    for (std::size_t i = 0; i < cs.size(); ++i)
      if (!handPlaced(i)) order.push_back(i);
    for (std::size_t i : order) {
      const PixelBox& b = cs[i].box;
      if (b.left < 0 || b.top < 0 || b.right() > out_.clientWidth || b.bottom() > out_.clientHeight)
        return fail(cs[i].spot, describe(cs[i]) + " (" + std::to_string(b.left) + ", " + std::to_string(b.top) + ", " +
                                    std::to_string(b.width) + " x " + std::to_string(b.height) +
                                    ") lies outside the window's " + std::to_string(out_.clientWidth) + " x " +
                                    std::to_string(out_.clientHeight) + " px: move it with place = { left = ..., top = ... }");
    }
    for (std::size_t i = 0; i < cs.size(); ++i) {
      const PixelBox& b = cs[i].box;
      for (std::size_t j = 0; j < i; ++j) {
        if (isFrame(cs[i].role) != isFrame(cs[j].role)) continue;
        if (!overlap(b, cs[j].box)) continue;
        // The message blames the hand-placed one of the pair, and the later one when both or
        // neither are.
        const bool laterHand = handPlaced(i) || !handPlaced(j);
        const PlacedControl& moved = laterHand ? cs[i] : cs[j];
        const PlacedControl& other = laterHand ? cs[j] : cs[i];
        return fail(moved.spot, describe(moved) + " lies on top of " + describe(other) + " (line " +
                                    std::to_string(other.spot.line) + "): give one of them another place");
      }
    }
    return true;
  }

  const Structure& s_;
  std::string fileName_;
  std::vector<GroupPlan> plans_;
  StructureLayout out_;
  std::vector<std::size_t> handPlaced_;
  std::optional<ParseError> error_;
};

}  // namespace

// Gives plan() the column and place() the box, which must agree. A text of 12 bytes gets 12 * 7 +
// 10 = 94 pixels; one of 5 would get 45 and is raised to 48, one of 100 is cut from 710 to 320.
int fieldWidthFor(const StructureField& field) {
  int width = widestValue(field.kind, field.length) * kDigitWidth + kFieldPad;
  // A list of names is as wide as its widest name and its arrow; a value
  // without a name shows as its number with a note.
  for (const StructureField::Choice& c : field.choices) width = std::max(width, textWidthPixels(c.name) + kSelectorArrow);
  return std::clamp(width, kNarrowestField, kWidestField);
}

std::variant<StructureLayout, ParseError> layOut(const Structure& structure, const std::string& fileName) {
  return Layouter(structure, fileName).run();
}

}  // namespace savepane::pack
