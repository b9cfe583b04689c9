// show and check: the editor description as a person reads it, and what in
// it will not work.
#include <cctype>
#include <cstdio>
#include <sstream>

#include "editor/BitToggle.h"
#include "editor/Checksum.h"
#include "editor/EditorDescription.h"
#include "editor/FieldKind.h"
#include "editor/FileIdentity.h"
#include "editor/SaveFileAccess.h"
#include "editor/SlotPlan.h"
#include "runtime/core/AppPaths.h"
#include "runtime/core/Convert.h"
#include "runtime/core/PictureFormat.h"
#include "tools/pack/DescriptionPrinter.h"
#include "tools/pack/Commands.h"
#include "tools/pack/HexText.h"
#include "tools/pack/PackTool.h"
#include "tools/pack/Problems.h"
#include "tools/pack/Source.h"
#include "tools/pack/StructureParser.h"
#include "tools/pack/TextCodec.h"

namespace savepane::pack {
namespace {

std::string q(const std::u16string& t) { return quoteText(t); }

// A check line about a structure file names its slots as the file does:
// "field 3 (TextAddr3)" becomes field "Far" (line 8), wherever it stands.
std::string inWordsOf(const SlotNames& names, std::string line) {
  if (names.empty()) return line;
  std::string out;
  std::size_t at = 0;
  // Walks the line once from left to right and appends to out, so a name that was put in is not
  // searched again, even if it contains text like "field 3". At each position the first fitting
  // entry of names wins. A letter or digit just before the position rules a match out, which keeps
  // the slot from being found inside a longer word.
  while (at < line.size()) {
    bool renamed = false;
    for (const auto& [slot, name] : names) {
      if (line.compare(at, slot.size(), slot) != 0 || (at > 0 && std::isalnum(static_cast<unsigned char>(line[at - 1]))))
        continue;
      // The slot's number must end where the slot does ("field 1" is not
      // the start of "field 12"), and its payload key in brackets goes.
      const std::size_t end = at + slot.size();
      if (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) continue;
      std::size_t next = end;
      // Traced on "field 3 (TextAddr3): x": the slot ends at 7, " (" stands there, the closing
      // bracket is at 18, so next becomes 19 and the copy goes on at the colon. Without a closing
      // bracket only the slot itself is replaced. end may equal the line's length, which compare
      // accepts.
      if (line.compare(end, 2, " (") == 0)
        if (const std::size_t close = line.find(')', end); close != std::string::npos) next = close + 1;
      out += name;
      // Progress depends on the slot text not being empty: at moves on by at least its length.
      at = next;
      renamed = true;
      break;
    }
    if (!renamed) out += line[at++];
  }
  return out;
}

// Text is quoted and other values are not, so the text "1" and the number 1 can be told apart. A
// value with no text form is shown by its type name in brackets, so the result is never blank.
std::string raw(const RawValue& v) {
  if (v.isEmpty()) return "(none)";
  if (const auto* t = v.textValue()) return quoteText(*t);
  if (const auto t = v.toText()) return toUtf8(*t);
  return "(" + toUtf8(v.typeName()) + ")";
}

// One entry as the description would spell it; pictures by size and format
// rather than by a file name.
std::string entryLine(const BagEntry& e) {
  std::string value;
  if (const Picture* p = e.value.pictureValue(); p && !p->data.empty()) {
    value = "picture " + std::to_string(p->data.size()) + " bytes " +
            std::string(pictureFormatName(pictureFormatOf(p->data)));
    // Keeps apart a picture stored with the Unknown object type, which would otherwise read the
    // same as an ordinary one.
    if (e.value.objectType() == RawValue::ObjectType::Unknown) value += " vartype=13";
  } else {
    value = printValue(e.value);
  }
  constexpr std::size_t kLongest = 120;  // a byte run of a kilobyte helps nobody here
  // The limit counts the value alone, not the name before it: a value of 121 bytes is cut to 120
  // and gets the three dots.
  if (value.size() > kLongest) value = value.substr(0, kLongest) + "...";
  return "  " + printName(e.name) + "  " + value + "\n";
}

// The four values are printed as the text they are stored as, without parsing, so one that is no
// number still shows up as it was given.
std::string box(const std::u16string& top, const std::u16string& left, const std::u16string& width,
                const std::u16string& height) {
  return "top " + toUtf8(top) + "  left " + toUtf8(left) + "  width " + toUtf8(width) + "  height " + toUtf8(height);
}

std::string address(const RawValue& addr) {
  const auto a = addressValue(addr);
  if (!a) return "addr " + raw(addr) + " (not hexadecimal)";
  char buf[48];
  // The longest result is 7 characters of prefix and 16 digits, which with the terminator takes 24
  // of the 48 bytes.
  std::snprintf(buf, sizeof buf, "addr 0x%llX", static_cast<unsigned long long>(*a));
  return buf;
}

// given is what the description holds, already made printable by the caller; it is used only when
// no width could be derived from it.
std::string widthText(std::optional<FieldWidth> w, const std::string& given) {
  if (!w) return "width " + given + " (not 0, 1 or 2)";
  switch (*w) {
    case FieldWidth::Byte: return "1 byte";
    case FieldWidth::Word: return "2 bytes";
    case FieldWidth::Long: return "4 bytes";
  }
  // Reached only by a value outside the three enumerators. The switch has no default, so that a
  // compiler can warn when an enumerator is added and not handled here.
  return "";
}

std::string kindText(const FieldSlot& s) {
  // FieldCodec decides whether the kind can be used at all; if not, its own reason is shown beside
  // the kind as it was typed. An empty code page on a text field is printed as 65001.
  const auto codec = FieldCodec::of(s);
  if (!codec) return "kind " + q(s.kind) + " (unusable: " + FieldCodec::why(s) + ")";
  if (codec->kind() == FieldKind::Text)
    return "text of " + std::to_string(codec->width()) + " bytes, code page " +
           (s.codePage.empty() ? std::string("65001") : toUtf8(s.codePage));
  return toUtf8(s.kind) + " (" + std::to_string(codec->width()) + (codec->width() == 1 ? " byte)" : " bytes)");
}

// A template because each sort of slot has its own type; it needs only a container that can be
// iterated and a present member.
template <typename Slots>
int countPresent(const Slots& s) {
  int n = 0;
  for (const auto& x : s) n += x.present ? 1 : 0;
  return n;
}

// The editor description is read without the pictures' bytes; their sizes
// come from the bag.
std::string describe(const PropertyBagContents& bag) {
  const EditorDescription d = buildEditorDescription(withoutPictureBytes(bag));
  const auto pictureSize = [&](const std::string& key) {
    // Reads the full bag, not d, whose pictures were stripped. A key that holds no picture and a
    // picture without data both come out as "empty".
    const Picture* p = bag.read(key).pictureValue();
    return !p || p->data.empty() ? std::string("empty") : std::to_string(p->data.size()) + " bytes";
  };
  std::ostringstream o;
  const WindowSettings& w = d.window;
  o << "Window\n"
    << "  caption  " << q(w.caption) << "\n"
    << "  size     " << toUtf8(singleToText(w.formWidth)) << " x " << toUtf8(singleToText(w.formHeight))
    << " twips\n"
    << "  icon     " << pictureSize("FormIco") << "\n"
    << "  filter   " << q(w.filter) << "\n";

  o << "\nLabels: " << countPresent(d.labels) << "\n";
  // Slot numbers start at 1 and absent slots are skipped, so the numbers printed can have gaps:
  // with labels 1 and 3 present the heading says 2 and the rows are 1 and 3. The other slot loops
  // below work the same way.
  for (int n = 1; n <= EditorDescription::kLabels; ++n) {
    const LabelSlot& s = d.labels[n];
    if (!s.present) continue;
    o << "  " << n << "  " << box(s.top, s.left, s.width, s.height) << "  " << q(s.caption);
    if (!s.link.empty()) o << "  link " << q(s.link);
    o << "\n";
  }
  o << "\nButtons: " << countPresent(d.buttons) << "\n";
  for (int n = 1; n <= EditorDescription::kButtons; ++n) {
    const ButtonSlot& s = d.buttons[n];
    if (!s.present) continue;
    // equalsNumber may give no answer; value_or(false) turns that into "not equal". So 0 reads as
    // open, 1 as save, and everything else, including a value that cannot be compared, as a button
    // that does nothing.
    const bool opens = s.chooseType.equalsNumber(0).value_or(false);
    const bool saves = s.chooseType.equalsNumber(1).value_or(false);
    o << "  " << n << "  " << box(s.top, s.left, s.width, s.height) << "  " << q(s.caption) << "  ChooseType "
      << raw(s.chooseType) << (opens ? " (open)" : saves ? " (save)" : " (does nothing)") << "\n";
  }
  o << "\nToggles: " << countPresent(d.toggles) << "\n";
  for (int n = 1; n <= EditorDescription::kToggles; ++n) {
    const ToggleSlot& s = d.toggles[n];
    if (!s.present) continue;
    // A toggle without a width type counts as one byte. Only a value that is present goes through
    // fieldWidthForType, and if that refuses it the row shows the stored value.
    const auto w = s.widthType.isEmpty() ? std::optional<FieldWidth>(FieldWidth::Byte) : fieldWidthForType(s.widthType);
    o << "  " << n << "  " << box(s.top, s.left, s.width, s.height) << "  " << address(s.address) << "  "
      << widthText(w, raw(s.widthType));
    // A bit toggle is described by its bit number, any other by the value that stands for ticked.
    // A bit that toggleBit cannot use is quoted as stored.
    if (isBitToggle(s)) {
      const auto bit = toggleBit(s);
      o << "  bit " << (bit ? std::to_string(*bit) : q(s.bit) + " (unusable)");
    } else {
      o << "  value " << raw(s.tickedValue);
    }
    o << "  " << q(s.caption) << "\n";
  }
  o << "\nFields: " << countPresent(d.fields) << "\n";
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    const FieldSlot& s = d.fields[n];
    if (!s.present) continue;
    // The factor has two named cases, 1 for record-relative and 0 for fixed; any other value is
    // printed as stored behind a K. In the row below, a field's kind takes precedence over its
    // width type, which is read only when the kind is empty.
    const bool relative = s.recordFactor.equalsNumber(1).value_or(false);
    o << "  " << n << "  " << box(s.top, s.left, s.width, s.height) << "  " << address(s.address) << "  "
      << (s.kind.empty() ? widthText(fieldWidthForType(std::u16string_view(s.widthType)), q(s.widthType)) : kindText(s))
      << "  " << (relative ? "record-relative" : s.recordFactor.equalsNumber(0).value_or(false) ? "fixed" : "K " + raw(s.recordFactor));
    // Either limit may stand alone, the open side being a dash: a minimum of 0 without a maximum
    // gives "limits 0 to -".
    if (!s.minimum.empty() || !s.maximum.empty())
      o << "  limits " << (s.minimum.empty() ? "-" : toUtf8(s.minimum)) << " to " << (s.maximum.empty() ? "-" : toUtf8(s.maximum));
    if (fieldPlanOf(s).readOnly) o << "  read-only";
    if (!s.choices.empty()) o << "  choices " << q(s.choices);
    o << "\n";
  }
  o << "\nPictures: " << countPresent(d.pictures) << "\n";
  for (int n = 1; n <= EditorDescription::kPictures; ++n) {
    const PictureSlot& s = d.pictures[n];
    if (!s.present) continue;
    o << "  " << n << "  " << box(s.top, s.left, s.width, s.height) << "  " << pictureSize("PicPicture" + std::to_string(n))
      << "\n";
  }
  o << "\nFrames: " << countPresent(d.frames) << "\n";
  for (int n = 1; n <= EditorDescription::kFrames; ++n) {
    const FrameSlot& s = d.frames[n];
    if (s.present) o << "  " << n << "  " << box(s.top, s.left, s.width, s.height) << "\n";
  }
  const RecordSelector& r = d.selector;
  o << "\nRecord selector: " << (r.present ? "" : "none") << "\n";
  if (r.present) {
    o << "  top " << toUtf8(r.top) << "  left " << toUtf8(r.left) << "  width " << toUtf8(r.width) << "  items "
      << q(r.itemCount) << "  stride " << q(r.stride) << " bytes\n";
    if (!r.nameAddress.empty())
      o << "  names from the save at " << q(r.nameAddress) << ", " << q(r.nameLength) << " bytes, code page "
        << (r.nameCodePage.empty() ? "65001" : toUtf8(r.nameCodePage)) << "\n";
    // Items are numbered from 0, unlike the slots, and are listed even when the names come from
    // the save.
    for (std::size_t i = 0; i < r.items.size(); ++i) o << "  item " << i << "  " << q(r.items[i]) << "\n";
  }
  o << "\nChecksums: " << countPresent(d.checksums) << "\n";
  for (int n = 1; n <= EditorDescription::kChecksums; ++n) {
    const ChecksumSlot& c = d.checksums[n];
    if (!c.present) continue;
    const auto plan = checksumPlan(c, std::nullopt);
    // A checksum without a plan still gets a row with the reason, and the loop goes on, so one
    // unusable slot does not hide those after it.
    if (!plan) {
      o << "  " << n << "  " << q(c.kind) << " (unusable: " << checksumProblem(c) << ")\n";
      continue;
    }
    // The end is exclusive: a range of 0x10 to 0x20 covers 16 bytes, and the byte at 0x20 is not
    // part of it.
    o << "  " << n << "  " << checksumKindName(plan->kind) << " of " << hex(plan->from) << " to " << hex(plan->to)
      << " (exclusive) at " << hex(plan->address) << ", " << checksumWidth(plan->kind) << " byte(s)"
      << (isPerRecord(c) ? ", per record" : "") << "\n";
  }
  const FileIdentity& id = d.identity;
  o << "\nFile identity: " << (id.declared() ? "" : "any file") << "\n";
  if (id.declared()) {
    if (!id.magic.empty())
      o << "  magic " << q(id.magic) << " at " << (id.magicAddress.empty() ? "0x0" : "0x" + toUtf8(id.magicAddress)) << "\n";
    if (!id.minimumSize.empty()) o << "  at least " << toUtf8(id.minimumSize) << " bytes\n";
    if (!id.size.empty()) o << "  exactly " << toUtf8(id.size) << " bytes\n";
    // Printed in addition to the declared values above, which are shown as stored whether or not
    // they can be used.
    if (const std::string p = fileIdentityProblem(id); !p.empty()) o << "  unusable: " << p << "\n";
  }
  return o.str();
}

std::string listEntries(const Description& d) {
  std::string out = "\nEntries: " + std::to_string(d.entries.size()) + "\n";
  for (const BagEntry& e : d.entries) out += entryLine(e);
  return out;
}

}  // namespace

int runShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  int status = kOk;
  auto a = commandArguments("show", args, {}, 1, out, err, status);
  // When there are no arguments to work with, commandArguments has left the exit code in status.
  if (!a) return status;
  std::string error;
  auto source = loadSource(pathFromUtf8(a->operands[0]), error);
  if (!source) {
    err << "savepane-pack show: " << error << "\n";
    return kFailed;
  }
  if (source->fromEditor)
    out << "Program\n  " << (source->programVersion ? "savepane " + *source->programVersion : "not a savepane program image")
        << "\n\n";
  // Must come before the next line: toBag takes the description by move, and the entries could not
  // be listed from it afterwards. They are still printed last.
  const std::string entries = listEntries(source->description);
  out << describe(toBag(std::move(source->description))) << entries;
  return kOk;
}

int runCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  int status = kOk;
  auto a = commandArguments("check", args, {"--save"}, 1, out, err, status);
  if (!a) return status;
  std::string error;
  auto source = loadSource(pathFromUtf8(a->operands[0]), error);
  if (!source) {
    err << "savepane-pack check: " << error << "\n";
    return kFailed;
  }
  std::optional<std::filesystem::path> saveFile;
  if (const std::string* save = a->option("--save")) {
    std::error_code ec;
    (void)std::filesystem::file_size(pathFromUtf8(*save), ec);
    // The size is not used; the call only probes the path, so a missing save file ends the command
    // here under the name the user typed, before any checking starts.
    if (ec) {
      err << "savepane-pack check: " << *save << ": " << ec.message() << "\n";
      return kFailed;
    }
    saveFile = pathFromUtf8(*save);
  }
  // An editor is reported in the exact form whatever its file name; the name decides only for a
  // source that is not one.
  const DescriptionForm form = !source->fromEditor && isStructureFileName(a->operands[0]) ? DescriptionForm::Structure
                                                                                         : DescriptionForm::Exact;
  const CheckReport report = checkEditor(toBag(std::move(source->description)), saveFile, form);
  const auto& problems = report.problems;
  // Still valid after the move above, which took only the description out of source.
  const SlotNames& names = source->slotNames;
  for (const Problem& p : problems) out << a->operands[0] << ": " << inWordsOf(names, p.toString()) << "\n";
  for (const std::string& note : report.notes) out << a->operands[0] << ": note: " << inWordsOf(names, note) << "\n";
  // Notes do not count: a run with notes alone reports no problems and returns kOk, while a single
  // problem makes the command return kFailed.
  if (problems.empty()) {
    out << a->operands[0] << ": no problems found\n";
    return kOk;
  }
  out << problems.size() << (problems.size() == 1 ? " problem\n" : " problems\n");
  return kFailed;
}

}  // namespace savepane::pack
