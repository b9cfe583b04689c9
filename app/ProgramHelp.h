#pragma once
// What the finished editor is, for its user: the one text behind the
// savepane(1) manual page and anything the program says about itself.
// Qt-free, so the manual page generator can use it.
#include <string>
#include <vector>

namespace savepane {

struct HelpSection {
  const char* title;  // a manual page section heading, e.g. "FILES"
  const char* text;   // paragraphs separated by blank lines
};

struct ProgramHelp {
  const char* summary;  // one line: what the program is
  const char* usage;    // "EDITOR [FILE]"
  std::vector<HelpSection> sections;
};

const ProgramHelp& programHelp();

// The whole text as plain lines, for a terminal.
std::string programHelpText();

}  // namespace savepane
