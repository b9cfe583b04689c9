#pragma once
// A command's arguments: positional operands and the few options each
// command knows. Usage errors come back as a message.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace savepane::pack {

struct Arguments {
  std::vector<std::string> operands;
  std::map<std::string, std::string> options;  // "-o" -> value
  bool help = false;

  const std::string* option(const std::string& name) const {
    auto it = options.find(name);
    return it == options.end() ? nullptr : &it->second;
  }
};

// valueOptions: options that take a value ("-o", "--program"). Accepts
// "--name value" and "--name=value"; "--" ends the options.
// Takes a switch without a value (--markdown) out of a command's arguments;
// true when it was there.
bool takeSwitch(std::vector<std::string>& args, const std::string& name);

std::optional<Arguments> parseArguments(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                                        std::string& error);

}  // namespace savepane::pack
