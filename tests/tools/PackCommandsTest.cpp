// port, show and check, and the tool's command line as a user meets it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>

#include "PackTestSupport.h"
#include "editor/Checksum.h"
#include "editor/DescriptionKeys.h"
#include "editor/EditorDescription.h"
#include "runtime/core/PictureCheck.h"
#include "runtime/core/PictureFormat.h"
#include "support/PictureSamples.h"
#include "support/RuntimeBags.h"
#include "support/ShippedLayout.h"

namespace savepane::test {
namespace {

// The expected file is the bare program with the same payload bytes behind it, so the comparison
// fails if port re-encodes the payload or carries over any part of the Windows image.
TEST(Port, MovesAWindowsStyleEditorsPayloadUnchanged) {
  TempDir dir;
  // An editor made for Windows: a 57,344-byte image, the payload at P = 57344.
  Bytes windowsImage(57344, 0);
  windowsImage[0] = 'M';
  windowsImage[1] = 'Z';
  // Scatters non-zero bytes so that the image is not plain fill. The bound i + 1 < size keeps the
  // loop off the last byte whatever the step is, so the image still ends in zero, which port
  // demands of a program in the next test.
  for (std::size_t i = 2; i + 1 < windowsImage.size(); i += 97) windowsImage[i] = static_cast<std::uint8_t>(i);
  const Bytes payload = shippedLayoutBag().encode();
  const Bytes windowsEditor = appendPayload(windowsImage, payload);
  // Pins where the payload starts before port runs: right behind the 57,344 bytes of the image. If
  // the fixture itself went wrong, the test stops here and not in a puzzling comparison further
  // down.
  ASSERT_EQ(locatePayload(windowsEditor)->position, 57344);
  writeFile(dir / "editor.exe", windowsEditor);
  writeFile(dir / "savepane", programImage());

  // The source editor supplies just the payload, and --program names the image it is put on.
  const PackRun r = pack({"port", (dir / "editor.exe").string(), "-o", (dir / "editor").string(), "--program",
                          (dir / "savepane").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(dir / "editor"), appendPayload(programImage(), payload));
  struct stat st {};
  ASSERT_EQ(::stat((dir / "editor").c_str(), &st), 0);
  // The output is a program to be started, so its owner must have the execute bit. The byte
  // comparison above cannot see file modes.
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);

  // The ported editor reads, the way the program does, into that payload's window.
  PropertyBagContents bag;
  ASSERT_TRUE(bag.load(PayloadReader::read(dir / "editor")));
  const EditorDescription d = buildEditorDescription(bag);
  EXPECT_EQ(d.window.caption, u"\u6280\u80FD\u4FEE\u6539");
  EXPECT_EQ(d.window.formWidth, 10140.0f);
  EXPECT_TRUE(d.fields[25].present);
  EXPECT_EQ(d.selector.items.size(), 19u);
}

// All the runs aim at the same output path and nothing deletes it in between, so an output left
// behind by an earlier refusal would also trip a later exists check.
TEST(Port, RefusesWhatItCannotUse) {
  TempDir dir;
  writeFile(dir / "plain", programImage());
  // A sound source editor for the cases after the first, so that what is refused there is the
  // --program argument and not the payload.
  writeFile(dir / "editor", appendPayload(programImage(), shippedLayoutBag().encode()));
  // No payload behind the source.
  PackRun r = pack({"port", (dir / "plain").string(), "-o", (dir / "out").string(), "--program", (dir / "plain").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no payload"), std::string::npos) << r.err;
  // A program that already carries a payload.
  r = pack({"port", (dir / "editor").string(), "-o", (dir / "out").string(), "--program", (dir / "editor").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("already carries a payload"), std::string::npos) << r.err;
  // A missing program.
  r = pack({"port", (dir / "editor").string(), "-o", (dir / "out").string(), "--program", (dir / "nothing").string()});
  EXPECT_EQ(r.status, 1);
  // Covers the two runs before it as well, since they named the same output: a refusal must leave
  // nothing at the target path.
  EXPECT_FALSE(std::filesystem::exists(dir / "out"));
  // A program whose last byte is not fill: the payload would overwrite it.
  Bytes noFill = programImage();
  // Any non-zero value would do. The change is made to a copy of the program image, so the other
  // fixtures keep their zero last byte.
  noFill.back() = 0x5A;
  writeFile(dir / "nofill", noFill);
  r = pack({"port", (dir / "editor").string(), "-o", (dir / "out").string(), "--program", (dir / "nofill").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("does not end in a zero byte"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "out"));
}

// Runs show on both kinds of input it takes here, a finished editor and a text description, and
// looks for fragments of the output. Spacing inside a fragment counts, so changing the column
// layout of show means changing these strings.
TEST(Show, ReadsLikeTheWindow) {
  TempDir dir;
  writeFile(dir / "editor", appendPayload(programImage(), shippedLayoutBag().encode()));
  // A description with a single toggle and no window keys. The address is given in lower case as
  // 1f and has to be printed as 0x1F, and width code 1 has to come out as 2 bytes.
  writeText(dir / "toggle.spd",
            "CheckCaption1 text \"Max\"\nCheckHeight1 text \"255\"\nCheckAddr1 text \"1f\"\n"
            "CheckT1 text \"1\"\nCheckV1 text \"999\"\n");
  const PackRun r = pack({"show", (dir / "editor").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* line : {"caption  \"\u6280\u80FD\u4FEE\u6539\"", "size     10140 x 9510 twips", "Labels: 20",
                           "Buttons: 2", "\"OPEN\"  ChooseType \"0\" (open)", "\"SAVE\"  ChooseType \"1\" (save)",
                           "Fields: 25",
                           "25  top 4860  left 6720  width 975  height 270  addr 0x6C2C4  1 byte  record-relative",
                           "items \"19\"  stride \"25\"", "item 18  \"Member 19\\0\\0\\0\\0\\0\\0\\0\""})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  // Items count from 0, so 19 of them end at item 18. The line with the count reads "items", with
  // an s, and therefore does not match this search.
  EXPECT_EQ(r.out.find("item 19"), std::string::npos);

  const PackRun t = pack({"show", (dir / "toggle.spd").string()});
  ASSERT_EQ(t.status, 0) << t.err;
  EXPECT_NE(t.out.find("addr 0x1F  2 bytes  value \"999\"  \"Max\""), std::string::npos) << t.out;
}

// A small editor with nothing wrong: two fixed fields, one record-relative
// field, a toggle, a button and a three-record selector of stride 16.
PropertyBagContents cleanEditor() {
  PropertyBagContents bag;
  // Takes key and value as UTF-8 and stores the value as a text entry, numbers included, which is
  // how the values reach the parsers that check exercises.
  const auto text = [&](const std::string& k, const std::string& v) {
    bag.write(std::string_view(k), RawValue::text(fromUtf8(v)));
  };
  // Each control at a place of its own: those left at the template's place
  // would stand on each other.
  const auto place = [&](const std::string& control, int top, int left, int width, int height) {
    // Keys carry the property between the family and the number, so the control name is split at
    // its first digit: "Command1" becomes "Command" and "1", and the top is then written as
    // CommandTop1.
    const std::string family = control.substr(0, control.find_first_of("0123456789"));
    const std::string n = control.substr(family.size());
    text(family + "Top" + n, std::to_string(top));
    text(family + "Left" + n, std::to_string(left));
    text(family + "Width" + n, std::to_string(width));
    text(family + "Height" + n, std::to_string(height));
  };
  // These are outer sizes. Less the frame, 90 twips across and 450 down, the inside is 5910 x
  // 2550, and the buttons below end at 1800 + 375 = 2175. The table in the next test depends on
  // this: with FormHeight 1500 the inside is 1050, so the toggle at 1200 and both buttons fall
  // outside, and the advice is 2175 + 450 = 2625.
  text("FormWidth", "6000");
  text("FormHeight", "3000");
  place("Command1", 1800, 120, 1200, 375);
  // Type 0 opens and type 1 saves. Check reports an editor that lacks either button, so both are
  // needed for a clean result.
  text("CommandChooseType1", "0");
  place("Command2", 1800, 1500, 1200, 375);
  text("CommandChooseType2", "1");
  place("Check1", 1200, 120, 1500, 255);
  text("CheckAddr1", "4");
  text("CheckT1", "1");  // bytes 4, 5
  // 999 fits the two bytes chosen by CheckT1. The largest value two bytes hold is 65535, which is
  // why 70000 is used as the bad value in the table.
  text("CheckV1", "999");
  place("Text1", 120, 120, 1200, 270);
  // Bytes 0 to 3 end right before the toggle at 4. Moving or widening either control makes them
  // overlap, and check then prints a note that the clean editor must not have.
  text("TextAddr1", "0");
  text("TextT1", "2");  // bytes 0..3
  text("TextK1", "0");
  // Field 1 ends at 120 + 270 = 390, so a top of 480 leaves a gap. The table moves this field to
  // 200 and expects an overlap of 195 twips at y 195, not 190 at 200, since geometry is counted in
  // whole pixels of 15 twips: 200 becomes pixel 13, field 1 ends at pixel 26, and 13 pixels are
  // 195 twips.
  place("Text2", 480, 120, 1200, 270);
  // Offsets are hexadecimal, so "10" is byte 16. As the one record-relative field, it also fixes
  // where check places the records.
  text("TextAddr2", "10");
  text("TextT2", "0");  // byte 16, then 32, 48 in records 1, 2
  text("TextK2", "1");
  // The selector's keys have no number, and no ComboHeight is set here, which place would have
  // written along with the others.
  text("ComboTop", "120");
  text("ComboLeft", "1500");
  text("ComboWidth", "2415");
  // Count and stride are decimal, unlike offsets. Three records of 16 bytes from 0x10 cover 0x10
  // to 0x3F, the range named in the table's messages. A fixed field at 0x24 therefore lies 4 bytes
  // into record 1, and its place in record 0 is 0x14.
  text("ComboU", "3");
  text("ComboT", "16");
  // Items number from 0, so a count of 3 needs ComboItem0 to ComboItem2. One more is reported as
  // beyond the count, and one fewer as an empty item.
  for (int i = 0; i < 3; ++i) text("ComboItem" + std::to_string(i), "r");
  return bag;
}

// Each row starts from a fresh clean editor, changes a few keys and runs check on the packed
// result. Since the unchanged editor has no problems, whatever is reported comes from the row's
// changes.
TEST(Check, FindsEachProblemWithSlotAndKey) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> changes;  // key and the text it is set to
    // Matched as a substring, so a row may stop in the middle of a message. Further findings
    // caused by the same change do not fail the row.
    std::string expected;                                      // "slot (Key): message part"
    // For rows where a follow-up complaint would only repeat the mistake. With TextAdr3 in place
    // of TextAddr3, the unknown key is reported, and field 3 must not be called incomplete on top
    // of that. Rows that leave this empty skip the test.
    std::string absent = {};                                   // what must not be said as well
  };
  // Ends of ranges are exclusive. A crc32 over 0 to 8 stored at 6 takes bytes 6 to 9 and so lies
  // on covered bytes 6 and 7, which is why the advice is to end the range at 6. Sizes that look
  // like pixels are multiplied by 15, so 400 x 300 gives 6000 x 4500. A field 1 of width 1200
  // moved to left 12000 ends at 13200, and adding the 90 for the frame gives the suggested width
  // of 13290.
  const Case cases[] = {
      // Offsets: what to write instead.
      {{{"TextAddr1", "0x10"}}, "field 1 (TextAddr1): \"0x10\" — offsets are hexadecimal without a prefix: write 10"},
      {{{"TextAddr1", "10h"}}, "field 1 (TextAddr1): \"10h\" — offsets are hexadecimal without a prefix: write 10"},
      {{{"TextAddr1", ""}}, "field 1 (TextAddr1): missing, so the field reads and writes nothing: write the offset in hexadecimal"},
      {{{"CheckAddr1", "G"}}, "toggle 1 (CheckAddr1): \"G\" is not a hexadecimal offset: write the digits 0-9 and A-F only"},
      {{{"TextT1", "3"}}, "field 1 (TextT1): \"3\" is no width: write 0 (1 byte), 1 (2 bytes) or 2 (4 bytes)"},
      {{{"TextT1", ""}}, "field 1 (TextT1): missing, so the field reads and writes nothing: write 0 (1 byte)"},
      {{{"CheckT1", "4byte"}}, "toggle 1 (CheckT1): \"4byte\" is no width"},
      {{{"CommandChooseType1", "2"}}, "button 1 (CommandChooseType1): ChooseType \"2\" is neither"},
      {{{"CommandChooseType1", "open"}}, "button 1 (CommandChooseType1)"},
      {{{"LabelLink21", "http://x"}}, "label 21 (LabelLink21): key present but LabelHeight21"},
      {{{"TextAddr26", ""}, {"TextT26", ""}, {"TextK26", ""}},
       "field 26 (TextAddr26): keys TextAddr26, TextT26 and TextK26 present but TextHeight26 is empty or missing, so the "
       "field does not show: write TextHeight26, or drop them"},
      {{{"TextHeight41", "270"}}, "field 41 (TextHeight41): beyond the last field (40)"},
      {{{"ComboItem3", "extra"}}, "record selector (ComboItem3): item beyond the count"},
      {{{"ComboU", "2"}}, "record selector (ComboItem2): item beyond the count"},
      {{{"ComboU", "4"}},
       "record selector (ComboU): \"4\" makes 4 records, but ComboItem3 is not given, so the selector shows an empty item: "
       "write ComboU 3 or add the item"},
      {{{"TextAddr2", "3"}}, "field 1 (TextAddr1): bytes overlap those of field 2 (TextAddr2) in record 0 at offset 0x3"},
      {{{"TextK2", "2"}}, "field 2 (TextK2): record-relative flag \"2\" is neither 0 nor 1"},
      {{{"CheckV1", "70000"}}, "toggle 1 (CheckV1): value \"70000\" is not a number that fits 2 byte(s)"},
      // Keys no runtime reads, with the one meant when it is near; what
      // follows from the typo is not said as well.
      {{{"TextHeight3", "270"}, {"TextTop3", "840"}, {"TextLeft3", "120"}, {"TextT3", "0"}, {"TextAdr3", "1"}},
       "textadr3: unknown key; did you mean TextAddr3?", "(TextAddr3)"},
      {{{"TextHeigth2", "270"}}, "textheigth2: unknown key; did you mean TextHeight2?", "TextHeight2 is"},
      {{{"TextAddr01", "1"}}, "textaddr01: unknown key; did you mean TextAddr1?"},
      {{{"Colour", "red"}}, "colour: unknown key; no runtime reads it"},
      // Places and sizes the window cannot take.
      {{{"CommandTop1", "x"}}, "button 1 (CommandTop1): top \"x\" is not a number; the template's top stays"},
      {{{"TextWidth1", "99999"}}, "field 1 (TextWidth1): width \"99999\" is beyond the largest size"},
      {{{"TextHeight2", "-5"}}, "field 2 (TextHeight2): height \"-5\" is a negative size"},
      {{{"FormWidth", "wide"}}, "window (FormWidth): size \"wide\" is not one a window can take"},
      // The layout, by the window's own geometry: 15 twips to a pixel, the
      // frame (6 x 30 pixels) taken from the outer size.
      {{{"TextLeft1", "12000"}, {"FormWidth", "10920"}},
       "field 1 (TextLeft1): its right edge at 13200 twips lies beyond the window's inside, 10830 twips (FormWidth 10920 "
       "less 90 for the frame): move it left or write FormWidth 13290 or more"},
      {{{"TextTop2", "200"}},
       "field 2 (TextLeft2): stands on field 1 (TextLeft1), over 1200 x 195 twips at x 120, y 195: give one of them another place"},
      {{{"CheckTop1", "-120"}}, "toggle 1 (CheckTop1): -120 is a negative top, which puts part of the control outside the window"},
      {{{"FormHeight", "1500"}},
       "window (FormHeight): 3 controls (button 1, button 2, toggle 1) reach beyond the window's inside, 1050 twips "
       "(FormHeight 1500 less 450 for the title bar and frame), and are cut off or hidden: write FormHeight 2625 or more"},
      {{{"FormWidth", "400"}, {"FormHeight", "300"}},
       "window (FormWidth): FormWidth 400 and FormHeight 300 look like pixels, but window sizes are twips (15 to a pixel), "
       "and the window is too small for its controls: write FormWidth 6000 and FormHeight 4500"},
      {{{"CommandChooseType2", "0"}},
       "window (CommandChooseType): no button saves, so no change can be written: add a button with CommandChooseTypeN 1"},
      {{{"CommandHeight1", ""}}, "window (CommandChooseType): no button opens a save file"},
      // A fixed field or sum among the records' bytes (0x10 to 0x3F).
      {{{"TextHeight3", "270"}, {"TextTop3", "840"}, {"TextLeft3", "120"}, {"TextWidth3", "1200"}, {"TextT3", "0"},
        {"TextAddr3", "24"}},
       "field 3 (TextK3): at 0x24, inside the records (0x10 to 0x3F, 16 bytes each), but it stays put when another record "
       "is chosen: write TextK3 1 and TextAddr3 14 (its place in record 0) to follow the record selector"},
      {{{"SumKind1", "sum8"}, {"SumFrom1", "10"}, {"SumTo1", "1F"}, {"SumAddr1", "1F"}},
       "checksum 1 (SumRecord1): covers 0x10 to 0x1F, inside the records (0x10 to 0x3F, 16 bytes each), but stays with "
       "record 0 whichever record is chosen: write SumRecord1 1 to recompute it for the record shown"},
      // Tab stops that are no control of the editor.
      {{{"TabOrder", "Text1 Label1"}}, "window (TabOrder): \"Label1\" names no field, toggle, button or the record selector"},
      {{{"TabOrder", "Text1 Text1"}}, "window (TabOrder): \"Text1\" names no field, toggle, button or the record selector, or is named again"},
      {{{"TabOrder", "Check1 Text30"}}, "window (TabOrder): \"Text30\" is not in this editor; it is left out"},
      // Field kinds and their keys.
      {{{"TextKind1", "u12"}}, "field 1 (TextKind1): \"u12\" is no field kind; did you mean u16? the kinds are u8 s8"},
      {{{"TextKind1", "text"}, {"TextT1", "0"}}, "field 1 (TextLen1): a text field needs TextLen"},
      {{{"TextKind1", "text"}, {"TextT1", "0"}, {"TextLen1", "4"}, {"TextCodepage1", "437"}},
       "field 1 (TextCodepage1): code page \"437\" is not 936, 950, 932, 65001 or 1200"},
      {{{"TextKind1", "u16"}},
       "field 1 (TextT1): \"2\" does not match kind u16, and runtimes that ignore TextKind1 read this width instead: write "
       "1 or leave TextT1 out (build then writes it)"},
      {{{"TextLen1", "4"}}, "field 1 (TextLen1): TextLen only applies to kind text; it is ignored"},
      {{{"TextMin1", "abc"}}, "field 1 (TextMin1): limit \"abc\" is not a decimal number"},
      {{{"TextMin1", "10"}, {"TextMax1", "5"}}, "field 1 (TextMin1): TextMin 10 is above TextMax 5, so no value saves"},
      {{{"TextKind1", "u8"}, {"TextT1", ""}, {"TextMax1", "300"}},
       "field 1 (TextMax1): 300 is above the largest value of a u8, 255: write 255 or less, or leave TextMax1 out"},
      {{{"TextMin2", "-1"}},
       "field 2 (TextMin2): -1 is below the smallest value of width 0 (1 byte), 0: write 0 or more, or leave TextMin2 out"},
      {{{"CheckBit1", "16"}}, "toggle 1 (CheckBit1): bit \"16\" is not a whole number from 0 to 15"},
      {{{"CheckBit2", "1"}}, "toggle 2 (CheckBit2): key present but CheckHeight2 is empty or missing"},
      // Checksums.
      {{{"SumKind1", "md5"}, {"SumTo1", "10"}, {"SumAddr1", "20"}},
       "checksum 1 (SumKind1): \"md5\" is no checksum kind; savepane-pack keys lists every kind"},
      {{{"SumKind1", "crc16"}, {"SumTo1", "10"}, {"SumAddr1", "20"}},
       "checksum 1 (SumKind1): \"crc16\" is no checksum kind; write one of crc16ccitt crc16ccittbe crc16xmodem"},
      {{{"SumKind1", "crc23"}, {"SumTo1", "10"}, {"SumAddr1", "20"}},
       "checksum 1 (SumKind1): \"crc23\" is no checksum kind; did you mean crc32?"},
      {{{"SumKind1", "crc32"}, {"SumAddr1", "20"}},
       "checksum 1 (SumTo1): missing, so the checksum is not computed: write the offset in hexadecimal, as 1A0 (the end, exclusive)"},
      {{{"SumKind1", "crc32"}, {"SumTo1", "0x100"}, {"SumAddr1", "200"}},
       "checksum 1 (SumTo1): \"0x100\" — offsets are hexadecimal without a prefix: write 100"},
      {{{"SumKind1", "crc32"}, {"SumFrom1", "9"}, {"SumTo1", "8"}, {"SumAddr1", "20"}},
       "checksum 1 (SumTo1): 8 lies before SumFrom 9"},
      {{{"SumKind1", "crc32"}, {"SumTo1", "8"}, {"SumAddr1", "6"}},
       "checksum 1 (SumAddr1): the result at 0x6 lies inside the bytes it covers, so storing it changes the sum: end the "
       "range at 6 (SumTo1) or store the result outside it"},
      {{{"SumKind1", "sum8"}, {"SumTo1", "4"}, {"SumAddr1", "1"}},
       "field 1 (TextAddr1): bytes overlap those of checksum 1 (SumAddr1) at offset 0x1"},
      {{{"SumFrom2", "0"}}, "checksum 2 (SumFrom2): key present but SumKind2 is empty or missing, so the checksum is not computed"},
      {{{"SumKind9", "crc32"}}, "checksum 9 (SumKind9): beyond the last checksum (8); never read"},
      {{{"SumKind1", "xor8"}, {"SumTo1", "4"}, {"SumAddr1", "30"}, {"SumRecord1", "2"}},
       "checksum 1 (SumRecord1): \"2\" is neither 0 nor 1: write 1 to move with the selected record"},
      // The file identity.
      {{{"FileMagic", "IHTS"}}, "file identity (FileMagic): \"IHTS\" is text; its bytes in hex are 49485453: write 49485453"},
      {{{"FileMagic", "ABC"}}, "file identity (FileMagic): \"ABC\" has an odd number of hex digits; write two for each byte"},
      {{{"FileMagic", "41"}, {"FileMagicAddr", "0x2"}},
       "file identity (FileMagicAddr): \"0x2\" — offsets are hexadecimal without a prefix: write 2"},
      {{{"FileMagicAddr", "10"}}, "file identity (FileMagicAddr): there is no FileMagic, so this offset is never used"},
      {{{"FileMinSize", "100"}, {"FileSize", "50"}}, "file identity (FileSize): 50 is below FileMinSize 100, so no file opens"},
      // Named values, read-only fields and names from the save.
      {{{"TextChoices1", "0=A|Warrior"}},
       "field 1 (TextChoices1): choice \"Warrior\" is no value=name pair: write it as 0=Warrior"},
      {{{"TextReadOnly1", "yes"}},
       "field 1 (TextReadOnly1): TextReadOnly \"yes\" is neither 0 nor 1, so the field is written: write 1 to show it only, or 0"},
      {{{"ComboNameLen", "12"}},
       "record selector (ComboNameLen): ComboNameLen without ComboNameAddr is ignored: give ComboNameAddr"},
      {{{"ComboNameAddr", "G"}, {"ComboNameLen", "4"}},
       "record selector (ComboNameAddr): ComboNameAddr \"G\" is no hexadecimal offset; the items stay the ComboItem texts: "
       "write the file offset of the first record's name in hexadecimal without a prefix, as 10"},
  };
  for (const Case& c : cases) {
    // Many rows fail in the same few assertions, so the trace prints which expected message was
    // being looked for.
    SCOPED_TRACE(c.expected);
    PropertyBagContents bag = cleanEditor();
    // Relies on write setting a key that is already there: most rows change a value the clean
    // editor has given. An empty value stands for a missing one, as the rows with "" show.
    for (const auto& [k, v] : c.changes) bag.write(std::string_view(k), RawValue::text(fromUtf8(v)));
    TempDir dir;
    writeFile(dir / "editor", appendPayload(programImage(), bag.encode()));
    const PackRun r = pack({"check", (dir / "editor").string()});
    // A single finding is enough for status 1. The report itself goes to standard output, while
    // the refusals of port and show go to standard error.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
    if (!c.absent.empty()) EXPECT_EQ(r.out.find(c.absent), std::string::npos) << r.out;
  }
}

// A field with a kind and no TextT, and a bit toggle with no CheckV, are
// complete: build writes the stand-ins for runtimes that ignore the kind.
TEST(Check, AKindOrBitWithoutItsStandInIsNoProblem) {
  PropertyBagContents bag;
  // Kept in a variable of its own so that the bag outlives the loop over its entries.
  const PropertyBagContents clean = cleanEditor();
  for (const BagEntry& e : clean.entries())
    if (e.name != u"textt1" && e.name != u"checkv1") bag.append(e);
  // A u32be takes four bytes, the same 0 to 3 that field 1 had with width code 2, so leaving out
  // TextT1 does not shift it onto the toggle.
  bag.write("TextKind1", RawValue::text(u"u32be"));
  bag.write("CheckBit1", RawValue::text(u"3"));
  TempDir dir;
  writeFile(dir / "editor", appendPayload(programImage(), bag.encode()));
  const PackRun r = pack({"check", (dir / "editor").string()});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("no problems found"), std::string::npos) << r.out;
}

// A toggle over a field's bytes is meant ("max gold" writes the gold): a
// note, and no problem.
TEST(Check, NotesAToggleOverAFieldsBytes) {
  // The toggle writes two bytes. At 3 it covers 3 and 4 and meets the last byte of field 1. At 2F
  // it covers 0x2F and 0x30.
  const std::pair<const char*, const char*> cases[] = {
      {"3", "editor: note: toggle 1 (CheckAddr1) writes over the bytes of field 1 (TextAddr1) at offset 0x3"},
      // The record-relative field reaches the toggle's bytes only in record 2 (0x10 + 2 * 16).
      {"2F", "toggle 1 (CheckAddr1) writes over the bytes of field 2 (TextAddr2) in record 2 at offset 0x30"},
  };
  for (const auto& [address, note] : cases) {
    SCOPED_TRACE(note);
    PropertyBagContents bag = cleanEditor();
    bag.write("CheckAddr1", RawValue::text(fromUtf8(address)));
    TempDir dir;
    writeFile(dir / "editor", appendPayload(programImage(), bag.encode()));
    const PackRun r = pack({"check", (dir / "editor").string()});
    // A note leaves the status at 0, so a script that runs check is not stopped by an overlap that
    // is meant. Overlapping fields in the table above do give status 1.
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(note), std::string::npos) << r.out;
  }
}

TEST(Check, WarnsAboutPicturesThatWillNotShow) {
  PropertyBagContents bag = cleanEditor();
  // The PNG can be shown here and still counts as a problem, because an editor may also be run by
  // the classic Windows loader that the message names.
  bag.write("FormIco", RawValue::picture(Picture{test::pictures::png(16, 16)}));
  bag.write("PicHeight1", RawValue::text(u"100"));
  bag.write("PicPicture1", RawValue::picture(Picture{test::pictures::placeableWmf(16, 16)}, RawValue::ObjectType::Unknown));
  bag.write("PicHeight2", RawValue::text(u"100"));
  // Four letters that begin no known image format, which gives a different message from a format
  // that is recognised but cannot be shown.
  bag.write("PicPicture2", RawValue::picture(Picture{{'n', 'o', 'n', 'e'}}));
  bag.write("PicHeight3", RawValue::text(u"100"));
  // The counterexample: a GIF that shows. The expected total of 3 problems would become 4 if check
  // complained about it.
  bag.write("PicPicture3", RawValue::picture(Picture{test::pictures::gif(16, 16)}));
  TempDir dir;
  writeFile(dir / "editor", appendPayload(programImage(), bag.encode()));
  const PackRun r = pack({"check", (dir / "editor").string()});
  EXPECT_EQ(r.status, 1);
  for (const char* expected : {"window (FormIco): PNG picture; shown here, but the classic Windows picture loader",
                               "picture 1 (PicPicture1): WMF picture; this build cannot show it",
                               "picture 2 (PicPicture2): picture data of no known image format", "3 problems"})
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
}

// Puts the same broken bytes in the window icon and in a picture slot, since both places must
// report the fault, each with its own prefix.
TEST(Check, NamesEveryPictureThatDoesNotHoldTogether) {
  TempDir dir;
  for (const auto& broken : test::pictures::brokenPictures()) {
    PropertyBagContents bag = cleanEditor();
    bag.write("PicHeight1", RawValue::text(u"100"));
    bag.write("PicPicture1", RawValue::picture(Picture{broken.bytes}));
    bag.write("FormIco", RawValue::picture(Picture{broken.bytes}));
    // Overwrites the editor of the round before, so one directory serves all samples.
    writeFile(dir / "editor", appendPayload(programImage(), bag.encode()));
    const PackRun r = pack({"check", (dir / "editor").string()});
    EXPECT_EQ(r.status, 1) << broken.name;
    // Format name and fault text come from the same library functions, not from literals. The test
    // therefore shows that check passes the fault on for each sample, not that the wording is
    // right. Each sample must have a fault, as the result of pictureFault is dereferenced.
    const std::string format(pictureFormatName(pictureFormatOf(broken.bytes)));
    for (const std::string where : {"window (FormIco): ", "picture 1 (PicPicture1): "})
      EXPECT_NE(r.out.find(where + format + " picture that does not hold together: " + *pictureFault(broken.bytes)),
                std::string::npos)
          << broken.name << "\n" << r.out;
  }
}

// A save whose checksum is another kind, or a range a few bytes off, than
// declared: check names the one that matches and what to write.
TEST(Check, NamesTheChecksumThatMatchesTheSave) {
  // The editor declares one kind and range, while the save is sealed with another. The field at is
  // where the result is stored, and fix is the advice that check should end with.
  struct Case {
    ChecksumKind declared, sealed;
    std::int64_t from, to, sealedFrom, sealedTo, at;
    std::string fix;  // empty: nothing matches
  };
  // In these rows the result fills the last bytes of the 512-byte save: 0x1FE plus 2, 0x1FC plus
  // 4, or 0x1FF plus 1 all make 0x200. Declared and sealed kinds have equal widths, since the
  // search covers kinds of the same size. The range row moves the start by 1 and the end by 0x1FC
  // - 0x1F8 = 4, the most that is tried at either end.
  const Case cases[] = {
      {ChecksumKind::Crc16Ccitt, ChecksumKind::Crc16Xmodem, 0, 0x1FE, 0, 0x1FE, 0x1FE, "write SumKind1 crc16xmodem"},
      {ChecksumKind::Crc32, ChecksumKind::Crc32Bzip2, 0, 0x1FC, 0, 0x1FC, 0x1FC, "write SumKind1 crc32bzip2"},
      {ChecksumKind::Sum8, ChecksumKind::Sum8Twos, 0x40, 0x1FF, 0x40, 0x1FF, 0x1FF, "write SumKind1 sum8twos"},
      // The range: the game's sum leaves out the last four bytes and starts one later.
      {ChecksumKind::Crc32, ChecksumKind::Crc32, 0, 0x1FC, 1, 0x1F8, 0x1FC, "write SumFrom1 1 and SumTo1 1F8"},
      {ChecksumKind::Adler32, ChecksumKind::Crc32Be, 0, 0x1FC, 0, 0x1FC, 0x1FC, "write SumKind1 crc32be"},
  };
  TempDir dir;
  // Writes upper-case hex without a prefix, the form the keys demand, because "0x1FC" would itself
  // be reported as a problem. Where the messages show a prefix, the test adds it.
  const auto hexText = [](std::int64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%llX", static_cast<long long>(v));
    return std::string(buf);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fix);
    PropertyBagContents bag = cleanEditor();
    bag.write("SumKind1", RawValue::text(fromUtf8(std::string(checksumKindName(c.declared)))));
    bag.write("SumFrom1", RawValue::text(fromUtf8(hexText(c.from))));
    bag.write("SumTo1", RawValue::text(fromUtf8(hexText(c.to))));
    bag.write("SumAddr1", RawValue::text(fromUtf8(hexText(c.at))));
    writeFile(dir / "editor", appendPayload(programImage(), bag.encode()));
    Bytes save(512);
    // Neighbouring bytes differ by 37 modulo 256, so a range moved by a byte covers different
    // data. A constant fill could let several ranges give the same sum and make the advice
    // ambiguous.
    for (std::size_t i = 0; i < save.size(); ++i) save[i] = static_cast<std::uint8_t>(i * 37 + 11);
    // The sum is taken before the result is stored. That order does no harm, as each sealed range
    // ends at or before the place of the result.
    const std::uint32_t value =
        checksumOf(c.sealed, std::span(save).subspan(c.sealedFrom, c.sealedTo - c.sealedFrom));
    // Lets the kind decide the byte order in the file. Copying the 32-bit value directly would be
    // wrong for kinds narrower than four bytes or stored the other way round.
    const Bytes stored = checksumBytes(c.sealed, value);
    std::copy(stored.begin(), stored.end(), save.begin() + c.at);
    writeFile(dir / "a.sav", save);
    const PackRun r = pack({"check", (dir / "editor").string(), "--save", (dir / "a.sav").string()});
    EXPECT_EQ(r.status, 1);
    char sealed[16];
    // Pads to two digits for each stored byte, so a 16-bit sum of 0x2A is expected as 0x002A. The
    // longest form, 0x with eight digits and the terminator, takes 11 of the 16 characters.
    std::snprintf(sealed, sizeof sealed, "0x%0*X", static_cast<int>(2 * checksumWidth(c.sealed)), value);
    EXPECT_NE(r.out.find(std::string(checksumKindName(c.sealed)) + " of 0x" + hexText(c.sealedFrom) + " to 0x" +
                         hexText(c.sealedTo) + " gives " + sealed + ": " + c.fix),
              std::string::npos)
        << r.out;
  }
  // Nothing near: said so, and where to look instead.
  PropertyBagContents bag = cleanEditor();
  // The first pair is spelled out to fix the element type, and the braces after it are converted
  // to that type.
  for (const auto& [k, v] : {std::pair{"SumKind1", u"crc32"}, {"SumTo1", u"1FC"}, {"SumAddr1", u"1FC"}})
    bag.write(k, RawValue::text(v));
  writeFile(dir / "editor", appendPayload(programImage(), bag.encode()));
  // The save is all 0x5A except one byte, so the stored result reads 01 5A 5A 5A. The message
  // wanted below requires that no four-byte kind gives this over any range that is tried.
  Bytes save(512, 0x5A);
  save[0x1FC] = 1;
  writeFile(dir / "a.sav", save);
  const PackRun r = pack({"check", (dir / "editor").string(), "--save", (dir / "a.sav").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("no other kind of 4 bytes, nor a range up to 4 bytes wider or narrower at either end, gives it"),
            std::string::npos)
      << r.out;
}

// A structure file is told its own keys: kind, and from and to, which with
// per_record count from the record's start.
TEST(Check, NamesTheMatchingChecksumInAStructureFilesKeys) {
  // Holds one checksum for each record and one for the whole file, so that one run has to give
  // advice of both sorts: a shifted range and another kind.
  TempDir dir;
  writeText(dir / "game.toml",
            "caption = \"T\"\n[[group]]\nrecords = { label = \"R\", count = 2, at = 0x40, stride = 0x20 }\n"
            "fields = [{ label = \"HP\", at = 0, kind = \"u16\" }]\n"
            "[[checksum]]\nkind = \"sum8\"\nfrom = 0\nto = 0x1F\nat = 0x1F\nper_record = true\n"
            "[[checksum]]\nkind = \"crc16ccitt\"\nfrom = 0\nto = 0x1FE\nat = 0x1FE\n");
  Bytes save(512);
  for (std::size_t i = 0; i < save.size(); ++i) save[i] = static_cast<std::uint8_t>(i * 29 + 3);
  // Records of 0x20 bytes start at 0x40 and 0x60. The sum runs over 0x1E bytes from base + 1, thus
  // up to base + 0x1E, and is stored at base + 0x1F. Against the declared range of 0 to 0x1F, just
  // the start is off by one.
  for (std::size_t r = 0; r < 2; ++r) {
    const std::size_t base = 0x40 + 0x20 * r;  // the game's sum leaves out each record's first byte
    save[base + 0x1F] = static_cast<std::uint8_t>(checksumOf(ChecksumKind::Sum8, std::span(save).subspan(base + 1, 0x1E)));
  }
  // Must follow the loop above: the CRC covers the first 0x1FE bytes, and the record sums just
  // stored are among them.
  const Bytes crc = checksumBytes(ChecksumKind::Crc16Xmodem, checksumOf(ChecksumKind::Crc16Xmodem, std::span(save).first(0x1FE)));
  std::copy(crc.begin(), crc.end(), save.begin() + 0x1FE);
  writeFile(dir / "a.sav", save);
  const PackRun r = pack({"check", (dir / "game.toml").string(), "--save", (dir / "a.sav").string()});
  EXPECT_EQ(r.status, 1);
  // The first fix is worded as a shift, because from counts from each record's start and no single
  // file offset would suit both records. The newline in the second one makes sure that no range
  // advice follows the kind.
  for (const char* fix : {": write from 1 byte higher", ": write kind = \"crc16xmodem\"\n"})
    EXPECT_NE(r.out.find(fix), std::string::npos) << fix << "\n" << r.out;
}

// ... and its slots by the names and lines it gives them, never by the
// payload keys it became.
TEST(Check, NamesAStructureFilesSlotsByItsOwnLines) {
  TempDir dir;
  // The line numbers in the remarks on the right are the ones expected in the output. A line added
  // to or removed from this text shifts the numbers expected below.
  writeText(dir / "game.toml",
            "caption = \"T\"\n"                                                              // 1
            "[identity]\nmagic = \"XX\"\n"                                                   // 2-3
            "[[group]]\nfields = [\n"                                                         // 4-5
            "  { label = \"Gold\", at = 0x04, kind = \"u32\" },\n"                           // 6
            "  { label = \"Far\", at = 0x80, kind = \"u16\" },\n]\n"                        // 7-8
            "toggles = [{ label = \"Rich\", at = 0x04, width = 4, value = 999 }]\n"           // 9
            "flags = [{ label = \"Hard\", at = 0x90, bit = 1 }]\n"                            // 10
            "[[group]]\nrecords = { label = \"R\", count = 4, at = 0x20, stride = 0x10 }\n"  // 11-12
            "fields = [{ label = \"HP\", at = 0, kind = \"u8\" }]\n"                        // 13
            "[[checksum]]\nkind = \"sum8\"\nfrom = 0\nto = 0x3F\nat = 0x3F\n");            // 14-18
  // Sixty-four bytes of 1 set off all the findings at once. The save ends before 0x80 and 0x90,
  // its first bytes are not "XX", and the 63 bytes up to 0x3F add up to 0x3F while the byte stored
  // there is 0x01.
  writeFile(dir / "a.sav", Bytes(64, 1));
  const PackRun r = pack({"check", (dir / "game.toml").string(), "--save", (dir / "a.sav").string()});
  EXPECT_EQ(r.status, 1);
  for (const char* line : {"field \"Far\" (line 7): bytes 0x80 to 0x81 lie outside the save file",
                           "flag \"Hard\" (line 10): bytes 0x90 to 0x90 lie outside",
                           "toggle \"Rich\" (line 9) writes over the bytes of field \"Gold\" (line 6)",
                           "[identity]: the save file would be refused", "the [[checksum]] of line 14: the save file holds"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  // The structure file is turned into payload keys before it is checked. None of these names may
  // show in the output, as its user never wrote them and could not find them in the file.
  for (const char* key : {"TextAddr", "CheckAddr", "SumKind", "FileMagic", "Selector"})
    EXPECT_EQ(r.out.find(key), std::string::npos) << key << "\n" << r.out;
}

TEST(Show, ListsEveryEntryWhateverItsKind) {
  TempDir dir;
  PropertyBagContents bag = everyFurtherKind();
  // The next three keys hold a real, a byte and a text in place of all text. Show must still read
  // them as numbers: height 270, width code 1 for 2 bytes, address 0x1F.
  bag.write("TextHeight1", RawValue::real(270));
  bag.write("TextT1", RawValue::byte(1));
  bag.write("TextAddr1", RawValue::text(u"1F"));
  writeFile(dir / "editor", appendPayload(programImage(), bag.encode()));
  const PackRun r = pack({"show", (dir / "editor").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("height 270  addr 0x1F  2 bytes"), std::string::npos) << r.out;
  // Taken from the bag itself, so the count stays right when the fixture gains another kind of
  // entry.
  EXPECT_NE(r.out.find("Entries: " + std::to_string(bag.entries().size()) + "\n"), std::string::npos) << r.out;
  for (const char* line : {"  emptyval  empty\n", "  null  null\n", "  double  double 10140.5\n",
                           "  date  date 2025-12-01T12:00:00\n", "  icon13  picture 2 bytes BMP vartype=13\n",
                           "  odd  raw 0x4003 010203040506\n", "  textt1  byte 1\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

TEST(Check, CleanEditorAndSaveFileBounds) {
  TempDir dir;
  writeFile(dir / "editor", appendPayload(programImage(), cleanEditor().encode()));
  // The last byte used is field 2 in record 2: 0x10 + 2 * 16 = 48.
  writeFile(dir / "fits.sav", Bytes(49, 0));
  // Ends at 0x2F, one byte short of field 2 in record 2. The records before it still fit, so
  // exactly that record must be named.
  writeFile(dir / "short.sav", Bytes(48, 0));
  // Five bytes hold field 1 whole but cut the toggle at 4 and 5 in half, so a control that lies
  // partly outside counts as outside.
  writeFile(dir / "tiny.sav", Bytes(5, 0));

  PackRun r = pack({"check", (dir / "editor").string()});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("no problems found"), std::string::npos);
  r = pack({"check", (dir / "editor").string(), "--save", (dir / "fits.sav").string()});
  EXPECT_EQ(r.status, 0) << r.out;

  r = pack({"check", (dir / "editor").string(), "--save", (dir / "short.sav").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("field 2 (TextAddr2): bytes 0x30 to 0x30 for record 2 lie outside the save file (48 bytes)"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("1 problem"), std::string::npos);

  r = pack({"check", (dir / "editor").string(), "--save", (dir / "tiny.sav").string()});
  EXPECT_EQ(r.status, 1);
  // Field 2 is now outside from record 0 on, and the message names that record, where the 48-byte
  // save gave record 2.
  for (const char* p : {"toggle 1 (CheckAddr1): bytes 0x4 to 0x5 lie outside",
                        "field 2 (TextAddr2): bytes 0x10 to 0x10 for record 0"})
    EXPECT_NE(r.out.find(p), std::string::npos) << p << "\n" << r.out;
  // Field 1 ends at byte 3 and fits, so it must not be swept into the report with the others.
  EXPECT_EQ(r.out.find("field 1 (TextAddr1): bytes 0x0 to 0x3 lie"), std::string::npos) << r.out;

  // The shipped layout and the demo description are clean too.
  writeFile(dir / "shipped", appendPayload(programImage(), shippedLayoutBag().encode()));
  // Guards against rules that are too strict: a new check that complains about either of these
  // real layouts fails here.
  EXPECT_EQ(pack({"check", (dir / "shipped").string()}).status, 0);
  EXPECT_EQ(pack({"check", SAVEPANE_DEMO_DESCRIPTION}).status, 0);
}

// The demo's description and a save file written by its own maker.
struct DemoSave {
  // Must be declared before save, whose initializer uses it. Members are set up in the order of
  // declaration, and the directory goes away with the object.
  TempDir dir;
  std::filesystem::path save = dir / "demo.sav";
  DemoSave() {
    // The path goes through a shell, so both parts are quoted to survive spaces.
    const std::string cmd = std::string("'") + SAVEPANE_DEMO_SAVE_MAKER + "' '" + save.string() + "'";
    // A constructor cannot use ASSERT, which returns from the function it is in. If the maker
    // fails, the failure is recorded and the test goes on without a usable save.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  }
};

TEST(Check, VerifiesChecksumsAndIdentityOnASaveFile) {
  DemoSave demo;
  PackRun r = pack({"check", SAVEPANE_DEMO_DESCRIPTION, "--save", demo.save.string()});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("checksum 1 (SumKind1): the save file's stored crc32 matches"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("file identity: the save file matches"), std::string::npos) << r.out;

  Bytes bytes = readFile(demo.save);
  // Byte 0x100 lies in the range of the CRC and away from the magic at the start, so the checksum
  // breaks while the identity still holds. A CRC-32 notices any single changed bit.
  bytes[0x100] ^= 1;  // the sum no longer holds
  writeFile(demo.dir / "changed.sav", bytes);
  r = pack({"check", SAVEPANE_DEMO_DESCRIPTION, "--save", (demo.dir / "changed.sav").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("checksum 1 (SumKind1): the save file holds 0x"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("at 0x3FC, but crc32 of 0x0 to 0x3FC gives 0x"), std::string::npos) << r.out;

  bytes = readFile(demo.save);
  // Turns the second magic byte from 46 into 58, the pair that the message below shows. The first
  // byte stays, so the message has to show all four to be of use.
  bytes[1] = 'X';
  writeFile(demo.dir / "other.sav", bytes);
  r = pack({"check", SAVEPANE_DEMO_DESCRIPTION, "--save", (demo.dir / "other.sav").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("file identity (FileMagic): the save file would be refused: This is not a save file for this "
                       "editor: at offset 0x0 it holds 53 58 53 56 where its save files hold 53 46 53 56"),
            std::string::npos)
      << r.out;

  // Per record: every record's stored sum is compared.
  PropertyBagContents bag = cleanEditor();
  // Range and result are given for record 0, and SumRecord1 moves both by the stride of 16: record
  // 1 sums 0x20 to 0x2F exclusive and stores at 0x2F.
  for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{
           {"SumKind1", "sum8"}, {"SumFrom1", "10"}, {"SumTo1", "1F"}, {"SumAddr1", "1F"}, {"SumRecord1", "1"}})
    bag.write(std::string_view(k), RawValue::text(fromUtf8(v)));
  // Sixty-four bytes end exactly with record 2. That record is left all zero, and its sum of 0
  // matches the stored 0 with nothing written.
  Bytes records(64, 0);
  records[0x10] = 5;
  records[0x1F] = 5;
  records[0x20] = 7;
  records[0x2F] = 7;
  writeFile(demo.dir / "records.sav", records);
  writeFile(demo.dir / "editor", appendPayload(programImage(), bag.encode()));
  r = pack({"check", (demo.dir / "editor").string(), "--save", (demo.dir / "records.sav").string()});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("stored sum8 matches in all 3 records"), std::string::npos) << r.out;
  // Spoils just the stored byte of record 2. Its data still sums to 0, so the report has to name
  // that record and give 0x01 against 0x00.
  records[0x3F] = 1;
  writeFile(demo.dir / "records.sav", records);
  r = pack({"check", (demo.dir / "editor").string(), "--save", (demo.dir / "records.sav").string()});
  EXPECT_NE(r.out.find("the save file holds 0x01 at 0x3F for record 2, but sum8 of 0x30 to 0x3F gives 0x00; no other kind"), std::string::npos)
      << r.out;
}

TEST(Show, PrintsTheExtensionsAndRefusesAFileWithoutPayload) {
  PackRun r = pack({"show", SAVEPANE_DEMO_DESCRIPTION});
  ASSERT_EQ(r.status, 0) << r.err;
  // The demo's CRC covers 0 to 0x3FC and takes four bytes there, which ends at 0x400, the 1024
  // bytes that the size line requires.
  for (const char* line : {"addr 0x8  u32 (4 bytes)  fixed", "addr 0x40  text of 12 bytes, code page 936  record-relative",
                           "addr 0x4C  u8 (1 byte)  record-relative  limits 1 to 99", "addr 0x6  1 byte  bit 2  \"Tutorial done\"",
                           "1  crc32 of 0x0 to 0x3FC (exclusive) at 0x3FC, 4 byte(s)", "magic \"53465356\" at 0x0",
                           "exactly 1024 bytes"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;

  TempDir dir;
  writeFile(dir / "program", programImage());
  // The three commands need a payload to read, so a bare program must end in status 1 with the
  // reason on standard error.
  for (const char* command : {"show", "check", "dump"}) {
    r = pack({command, (dir / "program").string()});
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_NE(r.err.find("no payload found"), std::string::npos) << command << ": " << r.err;
  }
}

// The README's key tables, between these markers, are `keys --markdown`.
TEST(Keys, ListsEveryKeyAndTheReadmeCarriesTheSameTable) {
  const PackRun plain = pack({"keys"});
  ASSERT_EQ(plain.status, 0);
  const PackRun md = pack({"keys", "--markdown"});
  ASSERT_EQ(md.status, 0);
  for (const KeyInfo& k : kDescriptionKeys) {
    // Numbered keys are listed once, with N in place of the number, as in TextAddrN.
    const std::string name = keyStem(k) + (k.numbering == KeyNumbering::None ? "" : "N");
    // The spaces around the name matter: without the one behind it, FileMagic would also be found
    // inside FileMagicAddr, and a dropped key could go unnoticed.
    EXPECT_NE(plain.out.find("  " + name + " "), std::string::npos) << name;
    EXPECT_NE(md.out.find("| `" + name + "` |"), std::string::npos) << name;
  }
  // Every checksum kind with its parameters, storage and check value.
  for (const ChecksumKindInfo& k : kChecksumKinds) {
    // The value is formatted by the library's own function, so a kind added to the table is
    // covered without touching this test.
    const std::string check = checksumValueText(k.kind, k.check);
    EXPECT_NE(plain.out.find("  " + std::string(k.name) + " "), std::string::npos) << k.name;
    EXPECT_NE(plain.out.find("check " + check + "\n"), std::string::npos) << k.name;
    EXPECT_NE(md.out.find("| `" + std::string(k.name) + "` | " + checksumStorage(k.kind) + " | " +
                          checksumKindDefinition(k.kind) + " | " + check + " |"),
              std::string::npos)
        << k.name;
  }
  EXPECT_NE(plain.out.find("CRC-16/XMODEM: polynomial 0x1021, initial 0x0000, input and output not reflected, final XOR "
                           "0x0000"),
            std::string::npos);
  EXPECT_NE(plain.out.find("CRC-32/BZIP2: polynomial 0x04C11DB7, initial 0xFFFFFFFF, input and output not reflected, "
                           "final XOR 0xFFFFFFFF"),
            std::string::npos);
  const std::string readme = readText(SAVEPANE_README);
  // The begin marker includes its line break, so the text compared starts at the first line of the
  // tables and runs right up to the end marker.
  const std::string begin = "<!-- keys:begin -->\n", end = "<!-- keys:end -->";
  const auto b = readme.find(begin), e = readme.find(end);
  ASSERT_NE(b, std::string::npos);
  ASSERT_NE(e, std::string::npos);
  // An exact comparison, so any change to a key, a kind or its description fails here until the
  // tables in the README are generated again.
  EXPECT_EQ(readme.substr(b + begin.size(), e - b - begin.size()), md.out)
      << "the README's key reference is stale: run cmake --build BUILD --target readme-keys";
}

// Runs the built tool through a shell and returns its exit status, with all output discarded. The
// arguments are pasted in as they are, so callers quote paths themselves.
int runTool(const std::string& args) {
  const std::string cmd = std::string("'") + SAVEPANE_PACK_EXE + "' " + args + " >/dev/null 2>&1";
  const int raw = std::system(cmd.c_str());
  // system returns a wait status, not an exit code, so it has to be unpacked. The -1 for anything
  // but a normal exit equals none of the statuses expected in these tests, so a crash cannot pass
  // for a refusal.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(CommandLine, HelpAndUsageErrors) {
  // Status 0 is success, 2 a wrong command line and 1 a correct command that failed at its work,
  // as with the nonexistent editor. The x.spd in the build rows need not exist: the missing -o or
  // the unknown option has to be noticed before the file is opened.
  const std::pair<const char*, int> cases[] = {
      {"--help", 0},         {"dump --help", 0},      {"build --help", 0},   {"port --help", 0},
      {"show --help", 0},    {"check --help", 0},     {"preview --help", 0}, {"", 2},
      {"frobnicate", 2},     {"dump", 2},             {"dump a b", 2},       {"build x.spd --colour", 2},
      {"build x.spd", 2},    {"port a -o", 2},        {"check a --save", 2}, {"preview a", 2},
      {"show /nonexistent/editor", 1}, {"help build", 0},     {"help frobnicate", 2},
      {"keys", 0},           {"keys --markdown", 0},  {"keys --help", 0},    {"keys extra", 2},
  };
  for (const auto& [args, status] : cases) EXPECT_EQ(runTool(args), status) << args;
}

TEST(CommandLine, BuildsOnTheProgramBesideTheTool) {
  TempDir dir;
  const std::string editor = (dir / "demo").string();
  // No --program is given, so the tool has to find the program by itself. The comparison below
  // shows that it took the real one and left its bytes as they were.
  ASSERT_EQ(runTool(std::string("build '") + SAVEPANE_SHIPPED_DESCRIPTION + "' -o '" + editor + "'"), 0);
  EXPECT_EQ(readFile(editor), attachPayload(readFile(SAVEPANE_PROGRAM_EXE), shippedLayoutBag().encode()));
}

#ifdef SAVEPANE_WINDOWS_PROGRAM_EXE
// The payload goes from the Linux program to the cross-built Windows one and
// back, byte for byte, with the real images.
TEST(CommandLine, PortsBetweenTheLinuxAndTheWindowsProgramUnchanged) {
  TempDir dir;
  const std::string linuxEditor = (dir / "editor").string(), windowsEditor = (dir / "editor.exe").string(),
                    back = (dir / "back").string();
  // Each step reads the file written by the one before, hence ASSERT: going on after a failure
  // would just report missing files.
  ASSERT_EQ(runTool(std::string("build '") + SAVEPANE_SHIPPED_DESCRIPTION + "' -o '" + linuxEditor + "'"), 0);
  const Bytes payload = shippedLayoutBag().encode();
  ASSERT_EQ(runTool("port '" + linuxEditor + "' -o '" + windowsEditor + "' --program '" +
                    SAVEPANE_WINDOWS_PROGRAM_EXE + "'"),
            0);
  // Checked halfway as well, because two errors that cancel out would not show in the round trip
  // alone.
  EXPECT_EQ(readFile(windowsEditor), attachPayload(readFile(SAVEPANE_WINDOWS_PROGRAM_EXE), payload));
  ASSERT_EQ(runTool("port '" + windowsEditor + "' -o '" + back + "' --program '" + SAVEPANE_PROGRAM_EXE + "'"), 0);
  // Back on the Linux program, the editor must equal the first one in every byte, so neither port
  // may add padding or leave a trace of the other image.
  EXPECT_EQ(readFile(back), readFile(linuxEditor));
}
#endif

}  // namespace
}  // namespace savepane::test
