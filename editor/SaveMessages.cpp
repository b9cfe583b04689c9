#include "editor/SaveMessages.h"

#include <cstring>
#include <cstdio>
#include <filesystem>

#include "editor/Backup.h"
#include "editor/EditorDescription.h"
#include "runtime/core/Convert.h"

namespace savepane {
namespace {

std::u16string inQuotes(std::u16string_view s) { return u"\u201C" + std::u16string(s) + u"\u201D"; }

// Lists name a few slots and count the rest, so a message stays readable.
constexpr std::size_t kNamesListed = 12;

std::u16string nameList(const std::vector<std::u16string>& names) {
  std::u16string out;
  const std::size_t shown = names.size() > kNamesListed + 1 ? kNamesListed : names.size();
  for (std::size_t i = 0; i < shown; ++i) {
    if (i) out += i + 1 == shown && shown == names.size() ? u" and " : u", ";
    out += names[i];
  }
  if (shown < names.size()) out += u" and " + integerToText(static_cast<std::int64_t>(names.size() - shown)) + u" more";
  return out;
}

std::u16string refusalText(const RefusedSlot& r) {
  switch (r.refusal) {
    case Refusal::Empty: return u"is empty; it needs " + r.canHold;
    case Refusal::NotANumber: return inQuotes(r.text) + u" is not " + r.canHold;
    case Refusal::OutOfRange: return inQuotes(r.text) + u" is outside the range, " + r.canHold;
    case Refusal::NoPlace: return inQuotes(r.text) + u" has no valid place in the file (its address is not a hexadecimal offset)";
    case Refusal::PastTheEnd: return inQuotes(r.text) + u" would lie past the end of the file";
    case Refusal::DoesNotFit: return inQuotes(r.text) + u" cannot be stored; the field holds " + r.canHold;
    case Refusal::None: break;
  }
  return {};
}

std::u16string sizeText(std::int64_t bytes) {
  char buf[32];
  if (bytes >= (std::int64_t{1} << 30))
    std::snprintf(buf, sizeof buf, "%.1f GiB", static_cast<double>(bytes) / (1 << 30));
  else
    std::snprintf(buf, sizeof buf, "%.0f MiB", static_cast<double>(bytes) / (1 << 20));
  return fromUtf8(buf);
}

}  // namespace

std::u16string fileText(const std::string& path) { return fromUtf8(path); }

std::u16string errorText(int code) { return fromUtf8(std::strerror(code)); }

Question unstorableQuestion(const EditorDescription& d, const std::string& path, const std::vector<RefusedSlot>& refused,
                            bool othersToSave) {
  std::u16string text = refused.size() == 1 ? u"One value cannot be saved into "
                                            : integerToText(static_cast<std::int64_t>(refused.size())) +
                                                  u" values cannot be saved into ";
  text += fileText(path) + u":\n";
  for (const RefusedSlot& r : refused) text += u"\n\u2022 " + slotName(d, r.kind, r.number, r.position) + u": " + refusalText(r) + u".";
  if (othersToSave) {
    text += u"\n\nSave the other values and leave these unchanged in the file, or cancel the save?";
    return {text, {Answer::SaveOthers, Answer::Cancel}};
  }
  text += u"\n\nThere is nothing else to save, so the file stays unchanged.";
  return {text, {Answer::Cancel}};
}

std::u16string openFailureText(const std::string& path, const OpenResult& result) {
  std::u16string why;
  switch (result.failure) {
    case OpenFailure::Missing: why = u"it no longer exists (it was deleted, moved or renamed)"; break;
    case OpenFailure::Permission: why = u"you do not have permission to change it"; break;
    case OpenFailure::NotRegular: why = u"it is not a regular file"; break;
    case OpenFailure::ReadOnlyFileSystem: why = u"it is on a read-only file system"; break;
    case OpenFailure::Other: why = errorText(result.code); break;
    case OpenFailure::None: break;
  }
  return fileText(path) + u" cannot be opened for writing: " + why + u". Nothing was saved.";
}

Question changedQuestion(const std::string& path, DiskChange change, const std::optional<std::string>& openedNowAt) {
  const std::u16string file = fileText(path);
  switch (change) {
    case DiskChange::Replaced:
      return {file + u" is no longer the file you opened: another file has taken its name since.\n\n"
                     u"Reload opens the file now at this name; your values there are replaced by its own. "
                     u"Save anyway writes your values into the file you opened" +
                  (openedNowAt ? u", which is now " + fromUtf8(*openedNowAt) : std::u16string()) +
                  u", and leaves the new file alone.",
              {Answer::Reload, Answer::SaveAnyway, Answer::Cancel}};
    case DiskChange::ReplacedGone:
      return {file + u" is no longer the file you opened: another file has taken its name, and the file you "
                     u"opened no longer exists.\n\nReload opens the file now at this name, or cancel the save.",
              {Answer::Reload, Answer::Cancel}};
    case DiskChange::NeverRead:
      return {file + u" could not be read when it was opened, so its values were never shown here.\n\n"
                     u"Reload it now, save anyway, or cancel the save?",
              {Answer::Reload, Answer::SaveAnyway, Answer::Cancel}};
    case DiskChange::Changed:
    case DiskChange::None:
      break;
  }
  return {file + u" has been changed on disk since you opened it, probably by another program. Saving now "
                 u"writes your values over those changes.\n\nReload the file (your unsaved values are replaced), "
                 u"save anyway, or cancel the save?",
          {Answer::Reload, Answer::SaveAnyway, Answer::Cancel}};
}

Question largeBackupQuestion(const std::string& path, std::int64_t size) {
  return {fileText(path) + u" is " + sizeText(size) + u". Before the first save a backup copy is made as " +
              fileText(backupPathFor(path)) + u", which needs as much free space and may take a while.\n\n"
              u"Back it up and save, save without a backup, or cancel the save?",
          {Answer::BackUp, Answer::SkipBackup, Answer::Cancel}};
}

std::u16string backupFailureText(const std::string& path, int code) {
  return u"The backup copy " + fileText(backupPathFor(path)) + u" could not be made (" + errorText(code) +
         u"), so nothing was saved to " + fileText(path) + u".";
}

std::u16string incompleteText(const std::string& path, WriteStage stage, int code,
                              const std::vector<std::u16string>& written, const std::vector<std::u16string>& notWritten) {
  const std::u16string file = fileText(path);
  const std::u16string why = errorText(code);
  switch (stage) {
    case WriteStage::Reserve:
      return u"Nothing was saved to " + file + u": the file system cannot hold the values (" + why +
             u"). No value was written.";
    case WriteStage::Flush:
      return u"The save of " + file + u" may be incomplete: the values were written but could not be flushed to "
             u"the disk (" + why + u").";
    case WriteStage::Write:
      break;
  }
  std::u16string text = u"The save of " + file + u" is incomplete: writing failed (" + why + u").";
  text += written.empty() ? u"\n\nNo value was written." : u"\n\nWritten: " + nameList(written) + u".";
  if (!notWritten.empty()) text += u"\n\nNot written: " + nameList(notWritten) + u".";
  return text;
}

std::u16string savedText(const std::string& path, std::size_t written, std::size_t leftOut, bool backedUp) {
  const std::u16string name = fromUtf8(std::filesystem::path(path).filename().string());
  std::u16string text = u"Saved " + integerToText(static_cast<std::int64_t>(written)) +
                        (written == 1 ? u" value to " : u" values to ") + name;
  if (leftOut) text += u" (" + integerToText(static_cast<std::int64_t>(leftOut)) + u" left unchanged)";
  if (backedUp) text += u"; backup in " + fromUtf8(std::filesystem::path(backupPathFor(path)).filename().string());
  return text + u".";
}

std::u16string unreadTip(ReadFailure why, std::optional<std::int64_t> position, std::int64_t fileSize) {
  switch (why) {
    case ReadFailure::NoFile: return u"Nothing was read: the save file could not be read.";
    case ReadFailure::NoPlace: return u"Nothing was read: this field's address (or the record stride) gives no place in the file.";
    case ReadFailure::PastTheEnd: break;
  }
  return u"Nothing was read: offset " + (position ? offsetText(*position) : std::u16string(u"?")) +
         u" lies past the end of the file (" + integerToText(fileSize) + u" bytes).";
}

}  // namespace savepane
