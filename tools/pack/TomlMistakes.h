#pragma once
// A TOML syntax mistake in this tool's words, with what to write instead.
// The TOML reader describes what it expected at the spot ("Error while
// parsing inline table: expected key or closing '}', saw '\n'"); an author
// wants to know what is wrong in the file and how to mend it. A description
// no rule knows keeps the reader's words, marked as such.
#include <string>
#include <string_view>

namespace savepane::pack {

std::string tomlMistakeText(std::string_view readerDescription);

}  // namespace savepane::pack
