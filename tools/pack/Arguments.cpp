/*
 * Sorts a command's words in one pass into operands, valued options and a help flag. Switches
 * without a value must be taken out with takeSwitch beforehand, because the parser refuses a
 * dashed name outside valueOptions. The first usage error ends the parse with its message in
 * error.
 */
#include "tools/pack/Arguments.h"

#include <algorithm>

namespace savepane::pack {

bool takeSwitch(std::vector<std::string>& args, const std::string& name) {
  const auto end = std::remove(args.begin(), args.end(), name);
  const bool found = end != args.end();
  args.erase(end, args.end());
  return found;
}

std::optional<Arguments> parseArguments(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                                        std::string& error) {
  Arguments a;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& s = args[i];
    if (optionsEnded || s.empty() || s[0] != '-' || s == "-") {
      a.operands.push_back(s);
      continue;
    }
    if (s == "--") {
      optionsEnded = true;
      continue;
    }
    if (s == "-h" || s == "--help") {
      a.help = true;
      continue;
    }
    std::string name = s, value;
    bool inlineValue = false;
    // Only names starting with "--" split, at the first '=': "--program=a=b" gives the value
    // "a=b".
    if (const auto eq = s.find('='); eq != std::string::npos && s.rfind("--", 0) == 0) {
      name = s.substr(0, eq);
      value = s.substr(eq + 1);
      inlineValue = true;
    }
    if (!valueOptions.count(name)) {
      error = "unknown option " + name;
      return std::nullopt;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        error = "option " + name + " needs a value";
        return std::nullopt;
      }
      // The next word is the value even if it starts with a dash; advancing i keeps it from being
      // parsed again.
      value = args[++i];
    }
    if (a.options.count(name)) {
      error = "option " + name + " given twice";
      return std::nullopt;
    }
    a.options[name] = value;
  }
  return a;
}

}  // namespace savepane::pack
