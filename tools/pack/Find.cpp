/*
 * Reads the command line of find and hands the work to one of four searches. parse gathers options
 * and operands and rejects combinations that contradict each other; runFind then checks the
 * numbers and tries text, checksum and records in turn, with the search by values or changes as
 * what remains. Mistakes in the arguments print the reason with the usage and return kUsage. The
 * searches themselves run in findText, findChecksums, findRecords and findValues, whose result is
 * returned as it is.
 */
#include "tools/pack/Find.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "tools/pack/PackTool.h"
#include "tools/pack/TextCodec.h"

namespace savepane::pack {
namespace {

// Option values stay as raw text until runFind checks them; a set but empty optional (--text=) is
// thus told apart from one not given.
struct FindArguments {
  std::vector<std::string> operands;
  Change change = Change::None;
  bool records = false, checksum = false, spd = false, help = false;
  std::optional<std::string> text, kinds, limit, at, maxStride;
};

// Options, flags and operands in any order; a negative number is a value,
// not an option.
std::optional<FindArguments> parse(const std::vector<std::string>& args, std::string& error) {
  FindArguments a;
  bool optionsEnded = false;
  int changes = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& s = args[i];
    // Puts -5 and -.5 among the operands; a lone - gets there through the size test.
    const bool number = s.size() > 1 && s[0] == '-' && (std::isdigit(static_cast<unsigned char>(s[1])) || s[1] == '.');
    if (optionsEnded || s.size() < 2 || s[0] != '-' || number) {
      a.operands.push_back(s);
      continue;
    }
    std::string name = s, value;
    bool inlineValue = false;
    // Splits at the first =, so --text=a=b gives the value a=b. Short options are not split.
    if (const auto eq = s.find('='); eq != std::string::npos && s.rfind("--", 0) == 0) {
      name = s.substr(0, eq);
      value = s.substr(eq + 1);
      inlineValue = true;
    }
    const struct {
      const char* name;
      Change change;
    } flags[] = {{"--changed", Change::Changed}, {"--unchanged", Change::Unchanged},
                 {"--increased", Change::Increased}, {"--decreased", Change::Decreased}};
    bool flag = false;
    // changes counts occurrences, so the same flag given twice is refused below as well.
    for (const auto& f : flags)
      if (name == f.name) a.change = f.change, ++changes, flag = true;
    // Arguments after the first -- skip option handling through optionsEnded, a second --
    // included.
    if (name == "--") optionsEnded = flag = true;
    if (name == "-h" || name == "--help") a.help = flag = true;
    if (name == "--records") a.records = flag = true;
    if (name == "--checksum") a.checksum = flag = true;
    if (name == "--spd") a.spd = flag = true;
    if (flag) {
      if (inlineValue) {
        error = "option " + name + " takes no value";
        return std::nullopt;
      }
      continue;
    }
    std::optional<std::string>* slot = name == "--text"         ? &a.text
                                       : name == "--kind"       ? &a.kinds
                                       : name == "--limit"      ? &a.limit
                                       : name == "--at"         ? &a.at
                                       : name == "--max-stride" ? &a.maxStride
                                                                : nullptr;
    if (!slot) {
      error = "unknown option " + name;
      return std::nullopt;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        error = "option " + name + " needs a value";
        return std::nullopt;
      }
      // Taken whatever it looks like: --text --spd searches for the text --spd.
      value = args[++i];
    }
    if (*slot) {
      error = "option " + name + " given twice";
      return std::nullopt;
    }
    *slot = value;
  }
  // These rules wait for the whole line, as options may come in any order; the first one broken
  // gives the message. runFind counts on them: it reads --at without a check once --checksum is
  // set.
  if (changes > 1) error = "give one of --changed, --unchanged, --increased and --decreased";
  else if ((a.records + a.checksum + a.text.has_value()) > 1) error = "give one of --text, --records and --checksum";
  else if (a.checksum != a.at.has_value()) error = a.checksum ? "--checksum needs --at OFFSET" : "--at belongs to --checksum";
  else if (a.spd && !a.checksum) error = "--spd belongs to --checksum";
  else if (a.maxStride && !a.records) error = "--max-stride belongs to --records";
  else if ((a.records || a.checksum || a.text) && a.change != Change::None)
    error = "--changed and the like go with known values, not with --text, --records or --checksum";
  else if ((a.checksum || a.text) && a.kinds) error = "--kind goes with values and --records";
  // error must come in empty, since leftover text would be taken for a broken rule.
  if (!error.empty()) return std::nullopt;
  return a;
}

// Hex may use all 64 bits while decimal stops at INT64_MAX. For 0x1F, m goes from 0 to 1, then to
// 1 * 16 + 15 = 31.
std::optional<std::uint64_t> parseOffset(const std::string& text) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    std::uint64_t m = 0;
    // 0x and 16 digits make 18 characters; one more digit would shift the top bits out of m.
    if (text.size() > 18) return std::nullopt;
    for (std::size_t i = 2; i < text.size(); ++i) {
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
      if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
      // With the case lowered and the digit checked, anything above '9' is a to f.
      m = (m << 4) | static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    return m;
  }
  const auto v = parseInteger(text, 0, INT64_MAX);
  if (!v) return std::nullopt;
  return static_cast<std::uint64_t>(*v);
}

// A number too large for any kind ("1e400", seventeen hex digits) rather
// than no number at all.
bool looksNumeric(std::string text) {
  // Called only after parseSearchValue has refused the text, so a loose test is enough: it picks
  // the message and exit code, and the number itself is not used.
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.erase(0, 1);
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return std::all_of(text.begin() + 2, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         text.find_first_not_of("0123456789.eE+-") == std::string::npos;
}

}  // namespace

const char* findUsage() {
  return "Usage: savepane-pack find SAVE=VALUE [SAVE=VALUE ...] [--kind KINDS] [--limit N]\n"
         "Finds where saves keep what the game shows by comparing them, and prints each\n"
         "place ready to paste into a structure file, best first. --limit caps the lines\n"
         "(20 unless given); all places are counted.\n"
         "\n"
         "find SAVE=VALUE ...: the places where every save holds its value (decimal,\n"
         "0x... or a real number) in one field kind: u8 to s64 in both byte orders, f32\n"
         "and f64 (the nearest value the kind holds), and the hex kinds when --kind\n"
         "(u16,u32be,...) names them. Wider kinds come first, then places aligned to\n"
         "their size; each line shows the value in each save and the other kinds that\n"
         "hold it too.\n"
         "\n"
         "find --changed|--unchanged|--increased|--decreased SAVE SAVE [SAVE ...]: the\n"
         "places whose value changed (stayed, rose, fell) from each save to the next, in\n"
         "the order given, read in every kind (reals only where they look like a game's\n"
         "numbers). With known values (a.sav=100 b.sav=150 --increased c.sav) both hold.\n"
         "\n"
         "find --text TEXT SAVE [SAVE ...]: the places where every save holds TEXT in\n"
         "UTF-8, UTF-16LE, GBK (936), Big5 (950) or Shift-JIS (932), with the code page\n"
         "and a length reaching over the NULs after it (64 bytes at most).\n"
         "\n"
         "find --records SAVE VALUE VALUE [VALUE ...] [--max-stride N]: the first place\n"
         "and the stride (up to --max-stride, 4096 unless given) at which the values of\n"
         "one field of records 1, 2, 3 ... stand evenly spaced.\n"
         "\n"
         "find --checksum SAVE [SAVE ...] --at OFFSET [--spd]: every checksum kind and\n"
         "range, from 0 or a multiple of 16 up to OFFSET or to the end of the file, that\n"
         "gives the value stored at OFFSET in every save, as a [[checksum]] block; --spd\n"
         "adds the description's SumKindN lines.\n"
         "\n"
         "Each save is read once, in blocks, whatever its size, with a progress line on\n"
         "standard error beyond 64 MiB; saves of different sizes are compared over their\n"
         "common part. Exit status 0 when something is found, 1 when nothing is or a\n"
         "save cannot be read.\n";
}

int runFind(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string error;
  const auto usage = [&](const std::string& why) {
    err << "savepane-pack find: " << why << "\n" << findUsage();
    return kUsage;
  };
  const auto a = parse(args, error);
  if (!a) return usage(error);
  if (a->help) {
    out << findUsage();
    return kOk;
  }
  // findUsage states this 20 too; change them together.
  std::size_t limit = 20;
  if (a->limit) {
    const auto n = parseInteger(*a->limit, 1, 1000000);
    if (!n) return usage("--limit '" + *a->limit + "' is not a whole number from 1 to 1000000");
    limit = static_cast<std::size_t>(*n);
  }
  std::vector<const SearchKind*> kinds = defaultSearchKinds();
  if (a->kinds) {
    // A list given with --kind replaces the default kinds; nothing is merged.
    auto k = parseKindList(*a->kinds, error);
    if (!k) return usage(error);
    kinds = *k;
  }
  if (a->text) {
    if (a->text->empty()) return usage("--text needs a text");
    if (a->operands.empty()) return usage("--text needs a save");
    return findText(*a->text, a->operands, limit, out, err);
  }
  if (a->checksum) {
    const auto at = parseOffset(*a->at);
    if (!at) return usage("--at '" + *a->at + "' is not an offset (decimal or 0x...)");
    if (a->operands.empty()) return usage("--checksum needs a save");
    return findChecksums(a->operands, *at, a->spd, limit, out, err);
  }
  if (a->records) {
    // One save and two values: a stride is the distance between two records, so one value cannot
    // give it.
    if (a->operands.size() < 3) return usage("--records needs a save and the values of two records at least");
    RecordSearch r;
    r.save = a->operands[0];
    // Values keep the order of the command line, where the first is record 1.
    for (std::size_t i = 1; i < a->operands.size(); ++i) {
      auto v = parseSearchValue(a->operands[i]);
      // A number that no kind can hold is a search that finds nothing, so it returns kFailed
      // without the usage; other text is a mistake in the command.
      if (!v && looksNumeric(a->operands[i])) {
        err << "savepane-pack find: " << a->operands[i] << " fits no field kind searched\n";
        return kFailed;
      }
      if (!v) return usage("'" + a->operands[i] + "' is not a number");
      r.values.push_back(*v);
    }
    r.kinds = kinds;
    r.limit = limit;
    // Without the option r.maxStride keeps what RecordSearch starts with.
    if (a->maxStride) {
      const auto n = parseInteger(*a->maxStride, 1, 1 << 20);
      if (!n) return usage("--max-stride '" + *a->maxStride + "' is not a whole number from 1 to 1048576");
      r.maxStride = static_cast<std::size_t>(*n);
    }
    return findRecords(r, out, err);
  }
  // saves and values run in parallel: values[i] belongs to saves[i] and is empty when that save
  // came without one. For a.sav=100 b.sav=150 --increased c.sav the values are 100, 150 and none.
  ValueSearch v;
  for (const std::string& op : a->operands) {
    // The last = divides, so a save's own name may hold one: a=b.sav=100 is the save a=b.sav with
    // 100.
    const auto eq = op.rfind('=');
    if (eq == std::string::npos) {
      v.saves.push_back(op);
      v.values.emplace_back();
      continue;
    }
    auto value = parseSearchValue(op.substr(eq + 1));
    if (!value && looksNumeric(op.substr(eq + 1))) {
      err << "savepane-pack find: " << op.substr(eq + 1) << " (for " << op.substr(0, eq)
          << ") fits no field kind searched\n";
      return kFailed;
    }
    if (!value) return usage("'" + op.substr(eq + 1) + "' (for " + op.substr(0, eq) + ") is not a number");
    v.saves.push_back(op.substr(0, eq));
    v.values.push_back(value);
  }
  const bool anyValue = std::any_of(v.values.begin(), v.values.end(), [](const auto& x) { return x.has_value(); });
  if (v.saves.empty()) return usage("missing operand");
  // Bare saves alone ask nothing; there must be a value or a change to look for.
  if (!anyValue && a->change == Change::None) return usage("give SAVE=VALUE, or --changed and the like with saves");
  // A change is read from one save to the next, so a single save has none.
  if (a->change != Change::None && v.saves.size() < 2) return usage("a change needs two saves at least");
  v.change = a->change;
  v.kinds = kinds;
  v.limit = limit;
  return findValues(v, out, err);
}

}  // namespace savepane::pack
