// Every message the save and the open give, in both languages: the English
// exactly as it has always read, the Chinese with each part (file, field,
// range, reason, counts) where its own word order puts it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "editor/EditorDescription.h"
#include "editor/FileIdentity.h"
#include "editor/SaveCheck.h"
#include "editor/SaveFileAccess.h"
#include "editor/SaveMessages.h"
#include "runtime/core/Convert.h"
#include "runtime/core/Messages.h"
#include "runtime/core/PropertyBagContents.h"
#include "support/TempDir.h"

namespace savepane {
namespace {

// "Gold" labels a one-byte field at 0x10; a two-byte field at 0x30 has no
// label near it; the tick box "&Max gold" sits at 0x28, a second one has no
// caption.
EditorDescription description() {
  // The number at the end of a key ties the parts of one control together: the TextTop1, TextLeft1
  // and TextAddr1 entries make up the control the cases reach as d.fields[1]. Addresses are
  // hexadecimal text without a prefix, so a TextAddr1 of 10 is byte 16 of the file, and the
  // messages print it back as offset 10.
  PropertyBagContents bag;
  // Captures the bag by reference, so each call adds to the one bag that buildEditorDescription
  // reads below. Values go in as text even where they look like numbers, which leaves their
  // parsing to the description builder.
  const auto text = [&](const std::string& k, const char* v) { bag.write(std::string_view(k), RawValue::text(fromUtf8(v))); };
  // The positions decide which field gets the caption. Label 1 runs from 120 to 120 + 900 = 1020
  // and field 1 starts at 1080 with the same top, so “Gold” sits just left of it. Field 2, at top
  // 3000 and left 6000, is far from it and must be named by its offset. TextT1 of 0 gives the
  // range 0 to 255 in the expected texts, TextT2 of 1 gives -32768 to 32767. The ampersand in
  // “&Max gold” must not show up in a message.
  const std::pair<const char*, const char*> keys[] = {
      {"LabelCaption1", "Gold"}, {"LabelTop1", "120"},    {"LabelLeft1", "120"},  {"LabelWidth1", "900"},
      {"LabelHeight1", "255"},   {"TextTop1", "120"},     {"TextLeft1", "1080"},  {"TextWidth1", "900"},
      {"TextHeight1", "270"},    {"TextAddr1", "10"},     {"TextT1", "0"},        {"TextTop2", "3000"},
      {"TextLeft2", "6000"},     {"TextWidth2", "900"},   {"TextHeight2", "270"}, {"TextAddr2", "30"},
      {"TextT2", "1"},           {"CheckCaption1", "&Max gold"}, {"CheckTop1", "1200"}, {"CheckAddr1", "28"},
      {"CheckT1", "1"},          {"CheckV1", "999"},      {"CheckTop2", "1600"},  {"CheckAddr2", "29"},
      {"CheckT2", "0"},          {"CheckV2", "1"},
  };
  for (const auto& [k, v] : keys) text(k, v);
  return buildEditorDescription(bag);
}

// Builds a slot by hand for the cases that need a kind the description above doesn't have. An
// empty minimum or maximum means no bound on that side: u8 with only “5” reads “at least 5”, f32
// with only “1.5” reads “at most 1.5”, and u16 with both “1” and “99” reads “from 1 to 99”.
FieldSlot kindField(const char16_t* kind, const char16_t* minimum = u"", const char16_t* maximum = u"") {
  FieldSlot f;
  f.present = true;
  f.kind = kind;
  f.minimum = minimum;
  f.maximum = maximum;
  return f;
}

// The wording of a system error differs between C libraries, so the English expectations ask
// strerror for it instead of spelling it out. The Chinese ones spell out the known codes, and take
// this text just for 0xFFFF, where the Chinese message falls back to the system's words. The
// result is a string of its own, so a later strerror call, which may reuse the library's buffer,
// cannot change it.
std::u16string strerrorText(int code) { return fromUtf8(std::strerror(code)); }

// The language for one test, English again afterwards.
struct InLanguage {
  // The language is one setting shared by the whole process, which the message functions consult
  // when they build a text. A message must therefore be made while this object is alive.
  explicit InLanguage(Language l) { setMessageLanguage(l); }
  // Goes back to English whatever was set before, so these objects are not meant to be nested. As
  // a destructor it also runs when an ASSERT leaves the test early, which keeps Chinese from
  // leaking into the next test.
  ~InLanguage() { setMessageLanguage(Language::English); }
};

const NativePath kPath = NativePath::fromUtf8("saves/game.sav");

// Runs one table twice, once for each language, and compares whole texts, so a changed comma or a
// swapped part fails. A new message needs one row with both texts; a changed wording must be
// changed in its row too.
TEST(TranslatedMessages, EachMessageInEnglishAndInChinese) {
  // Built once, before either language is set, and captured by reference by the rows that need it.
  // It must stay alive until the loops at the end have run the last row.
  const EditorDescription d = description();
  struct Case {
    // Printed when the comparison fails, to tell which row it was.
    const char* what;
    // A function and not a finished string, because the text depends on the language at the moment
    // it is built. Called in the table itself, the message would come out in the same language for
    // both passes. The same holds for arguments such as canHoldText(...), which is why they are
    // computed inside the lambdas.
    std::function<std::u16string()> make;
    // Rows are filled by position, so the English text must come before the Chinese one.
    std::u16string english, chinese;
  };
  // Fourteen names, more than a message lists in full: the first twelve are shown and the rest
  // counted, 14 - 12 = 2, giving “v12 and 2 more”. Fewer than thirteen names would leave the
  // shortened form untested.
  std::vector<std::u16string> many;
  for (int i = 1; i <= 14; ++i) many.push_back(u"v" + integerToText(i));
  // Positions handed to the slot messages count from 1 while the texts count from 0, so 0x11
  // prints as offset 10 and, in the last row, 0x31 as offset 30. For the large backup, 3 shifted
  // by 30 is 3221225472 bytes, exactly 3.0 GiB; it is shifted as a 64-bit number because that
  // doesn't fit in a 32-bit int. Rows with kFileInUse also expect a closing paragraph of advice,
  // except where a text states the cause alone.
  const Case cases[] = {
      {"one value unstorable, others to save",
       [&] {
         // The final true says that other values can still be saved, so the text ends in a
         // question instead of a plain statement. The position 0x11 is offset 10 counted from 1.
         return unstorableQuestion(d, kPath, {{SlotKind::Field, 1, u"300", Refusal::OutOfRange, canHoldText(d.fields[1]), 0x11}},
                                   true).text;
       },
       u"One value cannot be saved into saves/game.sav:\n\n\u2022 \u201CGold\u201D (offset 10): \u201C300\u201D is outside "
       u"the range, a whole number from 0 to 255.\n\nSave the other values and leave these unchanged in the file, or "
       u"cancel the save?",
       u"有 1 个值无法保存到 saves/game.sav：\n\n\u2022 “Gold”（偏移 10）：“300”超出范围，应为介于 0 到 255 之间的整数。"
       u"\n\n要保存其他值、让文件中的这些值保持不变，还是取消保存？"},
      {"several unstorable, nothing else to save",
       [&] {
         // One entry for each of five refusals, and the bullets must follow the order given here.
         // Where the position is std::nullopt there is no offset to show, so the address is quoted
         // as it was typed: field 2 appears once as offset 30 and once as address “30”. The range
         // passed along is printed for Empty, NotANumber and DoesNotFit, but not for PastTheEnd or
         // NoPlace. The final false replaces the question with the note that nothing else can be
         // saved.
         return unstorableQuestion(
                    d, kPath,
                    {{SlotKind::Field, 2, u" ", Refusal::Empty, canHoldText(d.fields[2]), 0x31},
                     {SlotKind::Field, 2, u"x", Refusal::NotANumber, canHoldText(d.fields[2]), std::nullopt},
                     {SlotKind::Toggle, 1, u"999", Refusal::PastTheEnd, rangeText(FieldWidth::Word), 0x29},
                     {SlotKind::Field, 1, u"1", Refusal::NoPlace, canHoldText(d.fields[1]), std::nullopt},
                     {SlotKind::Checksum, 1, u"7", Refusal::DoesNotFit, canHoldText(kindField(u"u16", u"1", u"99")), 0x41}},
                    false)
             .text;
       },
       u"5 values cannot be saved into saves/game.sav:\n"
       u"\n\u2022 the field at offset 30: is empty; it needs a whole number from -32768 to 32767."
       u"\n\u2022 the field at address \u201C30\u201D: \u201Cx\u201D is not a whole number from -32768 to 32767."
       u"\n\u2022 the tick box \u201CMax gold\u201D (offset 28): \u201C999\u201D would lie past the end of the file."
       u"\n\u2022 \u201CGold\u201D (address \u201C10\u201D): \u201C1\u201D has no valid place in the file (its address is "
       u"not a hexadecimal offset)."
       u"\n\u2022 the checksum at offset 40: \u201C7\u201D cannot be stored; the field holds a whole number that fits in "
       u"2 bytes, from 1 to 99."
       u"\n\nThere is nothing else to save, so the file stays unchanged.",
       u"有 5 个值无法保存到 saves/game.sav：\n"
       u"\n\u2022 偏移 30 处的字段：为空；需要介于 -32768 到 32767 之间的整数。"
       u"\n\u2022 地址 “30” 处的字段：“x”不是介于 -32768 到 32767 之间的整数。"
       u"\n\u2022 复选框“Max gold”（偏移 28）：“999”会超出文件末尾。"
       u"\n\u2022 “Gold”（地址 “10”）：“1”在文件中没有有效的位置（其地址不是十六进制偏移量）。"
       u"\n\u2022 偏移 40 处的校验和：“7”无法存储；该字段可存放：能存入 2 字节的整数，范围为 1 到 99。"
       u"\n\n没有其他可保存的内容，因此文件保持不变。"},
      {"what a kind can hold",
       [] {
         // Several short texts are joined with bars into one string, so that a single row covers
         // them all. It starts empty on each call, since the row runs once per language.
         std::u16string out;
         // Covers a lower bound alone, an upper bound alone, no bound, and an unknown kind. A
         // hex16 value has 16 bits at 4 bits a digit, hence “at most 4 digits”. The unknown kind
         // must say why it holds nothing.
         for (const FieldSlot& f : {kindField(u"u8", u"5"), kindField(u"f32", u"", u"1.5"), kindField(u"hex16"),
                                    kindField(u"bogus")})
           out += canHoldText(f) + u" | ";
         // Sets no kind, just a width type of 7. The expected text is the bare “nothing”, without
         // the reason that the unknown kind above gets.
         FieldSlot none;
         none.present = true;
         none.widthType = u"7";
         // Builds its own description because this lambda captures nothing. Tick box 2 has no
         // caption, so it is named by its place: 0x2A counted from 1 is offset 29.
         return out + canHoldText(none) + u" | " + slotName(description(), SlotKind::Toggle, 2, 0x2A);
       },
       u"a whole number that fits in 1 byte, at least 5 | a number, at most 1.5 | a hexadecimal number of at most 4 "
       u"digits | nothing (its kind is unusable) | nothing | the tick box at offset 29",
       u"能存入 1 字节的整数，不小于 5 | 数字，不大于 1.5 | 最多 4 位的十六进制数 | 无（其类型不可用） | 无 | "
       u"偏移 29 处的复选框"},
      {"the mark of an unstorable field", [&] { return valueMark(u"300", d.fields[1]).tip; },
       u"This field can hold a whole number from 0 to 255; this text cannot be saved.",
       u"此字段可存放：介于 0 到 255 之间的整数；此文本无法保存。"},
      {"the open for writing fails, own reason",
       [] { return openFailureText(kPath, {OpenFailure::Missing, ENOENT}); },
       u"saves/game.sav cannot be opened for writing: it no longer exists (it was deleted, moved or renamed). "
       u"Nothing was saved.",
       u"无法打开 saves/game.sav 进行写入：该文件已不存在（已被删除、移动或重命名）。未保存任何内容。"},
      {"the open for writing fails, the system's reason",
       [] { return openFailureText(kPath, {OpenFailure::Other, EIO}); },
       u"saves/game.sav cannot be opened for writing: " + strerrorText(EIO) + u". Nothing was saved.",
       u"无法打开 saves/game.sav 进行写入：输入/输出错误。未保存任何内容。"},
      {"the open for writing fails, another program holds the file",
       [] { return openFailureText(kPath, {OpenFailure::InUse, nativefile::kFileInUse}); },
       u"saves/game.sav cannot be opened for writing: another program has the file open, perhaps the game. "
       u"Nothing was saved.\n\nClose that program, then save again.",
       u"无法打开 saves/game.sav 进行写入：另一个程序正打开着该文件，可能是游戏。未保存任何内容。"
       u"\n\n请关闭该程序，然后再次保存。"},
      {"not opened: missing", [] { return notOpenedText({OpenFailure::Missing, ENOENT}); },
       u"No file of this name exists.", u"不存在这个名称的文件。"},
      {"not opened: a folder", [] { return notOpenedText({OpenFailure::NotRegular, EISDIR}); },
       u"This is a folder, not a save file.", u"这是一个文件夹，不是存档文件。"},
      {"not opened: a pipe or a device", [] { return notOpenedText({OpenFailure::NotRegular, 0}); },
       u"This is not a regular file: a pipe or a device cannot be a save file.",
       u"这不是普通文件：管道或设备不能作为存档文件。"},
      {"not opened: no permission", [] { return notOpenedText({OpenFailure::Permission, EACCES}); },
       u"This file cannot be read: permission denied.", u"无法读取此文件：权限不够。"},
      {"not opened: the system's reason", [] { return notOpenedText({OpenFailure::Other, EIO}); },
       u"This file cannot be read: " + strerrorText(EIO) + u".", u"无法读取此文件：输入/输出错误。"},
      {"checksums the file is too short for",
       [&] {
         // Here the places count from 0, unlike those of the slots: 0x1FC prints as 1FC. The
         // file's 300 bytes are 0x12C, so that place lies past the end. The second checksum itself
         // fits at 0x10, but its range ends at 0x200, which is not part of it, so the last byte it
         // covers prints as 1FF.
         return checksumsOutsideText(d, kPath,
                                     {{1, {ChecksumKind::Crc32, 0, 0x100, 0x1FC}, ChecksumOverrun::Place},
                                      {3, {ChecksumKind::Sum8, 0x20, 0x200, 0x10}, ChecksumOverrun::Range}},
                                     300);
       },
       u"Nothing was saved to saves/game.sav: the checksum at offset 1FC lies beyond the end of this 300-byte file; "
       u"the checksum at offset 10 covers bytes up to offset 1FF, beyond the end of this 300-byte file.",
       u"未向 saves/game.sav 保存任何内容：偏移 1FC 处的校验和超出了此文件的末尾（文件共 300 字节）；"
       u"偏移 10 处的校验和覆盖的字节直到偏移 1FF，超出了此文件的末尾（文件共 300 字节）。"},
      {"replaced on disk, the opened file moved",
       [] { return changedQuestion(kPath, DiskChange::Replaced, NativePath::fromUtf8("saves/old.sav")).text; },
       u"saves/game.sav is no longer the file you opened: another file has taken its name since.\n\nReload opens the "
       u"file now at this name; your values there are replaced by its own. Save anyway writes your values into the "
       u"file you opened, which is now saves/old.sav, and leaves the new file alone.",
       u"saves/game.sav 已不是您打开的那个文件：此后另一个文件占用了这个名称。\n\n“重新载入”会打开现在使用这个名称的"
       u"文件，这里的值将被该文件中的值替换。“仍然保存”会把您的值写入您当初打开的文件（它现在是 saves/old.sav），"
       u"不会改动新文件。"},
      {"replaced on disk, the opened file gone",
       [] { return changedQuestion(kPath, DiskChange::ReplacedGone, std::nullopt).text; },
       u"saves/game.sav is no longer the file you opened: another file has taken its name, and the file you opened no "
       u"longer exists.\n\nReload opens the file now at this name, or cancel the save.",
       u"saves/game.sav 已不是您打开的那个文件：另一个文件占用了这个名称，而您打开的文件已不存在。\n\n"
       u"可以“重新载入”现在使用这个名称的文件，或者取消保存。"},
      {"never read", [] { return changedQuestion(kPath, DiskChange::NeverRead, std::nullopt).text; },
       u"saves/game.sav could not be read when it was opened, so its values were never shown here.\n\nReload it now, "
       u"save anyway, or cancel the save?",
       u"打开 saves/game.sav 时未能读取它，因此这里从未显示过它的值。\n\n要现在重新载入、仍然保存，还是取消保存？"},
      {"changed on disk", [] { return changedQuestion(kPath, DiskChange::Changed, std::nullopt).text; },
       u"saves/game.sav has been changed on disk since you opened it, probably by another program. Saving now writes "
       u"your values over those changes.\n\nReload the file (your unsaved values are replaced), save anyway, or cancel "
       u"the save?",
       u"自您打开 saves/game.sav 以来，它在磁盘上已被更改，可能是其他程序所为。现在保存会用您的值覆盖这些更改。\n\n"
       u"要重新载入文件（您未保存的值将被替换）、仍然保存，还是取消保存？"},
      {"a large backup", [] { return largeBackupQuestion(kPath, std::int64_t{3} << 30).text; },
       u"saves/game.sav is 3.0 GiB. Before the first save a backup copy is made as saves/game.sav.bak, which needs as "
       u"much free space and may take a while.\n\nBack it up and save, save without a backup, or cancel the save?",
       u"saves/game.sav 的大小为 3.0 GiB。首次保存前会创建备份副本 saves/game.sav.bak，这需要同样多的可用空间，"
       u"并且可能需要一些时间。\n\n要备份后保存、不备份直接保存，还是取消保存？"},
      {"the backup fails", [] { return backupFailureText(kPath, ENOSPC); },
       u"The backup copy saves/game.sav.bak could not be made (" + strerrorText(ENOSPC) +
           u"), so nothing was saved to saves/game.sav.",
       u"无法创建备份副本 saves/game.sav.bak（设备上没有剩余空间），因此未向 saves/game.sav 保存任何内容。"},
      {"the backup fails, another program holds a file",
       [] { return backupFailureText(kPath, nativefile::kFileInUse); },
       u"The backup copy saves/game.sav.bak could not be made (another program has the file open, perhaps the "
       u"game), so nothing was saved to saves/game.sav.\n\nClose that program, then save again.",
       u"无法创建备份副本 saves/game.sav.bak（另一个程序正打开着该文件，可能是游戏），因此未向 saves/game.sav "
       u"保存任何内容。\n\n请关闭该程序，然后再次保存。"},
      {"no room reserved", [] { return incompleteText(kPath, WriteStage::Reserve, ENOSPC, {}, {}); },
       u"Nothing was saved to saves/game.sav: the file system cannot hold the values (" + strerrorText(ENOSPC) +
           u"). No value was written.",
       u"未向 saves/game.sav 保存任何内容：文件系统无法容纳这些值（设备上没有剩余空间）。没有写入任何值。"},
      {"not flushed", [] { return incompleteText(kPath, WriteStage::Flush, EIO, {u"a"}, {}); },
       u"The save of saves/game.sav may be incomplete: the values were written but could not be flushed to the disk (" +
           strerrorText(EIO) + u").",
       u"saves/game.sav 的保存可能不完整：值已写入，但未能刷新到磁盘（输入/输出错误）。"},
      {"a write fails part way", [&] { return incompleteText(kPath, WriteStage::Write, EFBIG, {u"a", u"b", u"c"}, many); },
       u"The save of saves/game.sav is incomplete: writing failed (" + strerrorText(EFBIG) +
           u").\n\nWritten: a, b and c.\n\nNot written: v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12 and 2 more.",
       u"saves/game.sav 的保存不完整：写入失败（文件过大）。\n\n已写入：a、b和c。\n\n"
       u"未写入：v1、v2、v3、v4、v5、v6、v7、v8、v9、v10、v11、v12，以及另外 2 个。"},
      {"a write fails before any value", [] { return incompleteText(kPath, WriteStage::Write, 0xFFFF, {}, {u"a"}); },
       u"The save of saves/game.sav is incomplete: writing failed (" + strerrorText(0xFFFF) +
           u").\n\nNo value was written.\n\nNot written: a.",
       u"saves/game.sav 的保存不完整：写入失败（" + strerrorText(0xFFFF) + u"）。\n\n没有写入任何值。\n\n未写入：a。"},
      {"a write fails, another program holds the file",
       [] { return incompleteText(kPath, WriteStage::Write, nativefile::kFileInUse, {u"a"}, {u"b"}); },
       u"The save of saves/game.sav is incomplete: writing failed (another program has the file open, perhaps the "
       u"game).\n\nWritten: a.\n\nNot written: b.\n\nClose that program, then save again.",
       u"saves/game.sav 的保存不完整：写入失败（另一个程序正打开着该文件，可能是游戏）。\n\n已写入：a。\n\n"
       u"未写入：b。\n\n请关闭该程序，然后再次保存。"},
      {"a write fails, the file shortened meanwhile",
       [] { return incompleteText(kPath, WriteStage::Write, nativefile::kPastTheEnd, {}, {u"a"}); },
       u"The save of saves/game.sav is incomplete: writing failed (the file has become shorter since the save "
       u"began).\n\nNo value was written.\n\nNot written: a.",
       u"saves/game.sav 的保存不完整：写入失败（文件自保存开始后已变短）。\n\n没有写入任何值。\n\n未写入：a。"},
      {"a cut save found", [] { return journalQuestion(kPath).text; },
       u"A save of saves/game.sav was cut short: the editor or the computer stopped while it wrote, so the file may "
       u"hold some of the new values beside old ones.\n\nFinish that save (write its new values), put the old values "
       u"back, or leave the file as it is?",
       u"saves/game.sav 的一次保存被中断：编辑器或计算机在写入时停止了，文件中可能新旧值混杂。\n\n"
       u"要完成那次保存（写入其新值）、恢复旧值，还是让文件保持现状？"},
      {"a cut save not finished", [] { return journalApplyFailureText(kPath, Answer::FinishSave, EACCES); },
       u"The interrupted save of saves/game.sav could not be finished (" + strerrorText(EACCES) +
           u"). The file is left as it is; you are asked again the next time it is opened or saved.",
       u"无法完成 saves/game.sav 被中断的保存（权限不够）。文件保持现状；下次打开或保存它时会再次询问。"},
      {"a cut save not undone", [] { return journalApplyFailureText(kPath, Answer::RestoreOld, EIO); },
       u"The old values of saves/game.sav could not be put back (" + strerrorText(EIO) +
           u"). The file is left as it is; you are asked again the next time it is opened or saved.",
       u"无法恢复 saves/game.sav 的旧值（输入/输出错误）。文件保持现状；下次打开或保存它时会再次询问。"},
      {"no journal", [] { return journalFailureText(kPath, ENOSPC); },
       u"Nothing was saved to saves/game.sav: the save's journal saves/game.sav.journal could not be written (" +
           strerrorText(ENOSPC) + u"). No value was written.",
       u"未向 saves/game.sav 保存任何内容：无法写入保存日志 saves/game.sav.journal（设备上没有剩余空间）。没有写入任何值。"},
      {"a write failed, put back", [] { return rolledBackText(kPath, EFBIG, true); },
       u"Nothing was saved to saves/game.sav: writing failed (" + strerrorText(EFBIG) +
           u"). The values written before the failure were put back, so the file is as it was.",
       u"未向 saves/game.sav 保存任何内容：写入失败（文件过大）。失败前写入的值已恢复，文件保持原样。"},
      {"a write failed first", [] { return rolledBackText(kPath, nativefile::kPastTheEnd, false); },
       u"Nothing was saved to saves/game.sav: writing failed (the file has become shorter since the save began). "
       u"No value was written.",
       u"未向 saves/game.sav 保存任何内容：写入失败（文件自保存开始后已变短）。没有写入任何值。"},
      {"a write failed, not put back", [] { return notPutBackText(kPath, EIO, ENOSPC); },
       u"The save of saves/game.sav is incomplete: writing failed (" + strerrorText(EIO) +
           u"), and the values already written could not be put back (" + strerrorText(ENOSPC) +
           u"). Open the file again to finish the save or put its old values back.",
       u"saves/game.sav 的保存不完整：写入失败（输入/输出错误），且已写入的值未能恢复（设备上没有剩余空间）。"
       u"请重新打开该文件，以完成保存或恢复旧值。"},
      {"no text in its code page", [] { return notReadableTip(true, u"x"); },
       u"These bytes are no text in this field's code page; they are shown as read and stay as they are in the file "
       u"unless you type a new value.",
       u"这些字节不是此字段代码页中的文本；按读取的样子显示，除非您输入新值，否则它们在文件中保持不变。"},
      {"no value of its kind", [] { return notReadableTip(false, u"a whole number from 0 to 50"); },
       u"The file holds a value this field cannot hold (it can hold a whole number from 0 to 50); it is shown as read "
       u"and stays as it is in the file unless you type a new value.",
       u"文件中的值超出此字段可存放的范围（可存放：a whole number from 0 to 50）；按读取的样子显示，除非您输入新值，否则它在文件中保持不变。"},
      {"saved one", [] { return savedText(kPath, 1, 0, false); }, u"Saved 1 value to game.sav.",
       u"已将 1 个值保存到 game.sav。"},
      {"saved several, some left, backed up", [] { return savedText(kPath, 3, 2, true); },
       u"Saved 3 values to game.sav (2 left unchanged); backup in game.sav.bak.",
       u"已将 3 个值保存到 game.sav（2 个保持不变）；备份位于 game.sav.bak。"},
      {"unread: no file", [] { return unreadTip(ReadFailure::NoFile, std::nullopt, 0); },
       u"Nothing was read: the save file could not be read.", u"未读取任何内容：无法读取存档文件。"},
      {"unread: no place", [] { return unreadTip(ReadFailure::NoPlace, std::nullopt, 0); },
       u"Nothing was read: this field's address (or the record stride) gives no place in the file.",
       u"未读取任何内容：此字段的地址（或记录步长）在文件中没有对应的位置。"},
      {"unread: past the end", [] { return unreadTip(ReadFailure::PastTheEnd, 0x31, 34); },
       u"Nothing was read: offset 30 lies past the end of the file (34 bytes).",
       u"未读取任何内容：偏移 30 超出了文件末尾（文件共 34 字节）。"},
  };
  // The language is the outer loop, so it is switched once per pass and not once per row.
  for (const Language language : {Language::English, Language::Chinese}) {
    // Must be declared before the rows run and live through them; at the end of each pass it puts
    // English back.
    const InLanguage in(language);
    for (const Case& c : cases) {
      // Anything but English is compared with the Chinese column, so a third language in the list
      // above would need a column and a choice of its own.
      const std::u16string& expected = language == Language::English ? c.english : c.chinese;
      // This is where the message is really built, under the language of this pass. Both sides
      // become UTF-8 so that a failure prints as readable text. EXPECT lets the remaining rows
      // run, so one run shows every wrong message.
      EXPECT_EQ(toUtf8(c.make()), toUtf8(expected)) << c.what;
    }
  }
}

// Checks the refusal against a real file on disk, since the reasons quote its length and its
// bytes. Each row describes save files that this one cannot match, so a reason is expected every
// time.
TEST(TranslatedMessages, ARefusedFileIsToldWhyInEitherLanguage) {
  test::TempDir dir;
  const auto file = dir / "other.sav";
  // All 40 bytes are 0x41, so the content found is 41 41 wherever a two-byte mark fits. The mark
  // 5341 then differs in its first byte alone, which shows that the comparison covers more than
  // the last one.
  test::writeFile(file, std::vector<std::uint8_t>(40, 0x41));
  struct Case {
    // Filled by position: the mark as hex digits, its offset, the least size, the exact size. An
    // empty string leaves that check out. The offset is hexadecimal, the two sizes are decimal.
    FileIdentity identity;
    std::u16string english, chinese;
  };
  // The row with offset 27 tests the edge: 0x27 is 39, the last byte of a 40-byte file, so a
  // two-byte mark there would need 41 bytes and the file is too short by one. With offset 2 the
  // mark fits and its bytes are compared instead. The mark 534 has three digits and so no whole
  // number of bytes; the reason in the brackets stays English in the Chinese text as well.
  const Case cases[] = {
      {{u"", u"", u"", u"64"},
       u"This is not a save file for this editor: it is 40 bytes long, and its save files are 64 bytes.",
       u"这不是此编辑器的存档文件：它的长度为 40 字节，而此编辑器的存档文件为 64 字节。"},
      {{u"", u"", u"48", u""},
       u"This is not a save file for this editor: it is 40 bytes long, and its save files are at least 48 bytes.",
       u"这不是此编辑器的存档文件：它的长度为 40 字节，而此编辑器的存档文件至少为 48 字节。"},
      {{u"5341", u"2", u"", u""},
       u"This is not a save file for this editor: at offset 0x2 it holds 41 41 where its save files hold 53 41.",
       u"这不是此编辑器的存档文件：偏移 0x2 处的内容为 41 41，而此编辑器的存档文件在此处为 53 41。"},
      {{u"5341", u"27", u"", u""},
       u"This is not a save file for this editor: it is too short to hold the mark 53 41 at offset 0x27.",
       u"这不是此编辑器的存档文件：它太短，容纳不下偏移 0x27 处的标记 53 41。"},
      {{u"534", u"", u"", u""},
       u"This editor's description of its save files is broken (FileMagic: \"534\" has an odd number of hex digits; "
       u"write two for each byte, as 0A for 10), so it opens no file.",
       u"此编辑器对其存档文件的描述有误（FileMagic: \"534\" has an odd number of hex digits; write two for each byte, "
       u"as 0A for 10），因此不会打开任何文件。"},
  };
  for (const Language language : {Language::English, Language::Chinese}) {
    const InLanguage in(language);
    for (const Case& c : cases) {
      // A new object for each row, so nothing read or remembered for one identity can affect the
      // next.
      SaveFileAccess access;
      // The check below reads from the open file, so there is no point in going on if it cannot be
      // opened; ASSERT ends the whole test here.
      ASSERT_TRUE(access.open(test::nativeOf(file)));
      const auto why = fileIdentityMismatch(c.identity, access);
      // An empty result means that the file matches, and the next line dereferences it, so this
      // has to stop the test and not just record a failure. The rows have no label, so the English
      // text tells which one it was.
      ASSERT_TRUE(why.has_value()) << toUtf8(c.english);
      EXPECT_EQ(toUtf8(*why), toUtf8(language == Language::English ? c.english : c.chinese));
    }
  }
}

}  // namespace
}  // namespace savepane
