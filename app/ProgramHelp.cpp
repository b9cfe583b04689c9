/*
 * Keeps the help as one structure and renders it as terminal text. programHelp hands out the
 * structure, and programHelpText walks its sections in their stored order, so an edit to the
 * wording or the order here shows in the output as well.
 */
#include "app/ProgramHelp.h"

#include <cctype>

namespace savepane {

const ProgramHelp& programHelp() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const ProgramHelp help{
      "a generic editor for one kind of binary save file",
      "EDITOR [FILE]",
      {
          {"DESCRIPTION",
           "A finished savepane editor is the savepane program with a payload behind it.\n"
           "The payload describes the editor's window: its caption and size, labels,\n"
           "numeric fields bound to 1-, 2- or 4-byte numbers at fixed positions of a save\n"
           "file, toggles, open and save buttons, pictures, border frames and a record\n"
           "selector. Editors are made with savepane-pack(1); the savepane program\n"
           "without a payload (or with one it cannot read) shows an empty window and says\n"
           "why on its standard error.\n"
           "\n"
           "Open a save file through the open button, change numbers, pick a record in\n"
           "the selector, tick toggles and save through the save button. Only the bytes of\n"
           "the fields and of the ticked toggles change; the rest of the file stays as it\n"
           "was."},
          {"ARGUMENTS",
           "FILE, when given, is the save file to open at start-up, as if it had been\n"
           "chosen in the open dialog. No other arguments or options are taken."},
          {"FILES",
           "NAME.bak, beside the save file NAME: a copy of the save file as it was\n"
           "before the first save of a session to it. A later session replaces it."},
          {"ENVIRONMENT",
           "LANG, LC_ALL, LC_MESSAGES: the language of the dialogs and standard buttons\n"
           "(from Qt's installed translations) and of the program's own messages."},
      }};
  return help;
}

std::string programHelpText() {
  const ProgramHelp& h = programHelp();
  // The summary lands in the middle of a sentence that gets its full stop here, so it is written
  // without a capital or a stop of its own.
  std::string out = std::string("Usage: ") + h.usage + "\nA savepane editor: " + h.summary + ".\n";
  for (const HelpSection& s : h.sections) {
    // The description follows the summary directly, without a heading. Making a std::string
    // compares the characters rather than the pointers.
    if (std::string(s.title) == "DESCRIPTION") {
      out += std::string("\n") + s.text + "\n";
      continue;
    }
    std::string title = s.title;
    // Starts at 1 to keep the first capital: "FILES" becomes "Files". The unsigned char cast
    // matters because tolower is undefined for negative values other than EOF.
    for (std::size_t i = 1; i < title.size(); ++i) title[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(title[i])));
    out += "\n" + title + ":\n" + s.text + "\n";
  }
  return out;
}

}  // namespace savepane
