#pragma once
// The commands of savepane-pack, each taking its own arguments (after the
// command name). Each prints its usage for --help.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace savepane::pack {

struct Command {
  const char* name;
  const char* summary;
  const char* usage;  // full --help text
  int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

const std::vector<Command>& commands();
// The command called `name`, among the built-in and the extra commands;
// null when there is none.
const Command* findCommand(std::string_view name);

int runDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runBuild(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runPort(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runNew(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runKeys(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runFind(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
const char* findUsage();

// The reference of every payload key by family, as `keys` prints it;
// markdown gives the README's tables.
std::string keyReference(bool markdown);

}  // namespace savepane::pack

#include <optional>
#include <set>

#include "tools/pack/Arguments.h"

namespace savepane::pack {

// Parses a command's arguments. With --help prints the usage and gives
// nullopt with status 0; on a usage error prints it and gives status 2.
std::optional<Arguments> commandArguments(const char* command, const std::vector<std::string>& args,
                                          const std::set<std::string>& valueOptions, std::size_t operandCount,
                                          std::ostream& out, std::ostream& err, int& status);

}  // namespace savepane::pack
