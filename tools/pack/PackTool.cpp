/*
 * Turns the words of a command line into a call of one command and an exit status. runPack looks
 * the first word up with findCommand, which searches the built-in table and then a list lent by
 * the caller, and passes the remaining words on. The command calls back into commandArguments
 * under its own name, so that help and usage errors are answered with the text of its table row.
 * The lent list is reached through one pointer shared by these functions, so it has to be set
 * before a lent command can be looked up or listed.
 */
#include "tools/pack/PackTool.h"

#include <sstream>

#include "tools/pack/Commands.h"

namespace savepane::pack {
namespace {

// Borrowed from the caller of runPack or packHelpText, not owned. It is null until one of them
// sets it, so both readers, printHelp and findCommand, test it first.
const std::vector<Command>* extraCommands = nullptr;

// Goes through commandArguments although it takes neither options nor operands: 'version --help'
// then prints the usage with status 0, and 'version x' is refused with status 2 for the operand x.
int runVersion(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  int status = kOk;
  if (!commandArguments("version", args, {}, 0, out, err, status)) return status;
  out << "savepane-pack " << kVersion << "\n";
  return kOk;
}

// Lists the built-in commands first and the lent ones after them, the same order in which
// findCommand searches.
void printHelp(std::ostream& out) {
  out << "Usage: savepane-pack COMMAND [ARGS]\n"
         "Makes, inspects and ports finished savepane editors (the savepane program\n"
         "with a payload behind it).\n\nCommands:\n";
  const auto list = [&](const std::vector<Command>& cs) {
    for (const Command& c : cs) {
      std::string name = c.name;
      // Pads the name to ten columns so that the summaries line up: "version" has seven letters
      // and gets three blanks. resize also shortens, so a name of more than ten letters would lose
      // its end, and one of exactly ten would touch its summary.
      name.resize(10, ' ');
      out << "  " << name << c.summary << "\n";
    }
  };
  list(commands());
  if (extraCommands) list(*extraCommands);
  out << "\nRun 'savepane-pack COMMAND --help' for a command's options, 'savepane-pack --version' for the\n"
         "version.\n"
         "Exit status: 0 success, 1 failure or problems found, 2 usage error.\n";
}

}  // namespace

// The table is built once, at the first call, and lives until the program ends, so pointers into
// it stay valid. The order of the rows is the order of the help text. A row's name must be the one
// its command passes to commandArguments, and its usage text is printed as it stands, so it has to
// bring its own last newline.
const std::vector<Command>& commands() {
  static const std::vector<Command> list = {
      {"dump", "print an editor's payload as an editable description",
       "Usage: savepane-pack dump EDITOR [-o DESCRIPTION] [--toml]\n"
       "Writes the payload behind EDITOR (any image with a payload and trailer) as a\n"
       "description: every entry in file order with its type and exact value. Pictures\n"
       "are written as files beside the description and named in it. Without -o the\n"
       "description goes to standard output and pictures to the current folder.\n"
       "Building the description again gives the same payload, byte for byte.\n"
       "With --toml the description is a structure file instead: every control keeps\n"
       "its place, and building it gives a window with the same controls reading and\n"
       "writing the same bytes (the payload's entries may come in another order). An\n"
       "editor the structure form cannot say (pictures, other buttons than one open and\n"
       "one save, controls on top of each other) is refused.\n",
       runDump},
      {"new", "write a structure file to start an editor from",
       "Usage: savepane-pack new FILE.toml\n"
       "Writes FILE.toml, a commented structure description of a small save (a group\n"
       "of fields, a flag and a toggle, with a records group, the file identity and a\n"
       "checksum shown in comments). It builds as it is. An existing file is left\n"
       "alone.\n",
       runNew},
      {"build", "make a finished editor from a description (.toml or .spd)",
       "Usage: savepane-pack build DESCRIPTION -o EDITOR [--program PATH]\n"
       "Writes EDITOR: the savepane program followed by the payload built from\n"
       "DESCRIPTION, executable. DESCRIPTION is a structure file (.toml), whose window\n"
       "savepane-pack lays out, or an exact one (.spd, any other name). The program is the 'savepane' file beside this tool,\n"
       "else the installed one in ../lib/savepane/ from this tool's folder, unless\n"
       "--program names another, which must be an ELF or PE program. Nothing is\n"
       "written when the description has an error (the message names the file, line\n"
       "and column) or when EDITOR is one of the inputs. Behind an ELF program the\n"
       "payload is also a section of its own, so that 'strip' keeps it. A field with a\n"
       "TextKind but no TextT, and a toggle with a CheckBit but no CheckV, get the\n"
       "closest TextT and the bit's CheckV, for runtimes that ignore those keys.\n",
       runBuild},
      {"port", "put another editor's payload behind the savepane program",
       "Usage: savepane-pack port OTHER_EDITOR -o EDITOR [--program PATH]\n"
       "Takes the payload behind OTHER_EDITOR (for example one made for Windows) and\n"
       "writes EDITOR: the savepane program followed by that payload, unchanged. The\n"
       "program is found as for build and must be an ELF or PE program; EDITOR may\n"
       "not be one of the inputs.\n",
       runPort},
      {"show", "print the editor description as a person reads it",
       "Usage: savepane-pack show EDITOR|DESCRIPTION\n"
       "Prints the window settings, each present slot with its position, address,\n"
       "width or kind, record-relative flag and value, the record selector with its\n"
       "items, the checksums, the file identity, and every entry of the payload with\n"
       "its type and value.\n",
       runShow},
      {"check", "report what will not work in an editor, and what to write instead",
       "Usage: savepane-pack check EDITOR|DESCRIPTION [--save FILE]\n"
       "DESCRIPTION is a structure file (.toml) or an exact one (.spd). Reports, with\n"
       "slot and key and what to write instead: unknown keys (once, with the key\n"
       "meant, when one is near), offsets that are not hexadecimal, widths other than\n"
       "0, 1 or 2, a TextT that does not match its TextKind, a ChooseType other than 0\n"
       "or 1, an editor with no open or no save button, places and sizes the window\n"
       "cannot take, controls outside the window or on top of each other (frames hold\n"
       "controls and are let be), a window size written in pixels, keys of slots that\n"
       "have no height (and so do not show), items beyond the count or missing from it,\n"
       "slots whose bytes overlap, fixed fields and checksums among the records' bytes,\n"
       "TextMin and TextMax beyond the field's range, every field kind, bit, limit,\n"
       "checksum or file identity that is invalid, pictures this build cannot show and\n"
       "PNG pictures (which the classic Windows picture loader does not read). A toggle\n"
       "over a field's bytes is a note, not a problem: ticked, it wins on save.\n"
       "With --save FILE also positions outside FILE for some record, whether FILE\n"
       "matches the file identity, and whether each checksum stored in FILE is the\n"
       "one its declaration computes; when it is not, every checksum kind of its width\n"
       "over the declared range and the ranges 1, 2 or 4 bytes wider or narrower at\n"
       "either end is tried, and the one that gives the stored value is named.\n"
       "Exit status 0 when no problem is found (notes do not count), 1 with problems.\n",
       runCheck},
      {"keys", "print every key of both description forms and every checksum kind",
       "Usage: savepane-pack keys [--markdown]\n"
       "Prints every key an exact description (.spd) can hold, grouped by family, with\n"
       "its type, unit (twips, hex, decimal), default and meaning, then every checksum\n"
       "kind with how it is computed (a CRC's width, polynomial, initial value,\n"
       "reflection and final XOR; what a sum adds and how it stores the result), how\n"
       "it is stored and its value over \"123456789\", then every key of a structure\n"
       "description (.toml) by the table it is written in, with the kind of value it\n"
       "takes and the payload key it becomes. --markdown prints the tables the README\n"
       "carries.\n",
       runKeys},
      {"find", "find where saves keep a value, a text, records or a checksum", findUsage(), runFind},
      {"version", "print the version of savepane-pack",
       "Usage: savepane-pack version\n"
       "Prints the version of savepane-pack, which is also the version of the savepane\n"
       "program installed with it. 'savepane-pack --version' does the same.\n",
       runVersion},
  };
  return list;
}

// Lends extra to printHelp for the length of this call and then puts the earlier pointer back, so
// that calling it from inside a running command does not change which commands can be found.
std::string packHelpText(const std::vector<Command>& extra) {
  const std::vector<Command>* saved = extraCommands;
  extraCommands = &extra;
  std::ostringstream out;
  printHelp(out);
  extraCommands = saved;
  return out.str();
}

// The result is the command's own status, or kUsage when no command is given or the name is
// unknown.
int runPack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const std::vector<Command>& extra) {
  // Comes before everything else, because the help text, the lookup and the command itself, when
  // it asks for its usage, all read this pointer.
  extraCommands = &extra;
  if (args.empty()) {
    // Help goes to err here, since calling the tool without a command is an error; help that was
    // asked for goes to out with status 0.
    printHelp(err);
    return kUsage;
  }
  if (args[0] == "--version") return runVersion({}, out, err);
  // Rewrites 'help build' to 'build --help' and starts again, so a usage text has a single way
  // out. This has to stand before the plain help test, which would answer with the general list.
  // 'help help' becomes 'help --help', then '--help --help', and so ends at the general list;
  // 'help nosuch' ends as an unknown command.
  if (args[0] == "help" && args.size() == 2) return runPack({args[1], "--help"}, out, err, extra);
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    printHelp(out);
    return kOk;
  }
  // The command's name is cut off: for 'dump a -o b' the command receives a, -o and b.
  if (const Command* c = findCommand(args[0]))
    return c->run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
  err << "savepane-pack: unknown command '" << args[0] << "'\n";
  printHelp(err);
  return kUsage;
}

}  // namespace savepane::pack

namespace savepane::pack {

// Matches the whole name, with case. A lent command that shares a name with a built-in one is
// never reached, because the built-in table is searched first. The pointer leads into one of the
// two lists, so for a lent command it is valid only as long as the caller's list.
const Command* findCommand(std::string_view name) {
  for (const auto* cs : {&commands(), extraCommands})
    if (cs)
      for (const Command& c : *cs)
        if (name == c.name) return &c;
  return nullptr;
}

// The common first step of a command. No result means that the answer is already printed and
// status is set, either to 0 for help or to 2 for an error, so the caller just returns status. On
// success status is left as it was.
std::optional<Arguments> commandArguments(const char* command, const std::vector<std::string>& args,
                                          const std::set<std::string>& valueOptions, std::size_t operandCount,
                                          std::ostream& out, std::ostream& err, int& status) {
  // command has to be a name that findCommand knows at this moment, because the row is used below
  // for its usage text.
  const Command* self = findCommand(command);
  std::string error;
  auto a = parseArguments(args, valueOptions, error);
  // Tested before the operands are counted, so that 'build --help' works without a DESCRIPTION.
  if (a && a->help) {
    out << self->usage;
    status = kOk;
    return std::nullopt;
  }
  // The count has to be exact. With one operand expected and three given, operands[1], the first
  // one too many, is the one named.
  if (a && a->operands.size() != operandCount)
    error = a->operands.size() < operandCount ? "missing operand" : "unexpected operand '" + a->operands[operandCount] + "'";
  // A failed parse and a wrong number of operands both leave their message in error, so one exit
  // serves both.
  if (!a || !error.empty()) {
    err << "savepane-pack " << command << ": " << error << "\n" << self->usage;
    status = kUsage;
    return std::nullopt;
  }
  return a;
}

}  // namespace savepane::pack
