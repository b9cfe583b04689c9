/*
 * Turns the TOML reader's description of a syntax error into a sentence that tells the file's
 * author how to mend it. The description is matched as plain text against a fixed table, from the
 * top down, and the first rule that holds supplies the answer. Where that sentence has a place for
 * a name, the name is cut out of the description itself. A description that matches no rule is
 * passed on inside a general sentence, so the result always has text. The rules depend on the
 * reader's exact wording: if that changes, they stop matching and the general sentence takes over.
 */
#include "tools/pack/TomlMistakes.h"

#include <array>

namespace savepane::pack {
namespace {

// Each rule: the parts the reader's description must hold, most particular
// first, and the sentence for it. "{name}" stands for the last quoted name
// in the description (a key or table given twice).
struct Rule {
  // Both must occur, in either order and anywhere in the description; case counts.
  std::array<std::string_view, 2> parts;
  std::string_view text;
};

constexpr std::string_view kBareValue =
    "this value is no text, number, true or false: put text in quotes (\"...\")";

// Order matters, as the first match wins. The "floating-point" rules for 'nan' and 'inf' must stay
// above the one that asks for "floating-point" alone, which would otherwise take their
// descriptions; likewise the inline table rule with the line end stands before the shorter one it
// contains.
constexpr Rule kRules[] = {
    {{"inline table", "expected key or closing '}', saw '\\n'"},
     "this { ... } ends with its line but has no closing }: a { ... } table stays on one line, so close it "
     "there (a list of fields takes one { ... } per line inside [ ... ])"},
    {{"inline table", "(dangling comma)"}, "a { ... } table takes no comma after its last entry: remove the comma before }"},
    {{"inline table", "expected key or closing '}'"}, "this { ... } is not closed: write } after its last key = value"},
    {{"inline table", "expected comma or closing '}'"},
     "the entries of a { ... } table are separated by commas: write a comma here, or } to close it"},
    {{"array", "expected comma or closing ']'"},
     "the items of a [ ... ] list are separated by commas: write a comma here, or ] to close the list"},
    {{"array", "end-of-file"}, "this [ ... ] list is never closed: write ] after its last item"},
    {{"string", "unknown escape sequence"},
     "a backslash in a \"...\" text starts an escape such as \\n: write \\\\ for a backslash itself, or use '...' "
     "quotes, in which a backslash is just a backslash"},
    {{"string", "control characters"},
     "this text has no closing quote on its line: end it with the quote it starts with (a text stays on one line)"},
    {{"could not determine value type", ""}, kBareValue},
    // A bare word starting like true, false, inf or nan is taken for one.
    {{"boolean", ""}, kBareValue},
    {{"floating-point", "expected 'nan'"}, kBareValue},
    {{"floating-point", "expected 'inf'"}, kBareValue},
    {{"decimal integer", "expected digit"},
     "a number takes digits only: write 0x for a hexadecimal one (0x1A), or put text in quotes (\"...\")"},
    {{"binary integer", "expected digit"}, "0b takes the binary digits 0 and 1 only"},
    {{"octal integer", "expected digit"}, "0o takes the octal digits 0 to 7 only"},
    {{"floating-point", ""}, "this number is not written right: write a whole number such as 12 or 0x0C"},
    {{"key-value pair", "expected '='"}, "a key and its value need = between them: write key = value"},
    {{"key-value pair", "cannot redefine existing"}, "{name} is given twice: keep one of them"},
    {{"table header", "cannot redefine existing table"},
     "[{name}] is given twice: keep one, with all its keys under it ([[group]], [[checksum]], [[label]] and "
     "[[frame]] are the ones that repeat)"},
    {{"table header", "expected ']'"}, "this header is not closed: write it whole on one line, as [identity] or [[group]]"},
    {{"leading zeroes are prohibited", ""},
     "a decimal number cannot start with 0: drop the zeros, or write 0x for a hexadecimal one (0x10)"},
    {{"hexadecimal integer", "saw 'X'"}, "a hexadecimal number takes a small x: write 0x10, not 0X10"},
    {{"hexadecimal integer", "expected digit"}, "0x needs hexadecimal digits after it: write 0x10"},
    {{"key-value pair", "expected a comment or whitespace"}, "one key = value to a line: start a new line here"},
};

std::string lastQuotedName(std::string_view d) {
  const auto close = d.rfind('\'');
  // A quote at position 0 has no partner before it, and close - 1 would wrap round to npos and
  // find the same quote again.
  if (close == std::string_view::npos || close == 0) return {};
  const auto open = d.rfind('\'', close - 1);
  // For "key 'hp'", open is 4 and close is 7, so two characters from position 5 are taken: hp.
  return open == std::string_view::npos ? std::string() : std::string(d.substr(open + 1, close - open - 1));
}

}  // namespace

std::string tomlMistakeText(std::string_view d) {
  for (const Rule& r : kRules) {
    bool holds = true;
    // An empty part is found in any description, so it sets no condition.
    for (std::string_view part : r.parts) holds = holds && d.find(part) != std::string_view::npos;
    if (!holds) continue;
    std::string text(r.text);
    if (const auto at = text.find("{name}"); at != std::string::npos) {
      const std::string name = lastQuotedName(d);
      // Without a name the sentence would have a gap, so the search goes on with the later rules
      // and may end at the general sentence.
      if (name.empty()) continue;
      // 6 is the length of "{name}"; only its first occurrence is filled in.
      text.replace(at, 6, name);
    }
    return text;
  }
  // On one line, as the reader's own words can hold the line end it saw.
  std::string words;
  for (const char c : d) words += c == '\n' ? std::string("\\n") : std::string(1, c);
  return "this is not valid TOML (the TOML reader says: " + words + ")";
}

}  // namespace savepane::pack
