/*
 * Turns the outcomes of opening, checking, backing up and writing a save file into the text the
 * user reads, in English or Chinese. Each Message pairs the two languages, and localized() picks
 * one and fills its {n} places from the argument list, so a builder's arguments must keep the
 * order its message expects. Small helpers make the inserted parts (name lists, refusal reasons,
 * sizes, error phrases), and the public builders join them into whole messages. Those returning a
 * Question also give the answers to offer, which have to agree with the choices named in the text.
 */
#include "editor/SaveMessages.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "editor/Backup.h"
#include "editor/EditorDescription.h"
#include "editor/SaveJournal.h"
#include "runtime/core/Convert.h"
#include "runtime/core/Messages.h"
#include "runtime/core/NativeFile.h"

namespace savepane {
namespace {

std::u16string inQuotes(std::u16string_view s) { return u"\u201C" + std::u16string(s) + u"\u201D"; }

std::u16string count(std::size_t n) { return integerToText(static_cast<std::int64_t>(n)); }

// Lists name a few slots and count the rest, so a message stays readable.
constexpr std::size_t kNamesListed = 12;

constexpr Message kListComma{u", ", u"、"};
constexpr Message kListAnd{u" and ", u"和"};
constexpr Message kListMore{u"{0} and {1} more", u"{0}，以及另外 {1} 个"};

// Joins names for a sentence. Up to 13 names are all shown; from 14 on, 12 are shown and the rest
// counted, so 14 names end in "and 2 more" and "1 more" cannot occur. An empty list gives an empty
// string.
std::u16string nameList(const std::vector<std::u16string>& names) {
  std::u16string out;
  const std::size_t shown = names.size() > kNamesListed + 1 ? kNamesListed : names.size();
  for (std::size_t i = 0; i < shown; ++i) {
    // "and" goes before the last name only when the list is complete: three names read "a, b and
    // c". A shortened list keeps its commas, because kListMore brings its own "and".
    if (i) out += localized(i + 1 == shown && shown == names.size() ? kListAnd : kListComma);
    out += names[i];
  }
  if (shown < names.size()) return localized(kListMore, {out, count(names.size() - shown)});
  return out;
}

// The refusal phrases are fragments without a full stop. They follow the slot's name and a colon
// in kUnstorableLine, which adds the stop.
constexpr Message kEmpty{u"is empty; it needs {0}", u"为空；需要{0}"};
constexpr Message kNotANumber{u"{0} is not {1}", u"{0}不是{1}"};
constexpr Message kOutOfRange{u"{0} is outside the range, {1}", u"{0}超出范围，应为{1}"};
constexpr Message kNoPlace{u"{0} has no valid place in the file (its address is not a hexadecimal offset)",
                           u"{0}在文件中没有有效的位置（其地址不是十六进制偏移量）"};
constexpr Message kPastTheEnd{u"{0} would lie past the end of the file", u"{0}会超出文件末尾"};
constexpr Message kDoesNotFit{u"{0} cannot be stored; the field holds {1}", u"{0}无法存储；该字段可存放：{1}"};

// Picks the fragment for one refused slot. `canHold` goes in where the reason depends on what the
// field accepts; Empty leaves out the typed text, since there is nothing to quote. None gives an
// empty string.
std::u16string refusalText(const RefusedSlot& r) {
  const std::u16string text = inQuotes(r.text);
  switch (r.refusal) {
    case Refusal::Empty: return localized(kEmpty, {r.canHold});
    case Refusal::NotANumber: return localized(kNotANumber, {text, r.canHold});
    case Refusal::OutOfRange: return localized(kOutOfRange, {text, r.canHold});
    case Refusal::NoPlace: return localized(kNoPlace, {text});
    case Refusal::PastTheEnd: return localized(kPastTheEnd, {text});
    case Refusal::DoesNotFit: return localized(kDoesNotFit, {text, r.canHold});
    case Refusal::None: break;
  }
  return {};
}

std::u16string sizeText(std::int64_t bytes) {
  char buf[32];
  // From 1 GiB up the size has one decimal, below that it is in whole MiB: 1,610,612,736 bytes
  // read "1.5 GiB", 300 * 1,048,576 bytes read "300 MiB". Sizes under half a MiB round to "0 MiB".
  if (bytes >= (std::int64_t{1} << 30))
    std::snprintf(buf, sizeof buf, "%.1f GiB", static_cast<double>(bytes) / (1 << 30));
  else
    std::snprintf(buf, sizeof buf, "%.0f MiB", static_cast<double>(bytes) / (1 << 20));
  return fromUtf8(buf);
}

// The system's phrases for the errors a save meets, in Chinese; the C
// library speaks only English on most systems this runs on.
const char16_t* chineseErrorText(int code) {
  switch (code) {
    case ENOSPC: return u"设备上没有剩余空间";
#ifdef EDQUOT
    // EDQUOT and ETXTBSY are macros a platform may lack; without the guards the switch would not
    // compile there.
    case EDQUOT: return u"超出磁盘配额";
#endif
    case EFBIG: return u"文件过大";
    case EIO: return u"输入/输出错误";
    case EACCES: return u"权限不够";
    case EPERM: return u"不允许的操作";
    case EROFS: return u"只读文件系统";
    case ENOENT: return u"没有那个文件或目录";
    case EISDIR: return u"是一个目录";
    case EBADF: return u"错误的文件描述符";
    case EBUSY: return u"设备或资源忙";
#ifdef ETXTBSY
    case ETXTBSY: return u"文本文件忙";
#endif
    case EMFILE: return u"打开的文件过多";
    case ENFILE: return u"系统中打开的文件过多";
    case ENOMEM: return u"无法分配内存";
    case EINVAL: return u"无效的参数";
    case EAGAIN: return u"资源暂时不可用";
    // nullptr tells errorText() to fall back to strerror(), so a code not listed here shows the C
    // library's wording inside a Chinese message.
    default: return nullptr;
  }
}

// Failures of our own that no errno value names.
constexpr Message kInUse{u"another program has the file open, perhaps the game",
                         u"另一个程序正打开着该文件，可能是游戏"};
constexpr Message kValuePastTheEnd{u"the file has become shorter since the save began", u"文件自保存开始后已变短"};
// What to do about the file held open: nothing here can get past it.
constexpr Message kCloseItFirst{u"\n\nClose that program, then save again.", u"\n\n请关闭该程序，然后再次保存。"};

// The advice a failure's code calls for after its message; none but for a
// file another program holds.
std::u16string_view adviceFor(int code) {
  // A code of 0 gives no advice, which openFailureText() relies on. The result is a view, so
  // callers that join it with + make a string of it first, while += takes it as it is.
  return code == nativefile::kFileInUse ? localized(kCloseItFirst) : std::u16string_view();
}

// The singular form carries no count, so the file is {0} here but {1} in kUnstorable;
// unstorableQuestion() passes a different argument list to each.
constexpr Message kOneUnstorable{u"One value cannot be saved into {0}:\n", u"有 1 个值无法保存到 {0}：\n"};
constexpr Message kUnstorable{u"{0} values cannot be saved into {1}:\n", u"有 {0} 个值无法保存到 {1}：\n"};
// The line break stands at the front. Together with the one ending the heading it leaves a blank
// line before the first bullet, while later bullets follow directly.
constexpr Message kUnstorableLine{u"\n\u2022 {0}: {1}.", u"\n\u2022 {0}：{1}。"};
constexpr Message kSaveOthersOrCancel{
    u"\n\nSave the other values and leave these unchanged in the file, or cancel the save?",
    u"\n\n要保存其他值、让文件中的这些值保持不变，还是取消保存？"};
constexpr Message kNothingElse{u"\n\nThere is nothing else to save, so the file stays unchanged.",
                               u"\n\n没有其他可保存的内容，因此文件保持不变。"};

constexpr Message kOpenFailure{u"{0} cannot be opened for writing: {1}. Nothing was saved.",
                               u"无法打开 {0} 进行写入：{1}。未保存任何内容。"};
// These reasons start in lower case and have no full stop because they fill {1} of kOpenFailure.
constexpr Message kMissing{u"it no longer exists (it was deleted, moved or renamed)",
                           u"该文件已不存在（已被删除、移动或重命名）"};
constexpr Message kPermission{u"you do not have permission to change it", u"您没有修改它的权限"};
constexpr Message kNotRegular{u"it is not a regular file", u"它不是普通文件"};
constexpr Message kReadOnly{u"it is on a read-only file system", u"它位于只读文件系统上"};

// Unlike the reasons above, these are whole sentences that notOpenedText() returns on their own.
// They don't name the file, since the window does.
constexpr Message kNoSuchFile{u"No file of this name exists.", u"不存在这个名称的文件。"};
constexpr Message kIsAFolder{u"This is a folder, not a save file.", u"这是一个文件夹，不是存档文件。"};
constexpr Message kNoRegularFile{u"This is not a regular file: a pipe or a device cannot be a save file.",
                                 u"这不是普通文件：管道或设备不能作为存档文件。"};
constexpr Message kCannotBeRead{u"This file cannot be read: {0}.", u"无法读取此文件：{0}。"};
constexpr Message kPermissionDenied{u"permission denied", u"权限不够"};

// {1} is either empty or the kNowAt clause, so no space or comma may stand before it here.
constexpr Message kReplaced{
    u"{0} is no longer the file you opened: another file has taken its name since.\n\n"
    u"Reload opens the file now at this name; your values there are replaced by its own. "
    u"Save anyway writes your values into the file you opened{1}, and leaves the new file alone.",
    u"{0} 已不是您打开的那个文件：此后另一个文件占用了这个名称。\n\n"
    u"“重新载入”会打开现在使用这个名称的文件，这里的值将被该文件中的值替换。"
    u"“仍然保存”会把您的值写入您当初打开的文件{1}，不会改动新文件。"};
// Brings its own leading comma, or brackets in Chinese, so kReplaced reads correctly with or
// without it.
constexpr Message kNowAt{u", which is now {0}", u"（它现在是 {0}）"};
// Names only reloading and cancelling: the opened file is gone, so there is nothing left to save
// into.
constexpr Message kReplacedGone{
    u"{0} is no longer the file you opened: another file has taken its name, and the file you "
    u"opened no longer exists.\n\nReload opens the file now at this name, or cancel the save.",
    u"{0} 已不是您打开的那个文件：另一个文件占用了这个名称，而您打开的文件已不存在。\n\n"
    u"可以“重新载入”现在使用这个名称的文件，或者取消保存。"};
constexpr Message kNeverRead{
    u"{0} could not be read when it was opened, so its values were never shown here.\n\n"
    u"Reload it now, save anyway, or cancel the save?",
    u"打开 {0} 时未能读取它，因此这里从未显示过它的值。\n\n"
    u"要现在重新载入、仍然保存，还是取消保存？"};
constexpr Message kChanged{
    u"{0} has been changed on disk since you opened it, probably by another program. Saving now "
    u"writes your values over those changes.\n\nReload the file (your unsaved values are replaced), "
    u"save anyway, or cancel the save?",
    u"自您打开 {0} 以来，它在磁盘上已被更改，可能是其他程序所为。现在保存会用您的值覆盖这些更改。\n\n"
    u"要重新载入文件（您未保存的值将被替换）、仍然保存，还是取消保存？"};

constexpr Message kLargeBackup{
    u"{0} is {1}. Before the first save a backup copy is made as {2}, which needs as much free space and may "
    u"take a while.\n\nBack it up and save, save without a backup, or cancel the save?",
    u"{0} 的大小为 {1}。首次保存前会创建备份副本 {2}，这需要同样多的可用空间，并且可能需要一些时间。\n\n"
    u"要备份后保存、不备份直接保存，还是取消保存？"};
constexpr Message kBackupFailure{u"The backup copy {0} could not be made ({1}), so nothing was saved to {2}.",
                                 u"无法创建备份副本 {0}（{1}），因此未向 {2} 保存任何内容。"};

constexpr Message kReserveFailure{
    u"Nothing was saved to {0}: the file system cannot hold the values ({1}). No value was written.",
    u"未向 {0} 保存任何内容：文件系统无法容纳这些值（{1}）。没有写入任何值。"};
constexpr Message kFlushFailure{
    u"The save of {0} may be incomplete: the values were written but could not be flushed to the disk ({1}).",
    u"{0} 的保存可能不完整：值已写入，但未能刷新到磁盘（{1}）。"};
constexpr Message kWriteFailure{u"The save of {0} is incomplete: writing failed ({1}).",
                                u"{0} 的保存不完整：写入失败（{1}）。"};
// This and the next two are added as paragraphs of their own after kWriteFailure, hence the
// leading blank line.
constexpr Message kNoneWritten{u"\n\nNo value was written.", u"\n\n没有写入任何值。"};
constexpr Message kWritten{u"\n\nWritten: {0}.", u"\n\n已写入：{0}。"};
constexpr Message kNotWritten{u"\n\nNot written: {0}.", u"\n\n未写入：{0}。"};

constexpr Message kSumsOutside{u"Nothing was saved to {0}: {1}.", u"未向 {0} 保存任何内容：{1}。"};
constexpr Message kSumPlaceOutside{u"{0} lies beyond the end of this {1}-byte file",
                                   u"{0}超出了此文件的末尾（文件共 {1} 字节）"};
constexpr Message kSumRangeOutside{u"{0} covers bytes up to offset {1}, beyond the end of this {2}-byte file",
                                   u"{0}覆盖的字节直到偏移 {1}，超出了此文件的末尾（文件共 {2} 字节）"};
// Stands between checksum clauses, which have no full stop of their own; kSumsOutside ends the
// sentence.
constexpr Message kClauseSeparator{u"; ", u"；"};

// {2} and {3} are the optional parts: what was left unchanged, and the backup.
constexpr Message kSavedOne{u"Saved {0} value to {1}{2}{3}.", u"已将 {0} 个值保存到 {1}{2}{3}。"};
constexpr Message kSavedMany{u"Saved {0} values to {1}{2}{3}.", u"已将 {0} 个值保存到 {1}{2}{3}。"};
// This clause and kBackupIn carry their own leading space or punctuation, so an empty string can
// take their place in kSavedOne and kSavedMany.
constexpr Message kLeftUnchanged{u" ({0} left unchanged)", u"（{0} 个保持不变）"};
constexpr Message kBackupIn{u"; backup in {0}", u"；备份位于 {0}"};

constexpr Message kJournalFound{
    u"A save of {0} was cut short: the editor or the computer stopped while it wrote, so the file may hold "
    u"some of the new values beside old ones.\n\n"
    u"Finish that save (write its new values), put the old values back, or leave the file as it is?",
    u"{0} 的一次保存被中断：编辑器或计算机在写入时停止了，文件中可能新旧值混杂。\n\n"
    u"要完成那次保存（写入其新值）、恢复旧值，还是让文件保持现状？"};
constexpr Message kFinishFailure{
    u"The interrupted save of {0} could not be finished ({1}). The file is left as it is; you are asked again "
    u"the next time it is opened or saved.",
    u"无法完成 {0} 被中断的保存（{1}）。文件保持现状；下次打开或保存它时会再次询问。"};
constexpr Message kRestoreFailure{
    u"The old values of {0} could not be put back ({1}). The file is left as it is; you are asked again the "
    u"next time it is opened or saved.",
    u"无法恢复 {0} 的旧值（{1}）。文件保持现状；下次打开或保存它时会再次询问。"};
constexpr Message kJournalFailure{
    u"Nothing was saved to {0}: the save's journal {1} could not be written ({2}). No value was written.",
    u"未向 {0} 保存任何内容：无法写入保存日志 {1}（{2}）。没有写入任何值。"};
constexpr Message kRolledBack{
    u"Nothing was saved to {0}: writing failed ({1}). The values written before the failure were put back, "
    u"so the file is as it was.",
    u"未向 {0} 保存任何内容：写入失败（{1}）。失败前写入的值已恢复，文件保持原样。"};

// The counterpart of kRolledBack for a write that failed before any value was stored: it mentions
// no restoring, as there was nothing to put back. Both take the same arguments, so
// rolledBackText() can choose between them in place.
constexpr Message kNothingWrittenFailure{u"Nothing was saved to {0}: writing failed ({1}). No value was written.",
                                         u"未向 {0} 保存任何内容：写入失败（{1}）。没有写入任何值。"};
constexpr Message kNotPutBack{
    u"The save of {0} is incomplete: writing failed ({1}), and the values already written could not be put "
    u"back ({2}). Open the file again to finish the save or put its old values back.",
    u"{0} 的保存不完整：写入失败（{1}），且已写入的值未能恢复（{2}）。请重新打开该文件，以完成保存或恢复旧值。"};

constexpr Message kNotText{
    u"These bytes are no text in this field's code page; they are shown as read and stay as they are in the "
    u"file unless you type a new value.",
    u"这些字节不是此字段代码页中的文本；按读取的样子显示，除非您输入新值，否则它们在文件中保持不变。"};
constexpr Message kNotItsKind{
    u"The file holds a value this field cannot hold (it can hold {0}); it is shown as read and stays as it "
    u"is in the file unless you type a new value.",
    u"文件中的值超出此字段可存放的范围（可存放：{0}）；按读取的样子显示，除非您输入新值，否则它在文件中保持不变。"};

constexpr Message kNoFile{u"Nothing was read: the save file could not be read.",
                          u"未读取任何内容：无法读取存档文件。"};
constexpr Message kNoPlaceRead{
    u"Nothing was read: this field's address (or the record stride) gives no place in the file.",
    u"未读取任何内容：此字段的地址（或记录步长）在文件中没有对应的位置。"};
constexpr Message kPastTheEndRead{u"Nothing was read: offset {0} lies past the end of the file ({1} bytes).",
                                  u"未读取任何内容：偏移 {0} 超出了文件末尾（文件共 {1} 字节）。"};

}  // namespace

std::u16string fileText(const NativePath& path) { return path.text(); }

std::u16string fileNameText(const NativePath& path) {
  const std::u16string text = path.text();
#ifdef _WIN32
  // The colon counts as a separator too, so a drive-relative "C:slot.dat" gives "slot.dat". A path
  // that ends in a separator gives an empty name.
  const std::size_t cut = text.find_last_of(u"\\/:");
#else
  const std::size_t cut = text.rfind(u'/');
#endif
  return cut == std::u16string::npos ? text : text.substr(cut + 1);
}

std::u16string errorText(int code) {
  // kFileInUse and kPastTheEnd are the program's own codes, with no errno name, so they are
  // handled before the errno lookups; strerror() has no phrase for them.
  if (code == nativefile::kFileInUse) return std::u16string(localized(kInUse));
  if (code == nativefile::kPastTheEnd) return std::u16string(localized(kValuePastTheEnd));
  if (messageLanguage() == Language::Chinese)
    if (const char16_t* text = chineseErrorText(code)) return text;
  // The conversion gives the caller a string of its own, which matters because strerror() may
  // reuse its buffer on a later call.
  return fromUtf8(std::strerror(code));
}

// Builds a heading, one bullet for each refused slot and a closing paragraph. `othersToSave`
// decides the closing and the answers together: when nothing else can be saved, Cancel is the only
// answer. `refused` should not be empty, or the heading would speak of 0 values.
Question unstorableQuestion(const EditorDescription& d, const NativePath& path, const std::vector<RefusedSlot>& refused,
                            bool othersToSave) {
  const std::u16string file = fileText(path);
  std::u16string text = refused.size() == 1 ? localized(kOneUnstorable, {file})
                                            : localized(kUnstorable, {count(refused.size()), file});
  for (const RefusedSlot& r : refused)
    text += localized(kUnstorableLine, {slotName(d, r.kind, r.number, r.position), refusalText(r)});
  if (othersToSave) {
    text += localized(kSaveOthersOrCancel);
    return {text, {Answer::SaveOthers, Answer::Cancel}};
  }
  text += localized(kNothingElse);
  return {text, {Answer::Cancel}};
}

// Puts a reason into the kOpenFailure sentence. `result.code` is read only for Other; the other
// failures have fixed phrases. Call it only for a real failure, since None leaves the reason
// blank.
std::u16string openFailureText(const NativePath& path, const OpenResult& result) {
  std::u16string why;
  switch (result.failure) {
    case OpenFailure::Missing: why = localized(kMissing); break;
    case OpenFailure::Permission: why = localized(kPermission); break;
    case OpenFailure::NotRegular: why = localized(kNotRegular); break;
    case OpenFailure::ReadOnlyFileSystem: why = localized(kReadOnly); break;
    case OpenFailure::InUse: why = errorText(nativefile::kFileInUse); break;
    case OpenFailure::Other: why = errorText(result.code); break;
    case OpenFailure::None: break;
  }
  std::u16string text = localized(kOpenFailure, {fileText(path), why});
  // The advice follows the kind of failure, not `result.code`, so InUse gets it whatever the code
  // holds.
  text += adviceFor(result.failure == OpenFailure::InUse ? nativefile::kFileInUse : 0);
  return text;
}

// The reading counterpart of openFailureText(): it returns whole sentences, says nothing about
// saving and adds no advice to close the other program. None gives an empty string.
std::u16string notOpenedText(const OpenResult& result) {
  switch (result.failure) {
    case OpenFailure::Missing: return std::u16string(localized(kNoSuchFile));
    case OpenFailure::NotRegular:
      // NotRegular covers folders as well as pipes and devices; EISDIR in the code tells the
      // folder apart.
      return std::u16string(localized(result.code == EISDIR ? kIsAFolder : kNoRegularFile));
    case OpenFailure::Permission: return localized(kCannotBeRead, {localized(kPermissionDenied)});
    case OpenFailure::InUse: return localized(kCannotBeRead, {errorText(nativefile::kFileInUse)});
    case OpenFailure::ReadOnlyFileSystem:  // reading needs no writing
    case OpenFailure::Other: return localized(kCannotBeRead, {errorText(result.code)});
    case OpenFailure::None: break;
  }
  return {};
}

Question changedQuestion(const NativePath& path, DiskChange change, const std::optional<NativePath>& openedNowAt) {
  const std::u16string file = fileText(path);
  switch (change) {
    case DiskChange::Replaced:
      // Without a known current path the clause is dropped and the text says just "the file you
      // opened". With one it continues ", which is now" and that path.
      return {localized(kReplaced, {file, openedNowAt ? localized(kNowAt, {openedNowAt->text()}) : std::u16string()}),
              {Answer::Reload, Answer::SaveAnyway, Answer::Cancel}};
    case DiskChange::ReplacedGone:
      // SaveAnyway is left out because the opened file no longer exists.
      return {localized(kReplacedGone, {file}), {Answer::Reload, Answer::Cancel}};
    case DiskChange::NeverRead:
      return {localized(kNeverRead, {file}), {Answer::Reload, Answer::SaveAnyway, Answer::Cancel}};
    case DiskChange::Changed:
    // None shares the wording of Changed, so the function returns a usable question for each value
    // of `change`.
    case DiskChange::None:
      break;
  }
  return {localized(kChanged, {file}), {Answer::Reload, Answer::SaveAnyway, Answer::Cancel}};
}

// Does not judge whether the file is large: the caller decides when to ask, and any size is simply
// shown.
Question largeBackupQuestion(const NativePath& path, std::int64_t size) {
  return {localized(kLargeBackup, {fileText(path), sizeText(size), fileText(backupPathFor(path))}),
          {Answer::BackUp, Answer::SkipBackup, Answer::Cancel}};
}

std::u16string backupFailureText(const NativePath& path, int code) {
  // The backup's path is derived again from the save's path, so pass the save file here, not the
  // backup.
  return localized(kBackupFailure, {fileText(backupPathFor(path)), errorText(code), fileText(path)}) +
         std::u16string(adviceFor(code));
}

// Reserve and Flush have complete sentences of their own and ignore both name lists. Only Write
// reports which slots reached the file and which did not. The advice comes last, after the lists.
std::u16string incompleteText(const NativePath& path, WriteStage stage, int code,
                              const std::vector<std::u16string>& written, const std::vector<std::u16string>& notWritten) {
  const std::u16string file = fileText(path);
  const std::u16string why = errorText(code);
  const std::u16string advice(adviceFor(code));
  switch (stage) {
    case WriteStage::Reserve: return localized(kReserveFailure, {file, why}) + advice;
    case WriteStage::Flush: return localized(kFlushFailure, {file, why}) + advice;
    case WriteStage::Write: break;
  }
  std::u16string text = localized(kWriteFailure, {file, why});
  // The written part is always stated, even when it is "No value was written"; the unwritten part
  // appears only when it has names.
  text += written.empty() ? localized(kNoneWritten) : localized(kWritten, {nameList(written)});
  if (!notWritten.empty()) text += localized(kNotWritten, {nameList(notWritten)});
  return text + advice;
}

// Joins one clause per checksum into a single sentence. `outside` should hold at least one entry,
// or the sentence has no reason in it.
std::u16string checksumsOutsideText(const EditorDescription& d, const NativePath& path,
                                    const std::vector<OutsideChecksum>& outside, std::int64_t fileSize) {
  const std::u16string size = integerToText(fileSize);
  std::u16string clauses;
  for (const OutsideChecksum& c : outside) {
    if (!clauses.empty()) clauses += localized(kClauseSeparator);
    const ChecksumPlan& p = c.plan;
    // slotName() is given a position one higher than the plan's address, just as offsetText()
    // below gets `last + 1`.
    const std::u16string name = slotName(d, SlotKind::Checksum, c.number, p.address + 1);
    // The last byte it covers; an empty range past the end names its start.
    const std::int64_t last = std::max(p.from, p.to - 1);
    // Place means the checksum's own location is outside the file; otherwise the bytes it sums run
    // past the end, and the clause also names the last of them.
    clauses += c.overrun == ChecksumOverrun::Place ? localized(kSumPlaceOutside, {name, size})
                                                   : localized(kSumRangeOutside, {name, offsetText(last + 1), size});
  }
  return localized(kSumsOutside, {fileText(path), clauses});
}

// Uses file names without folders, unlike the questions and failure texts. With 1 written, 2 left
// out and no backup, a file a.sav reads "Saved 1 value to a.sav (2 left unchanged)."
std::u16string savedText(const NativePath& path, std::size_t written, std::size_t leftOut, bool backedUp) {
  const std::u16string name = fileNameText(path);
  const std::u16string unchanged = leftOut ? localized(kLeftUnchanged, {count(leftOut)}) : std::u16string();
  const std::u16string backup =
      backedUp ? localized(kBackupIn, {fileNameText(backupPathFor(path))})
               : std::u16string();
  // Only exactly 1 takes the singular, so 0 reads "Saved 0 values".
  return localized(written == 1 ? kSavedOne : kSavedMany, {count(written), name, unchanged, backup});
}

// There is no Cancel here; LeaveAsIs is the answer that changes nothing.
Question journalQuestion(const NativePath& path) {
  return {localized(kJournalFound, {fileText(path)}),
          {Answer::FinishSave, Answer::RestoreOld, Answer::LeaveAsIs}};
}

std::u16string journalApplyFailureText(const NativePath& path, Answer answer, int code) {
  // Any answer other than RestoreOld is worded as a failed finish, so call this only after one of
  // those two was tried.
  return localized(answer == Answer::RestoreOld ? kRestoreFailure : kFinishFailure, {fileText(path), errorText(code)});
}

// `path` is the save file; the journal's name is worked out from it.
std::u16string journalFailureText(const NativePath& path, int code) {
  return localized(kJournalFailure, {fileText(path), fileText(journalPathFor(path)), errorText(code)});
}

// `anyWritten` must say whether bytes had reached the file before the failure: it decides whether
// the text claims that values were put back.
std::u16string rolledBackText(const NativePath& path, int code, bool anyWritten) {
  return localized(anyWritten ? kRolledBack : kNothingWrittenFailure, {fileText(path), errorText(code)}) +
         std::u16string(adviceFor(code));
}

// The order matters: `code` is the write's error and `undo` that of putting the bytes back. Both
// are plain ints, so the compiler would not notice a swap.
std::u16string notPutBackText(const NativePath& path, int code, int undo) {
  return localized(kNotPutBack, {fileText(path), errorText(code), errorText(undo)});
}

// `canHold` is used only when `text` is false.
std::u16string notReadableTip(bool text, const std::u16string& canHold) {
  if (text) return std::u16string(localized(kNotText));
  return localized(kNotItsKind, {canHold});
}

// `position` and `fileSize` matter only for PastTheEnd; the other reasons ignore them. A missing
// position is shown as "?" so the sentence still has an offset.
std::u16string unreadTip(ReadFailure why, std::optional<std::int64_t> position, std::int64_t fileSize) {
  switch (why) {
    case ReadFailure::NoFile: return std::u16string(localized(kNoFile));
    case ReadFailure::NoPlace: return std::u16string(localized(kNoPlaceRead));
    case ReadFailure::PastTheEnd: break;
  }
  return localized(kPastTheEndRead, {position ? offsetText(*position) : std::u16string(u"?"), integerToText(fileSize)});
}

}  // namespace savepane
