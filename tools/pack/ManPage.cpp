/*
 * Builds the roff source of two manual pages out of help texts and tables kept elsewhere. Help
 * text is split into lines, then put together again with blank lines turned into roff breaks and
 * the rest escaped. The tool's page cuts its general help apart by layout, so the "Commands:" line
 * and the two-space indent of the list below it must stay as they are. The editor's page takes its
 * sections ready-made and needs no such cutting.
 */
#include "tools/pack/ManPage.h"

#include <sstream>

#include "editor/Checksum.h"
#include "tools/pack/PackTool.h"

namespace savepane::pack {
namespace {

// Blank lines inside the text are kept as empty strings, but a final newline adds none: "a\n\nb\n"
// gives "a", "", "b". Empty text gives no lines at all.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Blank lines become paragraph breaks (indented ones within a command's
// entry); other lines are filled.
std::string paragraphs(const std::vector<std::string>& lines, const char* brk = ".PP\n") {
  std::string out;
  // The break is a roff request and must go out unescaped; only the text lines pass through
  // roffEscape.
  for (const std::string& l : lines) out += l.empty() ? brk : roffEscape(l) + "\n";
  return out;
}

// Stops after the dash of the NAME line, so the caller must append the one-line summary and its
// newline.
std::string header(const char* name, const char* upper) {
  return std::string(".TH ") + upper + " 1 \"\" \"savepane " + kVersion + "\" \"User Commands\"\n.nh\n.SH NAME\n" + name +
         " \\- ";
}

}  // namespace

// A single pass, so the backslashes it adds are not escaped again: ".x-y" becomes "\&.x\-y".
std::string roffEscape(const std::string& text) {
  std::string out;
  bool lineStart = true;
  for (char c : text) {
    // roff takes a line that begins with a dot or an apostrophe as a request; the zero-width \& in
    // front makes it plain text.
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
    lineStart = c == '\n';
  }
  return out;
}

std::string packManPage(const std::vector<Command>& extra) {
  const std::vector<std::string> help = linesOf(packHelpText(extra));
  std::string out = header("savepane-pack", "SAVEPANE-PACK") + "make, inspect and port finished savepane editors\n";
  out += ".SH SYNOPSIS\n.B savepane-pack\n.I COMMAND\n[\\fIARGS\\fR]\n.br\n.B savepane-pack \\-\\-version\n";

  // The overview stands between the usage line and the command list, the
  // notes after the list.
  std::size_t i = 1;
  std::vector<std::string> overview, notes;
  for (; i < help.size() && help[i] != "Commands:"; ++i) overview.push_back(help[i]);
  // Steps over the "Commands:" line, then over the indented list, which the COMMANDS section
  // replaces with fuller entries. Without that line the overview takes everything and the notes
  // stay empty.
  for (++i; i < help.size() && help[i].rfind("  ", 0) == 0; ++i) {
  }
  // Blank lines are dropped only until the first note, so that the section does not open with a
  // break.
  for (; i < help.size(); ++i)
    if (!help[i].empty() || !notes.empty()) notes.push_back(help[i]);
  while (!overview.empty() && overview.back().empty()) overview.pop_back();
  out += ".SH DESCRIPTION\n" + paragraphs(overview);

  out += ".SH COMMANDS\n";
  std::vector<const Command*> all;
  for (const Command& c : commands()) all.push_back(&c);
  for (const Command& c : extra) all.push_back(&c);
  for (const Command* c : all) {
    std::vector<std::string> usage = linesOf(c->usage);
    std::string synopsis = usage.empty() ? c->name : usage[0];
    // "Usage: " is seven characters long: "Usage: savepane-pack new FILE" leaves "savepane-pack
    // new FILE".
    if (synopsis.rfind("Usage: ", 0) == 0) synopsis = synopsis.substr(7);
    out += ".TP\n.B " + roffEscape(synopsis) + "\n";
    // The first usage line is already the synopsis, so the body starts at the second; an empty
    // usage has no line to skip. .IP keeps later paragraphs indented under the entry, where .PP
    // would end the indent.
    out += paragraphs(std::vector<std::string>(usage.begin() + (usage.empty() ? 0 : 1), usage.end()), ".IP\n");
  }
  out += ".SH NOTES\n" + paragraphs(notes);
  // The checksum kinds, from the table the editor computes them by.
  out += ".SH CHECKSUM KINDS\nWhat SumKindN, or kind in a [[checksum]] of a structure file, can name. CRC parameters "
         "are as the standard CRC catalogue gives them; the check value is the result over the nine bytes "
         "\\(lq123456789\\(rq.\n";
  for (const ChecksumKindInfo& k : kChecksumKinds)
    out += ".TP\n.B " + std::string(k.name) + "\n" + roffEscape(checksumKindDefinition(k.kind)) + "; " +
           roffEscape(checksumStorage(k.kind)) + "; check value " + checksumValueText(k.kind, k.check) + ".\n";
  out += ".SH SEE ALSO\n.BR savepane (1)\n";
  return out;
}

std::string programManPage(const ProgramHelp& help) {
  std::string out = header("savepane", "SAVEPANE") + roffEscape(help.summary) + "\n";
  out += ".SH SYNOPSIS\n" + roffEscape(help.usage) + "\n";
  for (const HelpSection& s : help.sections) out += std::string(".SH ") + s.title + "\n" + paragraphs(linesOf(s.text));
  out += ".SH SEE ALSO\n.BR savepane\\-pack (1)\n";
  return out;
}

}  // namespace savepane::pack
