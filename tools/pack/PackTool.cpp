#include "tools/pack/PackTool.h"

#include "tools/pack/Commands.h"

namespace savepane::pack {
namespace {

const std::vector<Command>* extraCommands = nullptr;

void printHelp(std::ostream& out) {
  out << "Usage: savepane-pack COMMAND [ARGS]\n"
         "Makes, inspects and ports finished savepane editors (the savepane program\n"
         "with a payload behind it).\n\nCommands:\n";
  const auto list = [&](const std::vector<Command>& cs) {
    for (const Command& c : cs) {
      std::string name = c.name;
      name.resize(10, ' ');
      out << "  " << name << c.summary << "\n";
    }
  };
  list(commands());
  if (extraCommands) list(*extraCommands);
  out << "\nRun 'savepane-pack COMMAND --help' for a command's options.\n"
         "Exit status: 0 success, 1 failure or problems found, 2 usage error.\n";
}

}  // namespace

const std::vector<Command>& commands() {
  static const std::vector<Command> list = {
      {"dump", "print an editor's payload as an editable description",
       "Usage: savepane-pack dump EDITOR [-o DESCRIPTION]\n"
       "Writes the payload behind EDITOR (any image with a payload and trailer) as a\n"
       "description: every entry in file order with its type and exact value. Pictures\n"
       "are written as files beside the description and named in it. Without -o the\n"
       "description goes to standard output and pictures to the current folder.\n"
       "Building the description again gives the same payload, byte for byte.\n",
       runDump},
      {"build", "make a finished editor from a description",
       "Usage: savepane-pack build DESCRIPTION -o EDITOR [--program PATH]\n"
       "Writes EDITOR: the savepane program followed by the payload built from\n"
       "DESCRIPTION, executable. The program is the 'savepane' file beside this tool\n"
       "unless --program names another. Nothing is written when the description has\n"
       "an error; the message names the file, line and column.\n",
       runBuild},
      {"port", "put another editor's payload behind the savepane program",
       "Usage: savepane-pack port OTHER_EDITOR -o EDITOR [--program PATH]\n"
       "Takes the payload behind OTHER_EDITOR (for example one made for Windows) and\n"
       "writes EDITOR: the savepane program followed by that payload, unchanged.\n",
       runPort},
      {"show", "print the editor description as a person reads it",
       "Usage: savepane-pack show EDITOR|DESCRIPTION\n"
       "Prints the window settings, each present slot with its position, address,\n"
       "width or kind, record-relative flag and value, the record selector with its\n"
       "items, the checksums and the file identity.\n",
       runShow},
      {"check", "report what will not work in an editor",
       "Usage: savepane-pack check EDITOR|DESCRIPTION [--save FILE]\n"
       "Reports, with slot and key: unknown keys (with the key meant, when one is\n"
       "near), addresses that are not hexadecimal, widths other than 0, 1 or 2, a\n"
       "ChooseType other than 0 or 1, places and sizes the window cannot take, keys of\n"
       "slots that are not present, items beyond the count, slots whose bytes overlap,\n"
       "and every field kind, bit, limit, checksum or file identity that is invalid.\n"
       "With --save FILE also positions outside FILE for some record, whether FILE\n"
       "matches the file identity, and whether each checksum stored in FILE is the\n"
       "one its declaration computes.\n"
       "Exit status 0 when clean, 1 with problems.\n",
       runCheck},
      {"keys", "print the reference of every payload key",
       "Usage: savepane-pack keys [--markdown]\n"
       "Prints every key a description can hold, grouped by family, with its type,\n"
       "unit (twips, hex, decimal), default and meaning. --markdown prints the tables\n"
       "the README carries.\n",
       runKeys},
  };
  return list;
}

int runPack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const std::vector<Command>& extra) {
  extraCommands = &extra;
  if (args.empty()) {
    printHelp(err);
    return kUsage;
  }
  if (args[0] == "help" && args.size() == 2) return runPack({args[1], "--help"}, out, err, extra);
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    printHelp(out);
    return kOk;
  }
  for (const auto* cs : {&commands(), &extra})
    for (const Command& c : *cs)
      if (args[0] == c.name) return c.run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
  err << "savepane-pack: unknown command '" << args[0] << "'\n";
  printHelp(err);
  return kUsage;
}

}  // namespace savepane::pack

namespace savepane::pack {

std::optional<Arguments> commandArguments(const char* command, const std::vector<std::string>& args,
                                          const std::set<std::string>& valueOptions, std::size_t operandCount,
                                          std::ostream& out, std::ostream& err, int& status) {
  const Command* self = nullptr;
  for (const auto* cs : {&commands(), extraCommands})
    if (cs)
      for (const Command& c : *cs)
        if (std::string(c.name) == command) self = &c;
  std::string error;
  auto a = parseArguments(args, valueOptions, error);
  if (a && a->help) {
    out << self->usage;
    status = kOk;
    return std::nullopt;
  }
  if (a && a->operands.size() != operandCount)
    error = a->operands.size() < operandCount ? "missing operand" : "unexpected operand '" + a->operands[operandCount] + "'";
  if (!a || !error.empty()) {
    err << "savepane-pack " << command << ": " << error << "\n" << self->usage;
    status = kUsage;
    return std::nullopt;
  }
  return a;
}

}  // namespace savepane::pack
