// Outside bytes as the payload, a real save file behind the actions: building
// the description must never crash, and open plus save must never change a
// byte outside the declared ones (present fields in their kind's width,
// ticked toggles, the byte of a bit toggle, the places of checksums; never
// those of a read-only field), nor the file's length.
//
// Input: three control bytes (selected record, field texts, toggle ticks),
// then the property-bag contents.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/BitToggle.h"
#include "editor/Checksum.h"
#include "editor/EditorActions.h"
#include "editor/FieldKind.h"
#include "editor/EditorDescription.h"
#include "editor/SaveFileAccess.h"
#include "editor/SlotPlan.h"
#include "runtime/core/PropertyBagContents.h"
#include "runtime/core/FileTable.h"
#include "tests/editor/PlainWindow.h"

using namespace savepane;

namespace {

constexpr std::size_t kFileSize = 4096;

// One scratch file for the whole run, removed at exit. The name lives in a
// plain array: a static string would be destroyed before the exit handler.
char scratchName[] = "/tmp/savepane-fuzz-editor-XXXXXX";

std::string scratchFile() {
  static const bool made = [] {
    const int fd = ::mkstemp(scratchName);
    if (fd < 0) return false;
    ::close(fd);
    std::atexit([] {
      ::unlink(scratchName);
      std::string backup = std::string(scratchName) + ".bak";  // the save's backup copy beside it
      ::unlink(backup.c_str());
    });
    return true;
  }();
  return made ? std::string(scratchName) : std::string();
}

// The whole file, up to one byte more than it should hold (so growth shows).
std::vector<std::uint8_t> fileBytes(const std::string& path) {
  std::vector<std::uint8_t> bytes(kFileSize + 1);
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  return bytes;
}

const std::vector<std::uint8_t>& pattern() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<std::uint8_t> b(kFileSize);
    for (std::size_t i = 0; i < kFileSize; ++i) b[i] = static_cast<std::uint8_t>(i * 31 + 7);
    return b;
  }();
  return bytes;
}

void mark(std::vector<bool>& allowed, std::optional<std::int64_t> pos, std::optional<std::size_t> bytes) {
  if (!pos || !bytes) return;
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(*bytes); ++i) {
    const std::int64_t at = *pos - 1 + i;
    if (at >= 0 && at < static_cast<std::int64_t>(allowed.size())) allowed[static_cast<std::size_t>(at)] = true;
  }
}

void mark(std::vector<bool>& allowed, std::optional<std::int64_t> pos, std::optional<FieldWidth> width) {
  mark(allowed, pos, width ? std::optional<std::size_t>(static_cast<std::size_t>(*width)) : std::nullopt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t recordByte = data[0], textByte = data[1], tickByte = data[2];
  PropertyBagContents bag;
  bag.load(std::span<const std::uint8_t>(data + 3, size - 3));
  const EditorDescription d = buildEditorDescription(bag);

  const std::string path = scratchFile();
  const std::vector<std::uint8_t>& before = pattern();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(before.data(), 1, before.size(), f);
    std::fclose(f);
  }

  test::PlainWindow window(d);
  window.defaultAnswer = Answer::SaveOthers;  // values that cannot be stored are left out
  EditorActions actions(d, window);
  window.attach(&actions);
  window.answers.push_back(NativePath::fromNative(path));
  actions.open();
  if (files().isOpen(SaveFileAccess::kFileNumber) || fileBytes(path) != before) std::abort();

  const int items = static_cast<int>(d.selector.items.size());
  window.selectRecord(static_cast<int>(recordByte % (items + 2)) - 1);  // -1 included
  static const char16_t* const texts[] = {u"", u"0", u"-1", u"255", u"256", u"65535", u"-32768", u"2.5",
                                          u"-2147483648", u"4294967296", u"1e9", u"x", u" 7 ", u"0x1f", u"DEADBEEF",
                                          u"18446744073709551615", u"-0.1", u"Alice", u"\u4F60\u597D", u"NaN"};
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    if ((textByte >> (n % 8)) & 1) window.text[n] = texts[(textByte + n) % std::size(texts)];
  }
  for (int n = 1; n <= EditorDescription::kToggles; ++n) window.tick[n] = (tickByte >> (n % 8)) & 1 ? 1 : (n % 3);

  // Where the save may write, worked out before it runs.
  std::vector<bool> allowed(kFileSize, false);
  std::optional<RecordPlace> place;
  if (window.selectorShown()) place = RecordPlace{d.selector.stride, window.selectedRecord()};
  for (int n = 1; n <= EditorDescription::kFields; ++n) {
    const FieldSlot& f = d.fields[n];
    if (!f.present || fieldPlanOf(f).readOnly) continue;
    if (f.kind.empty()) {
      mark(allowed, savePosition(f, place), fieldWidthForType(std::u16string_view(f.widthType)));
    } else if (const auto codec = FieldCodec::of(f)) {
      mark(allowed, savePosition(f, place), codec->width());
    }
  }
  for (int n = 1; n <= EditorDescription::kToggles; ++n) {
    const ToggleSlot& t = d.toggles[n];
    if (!t.present) continue;
    if (isBitToggle(t)) {
      const auto bit = toggleBit(t);
      const auto pos = togglePosition(t);
      if (bit && pos) mark(allowed, *pos + *bit / 8, std::optional<std::size_t>(1));
    } else if (window.tick[n] == 1) {
      mark(allowed, togglePosition(t), fieldWidthForType(t.widthType));
    }
  }
  for (int n = 1; n <= EditorDescription::kChecksums; ++n)
    if (const auto plan = checksumPlan(d.checksums[n], place)) mark(allowed, plan->address + 1, checksumWidth(plan->kind));

  actions.save();
  if (files().isOpen(SaveFileAccess::kFileNumber)) std::abort();
  const auto after = fileBytes(path);
  if (after.size() != before.size()) std::abort();
  if (std::memcmp(after.data(), before.data(), kFileSize) == 0) return 0;
  for (std::size_t i = 0; i < kFileSize; ++i) {
    if (after[i] != before[i] && !allowed[i]) std::abort();
  }
  return 0;
}
