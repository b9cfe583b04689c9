/*
 * Holds the user's help as sections of fixed text and turns them into plain lines for a terminal.
 * The table is built once and shared; the text is put together afresh from it on each call, taking
 * the sections in table order. Headings are stored in capitals, and only the rendering changes
 * their case, so the table itself stays as a manual page wants it.
 */
#include "app/ProgramHelp.h"

#include <cctype>

namespace savepane {

// The table is made on the first call and the same object is returned after that, so callers may
// keep the reference. The initialiser is positional: summary, usage, then sections, in the order
// the struct declares them. The strings are literals, so nothing has to free them.
const ProgramHelp& programHelp() {
  static const ProgramHelp help{
      "a generic editor for one kind of binary save file",
      "EDITOR [FILE]",
      {
          {"DESCRIPTION",
           "A finished savepane editor is the savepane program with a payload behind it.\n"
           "The payload describes the editor's window: its caption and size, labels,\n"
           "fields, toggles, open and save buttons, pictures, border frames and a record\n"
           "selector. Editors are made with savepane-pack(1); the savepane program\n"
           "without a payload (or with one it cannot read) shows an empty window and says\n"
           "why on its standard error.\n"
           "\n"
           "Each field shows a value at a fixed offset of the save file: a 1-, 2- or\n"
           "4-byte number, or with a field kind an integer of up to 8 bytes in either byte\n"
           "order, a single or double, a hexadecimal number or a fixed-length text in a\n"
           "code page. A toggle writes its value while ticked, or stands for one bit that\n"
           "ticking sets and unticking clears. Instead of a number, a field may show a\n"
           "list of names for its values (a value without a name is kept as it is unless\n"
           "another is picked); a read-only field is shown and copyable, never written.\n"
           "Fields of a record follow the record selector, whose items may be each\n"
           "record's name as the save holds it. A file identity keeps the editor from\n"
           "opening another game's files.\n"
           "\n"
           "Open a save file through the open button (Ctrl+O), by dropping it on the\n"
           "window, or as FILE; change values, pick a record, tick toggles and save through\n"
           "the save button (Ctrl+S). A value that cannot be stored is marked while it is\n"
           "typed and named before anything is written. A save writes the fields, then the\n"
           "toggles, then recomputes every declared checksum; the rest of the file stays as\n"
           "it was. A file that cannot be written, one another program changed since it\n"
           "was opened, and a write that fails part-way are each said in a message; a save\n"
           "is all or nothing, and one cut short is finished or undone at the next open.\n"
           "The title shows the file's name and a * while a change is not saved; choosing\n"
           "another record, opening another file or closing the window then asks whether\n"
           "to save."},
          {"ARGUMENTS",
           "FILE, when given, is the save file to open at start-up, as if it had been\n"
           "chosen in the open dialog. --help prints this text and opens no window; a\n"
           "save file of that name is given as ./--help. No other options are taken."},
          {"FILES",
           "NAME.bak, beside the save file NAME: a copy of the save file as it was\n"
           "before the first save of a session to it. A later session replaces it.\n"
           "\n"
           "NAME.journal, beside it while a save runs: what the save is about to change\n"
           "and the old bytes, so that the next open can finish a save that was cut short\n"
           "or put the old values back. It is removed when the save is through."},
          {"ENVIRONMENT",
           "LANG, LC_ALL, LC_MESSAGES: the language of the dialogs and standard buttons\n"
           "(from Qt's installed translations) and of the program's own messages."},
      }};
  return help;
}

// The summary is set between a colon and a full stop, so it has to start in lower case and carry
// no stop of its own.
std::string programHelpText() {
  const ProgramHelp& h = programHelp();
  std::string out = std::string("Usage: ") + h.usage + "\nA savepane editor: " + h.summary + ".\n";
  for (const HelpSection& s : h.sections) {
    // Compared as std::string because == on two char pointers would compare addresses. This
    // section follows the summary line without a heading; under another title it would get one
    // like the rest.
    if (std::string(s.title) == "DESCRIPTION") {
      out += std::string("\n") + s.text + "\n";
      continue;
    }
    std::string title = s.title;
    // Starts at 1 to keep the first capital: "FILES" becomes "Files". An empty title skips the
    // loop. The unsigned char cast matters because tolower is undefined for negative values other
    // than EOF.
    for (std::size_t i = 1; i < title.size(); ++i) title[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(title[i])));
    // The leading newline leaves a blank line between sections. The texts end without a newline,
    // so the one added here closes their last line.
    out += "\n" + title + ":\n" + s.text + "\n";
  }
  return out;
}

}  // namespace savepane
