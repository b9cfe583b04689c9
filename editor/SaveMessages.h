#pragma once
// The sentences the save says to the user, one builder per situation. The
// window shows them as they are; keeping them here lets the editor's tests
// read what the user will read.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/DiskSnapshot.h"
#include "editor/SaveCheck.h"
#include "editor/WindowState.h"
#include "runtime/core/FileTable.h"

namespace savepane {

struct EditorDescription;

// The path as the user sees it in a message.
std::u16string fileText(const NativePath& path);
// The name part alone (after the last folder separator), for titles and signs.
std::u16string fileNameText(const NativePath& path);
// A system error as a short phrase ("No space left on device").
std::u16string errorText(int code);

Question unstorableQuestion(const EditorDescription& d, const NativePath& path, const std::vector<RefusedSlot>& refused,
                            bool othersToSave);
std::u16string openFailureText(const NativePath& path, const OpenResult& result);
// Why a file cannot be opened to be read, as the window's refusal says it
// (the window names the file).
std::u16string notOpenedText(const OpenResult& result);
Question changedQuestion(const NativePath& path, DiskChange change, const std::optional<NativePath>& openedNowAt);
Question largeBackupQuestion(const NativePath& path, std::int64_t size);
std::u16string backupFailureText(const NativePath& path, int code);
// `written` and `notWritten` are slot names; `stage` says what failed.
enum class WriteStage { Reserve, Write, Flush };
std::u16string incompleteText(const NativePath& path, WriteStage stage, int code,
                              const std::vector<std::u16string>& written, const std::vector<std::u16string>& notWritten);
// The save refused before any byte: checksums the file is too short to keep.
std::u16string checksumsOutsideText(const EditorDescription& d, const NativePath& path,
                                    const std::vector<OutsideChecksum>& outside, std::int64_t fileSize);
// A journal of a save that was cut short lies beside the file: finish it,
// put the old bytes back, or leave the file as it is.
Question journalQuestion(const NativePath& path);
// The interrupted save could not be finished or undone; the journal stays.
std::u16string journalApplyFailureText(const NativePath& path, Answer answer, int code);
// The save refused before any byte: its journal could not be written.
std::u16string journalFailureText(const NativePath& path, int code);
// A write failed and every byte written before it (if `anyWritten`) was put back.
std::u16string rolledBackText(const NativePath& path, int code, bool anyWritten);
// A write failed (`code`) and putting the bytes back failed too (`undo`).
std::u16string notPutBackText(const NativePath& path, int code, int undo);
std::u16string savedText(const NativePath& path, std::size_t written, std::size_t leftOut, bool backedUp);
// The tooltip of a field that is empty because nothing could be read.
enum class ReadFailure { NoFile, NoPlace, PastTheEnd };
std::u16string unreadTip(ReadFailure why, std::optional<std::int64_t> position, std::int64_t fileSize);
// The tooltip of a field whose bytes are no value of its kind: shown as
// read, left out of the save until typed into. `text` says whether the
// kind is a text (the bytes are no text in its code page).
std::u16string notReadableTip(bool text, const std::u16string& canHold);

}  // namespace savepane
