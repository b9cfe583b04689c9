// new: a commented structure file to start an editor from. It builds as it
// is, so an author changes a working editor step by step.
#include "runtime/core/AppPaths.h"
#include "tools/pack/Commands.h"
#include "tools/pack/FileIo.h"
#include "tools/pack/PackTool.h"
#include "tools/pack/StructureParser.h"

namespace savepane::pack {

// The lines not commented out must form a structure that builds. Offsets in the examples fit
// together: Gold fills 0x10 to 0x13 and Level follows at 0x14, while "Max gold" writes the same
// four bytes as Gold. In the records example the second member starts at 0x80 + 32 = 0xA0, and its
// name, 12 bytes from 0x10, ends within the stride of 32. The checksum covers 0x00 up to 0x1FC, so
// its four bytes at 0x1FC lie outside the range and end a save of 512 bytes. The text must not
// contain a closing parenthesis directly followed by a double quote, which would end the raw
// string.
const char* const kStarterStructure = R"(# A savepane editor, written as the structure of its save file. Build it with
#   savepane-pack build game.toml -o game-editor
# and look at it with
#   savepane-pack preview game.toml -o game.png
# The window lays itself out: groups stand side by side, each field on a row
# of its own under its label. 'savepane-pack keys' lists every key.

caption = "My game - save editor"          # the window's title
filter = "Saves|*.sav|All files|*.*"       # what the open dialog offers
# icon = "icon.ico"                        # a picture file beside this one
# open = "Open"                            # the buttons' captions (OPEN, SAVE)
# save = "Save"
# link = { text = "Project page", target = "https://example.org" }

# Only saves like these open: write what every save of the game has.
# [identity]
# magic = "SAVE"                           # bytes at offset `at` (or magic_hex = "53415645")
# at = 0
# size = 512                               # exact size, or min_size = 512

[[group]]
title = "Player"
fields = [
  # at: offset in the save (0x10 or 16); kind: u8 s8 u16 s16 u32 s32 u64 s64,
  # the same ending in be, f32 f64, hex8 hex16 hex32, or text.
  { label = "Gold", at = 0x10, kind = "u32", max = 999999 },
  { label = "Level", at = 0x14, kind = "u8", min = 1, max = 99 },
  { label = "Name", at = 0x20, kind = "text", length = 16 },   # codepage = 936 for GBK
  # A list of names instead of a number, and a value shown but never written:
  # { label = "Class", at = 0x15, kind = "u8", choices = { 0 = "Warrior", 1 = "Mage" } },
  # { label = "Play time", at = 0x18, kind = "u32", readonly = true },
]
flags = [                                  # one bit each
  { label = "Hard mode", at = 0x40, bit = 0 },
]
toggles = [                                # ticked, writes value (width 1, 2 or 4 bytes)
  { label = "Max gold", at = 0x10, width = 4, value = 999999 },
]

# A group with records: the record selector picks one, and its fields' `at`
# counts from that record's start.
# [[group]]
# title = "Party"
# records = { label = "Member", count = 6, at = 0x80, stride = 32 }
# (each record's name from its own bytes in the list:
#  records = { ..., names_from = { at = 0x10, length = 12 } })
# fields = [
#   { label = "HP", at = 0x00, kind = "u16" },
# ]

# Recomputed on every save, after the fields. Kinds: byte sums (sum8, sum8twos,
# sum16le, ...), xor8, CRC-16s (crc16ccitt, crc16xmodem, crc16modbus, ...),
# CRC-32s (crc32, crc32bzip2, ...) and adler32; 'savepane-pack keys' defines
# each. 'savepane-pack check game.toml --save a.sav' tells whether it is right.
# [[checksum]]
# kind = "crc32"
# from = 0x00                              # first byte covered
# to = 0x1FC                               # end, exclusive
# at = 0x1FC                               # where the result goes
)";

// The name and then the target are checked before anything is written. A wrong file name counts as
// a usage error, an existing target or a failed write as a failure.
int runNew(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  int status = kOk;
  auto a = commandArguments("new", args, {}, 1, out, err, status);
  if (!a) return status;
  const std::filesystem::path path = pathFromUtf8(a->operands[0]);
  if (!isStructureFileName(a->operands[0])) {
    err << "savepane-pack new: " << a->operands[0] << ": a structure file's name ends in .toml\n";
    return kUsage;
  }
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // existing and is left alone. With ec nothing is thrown here: a path that cannot be examined
  // passes as absent, and the write below then has to report the trouble.
  if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
    err << "savepane-pack new: " << a->operands[0] << ": already exists; it is left as it is\n";
    return kFailed;
  }
  // Copied into a string to get a begin and an end for the byte vector; the text goes out byte for
  // byte, without newline translation at this step.
  const std::string text = kStarterStructure;
  std::string error;
  if (!writeFileAtomically(path, std::vector<std::uint8_t>(text.begin(), text.end()), 0644, error)) {
    err << "savepane-pack new: " << error << "\n";
    return kFailed;
  }
  // Repeats the operand as it was typed, so the suggested command names the same file from the
  // same folder.
  out << a->operands[0] << ": written; build it with 'savepane-pack build " << a->operands[0] << " -o EDITOR'\n";
  return kOk;
}

}  // namespace savepane::pack
