/*
 * Keeps one unsynchronised language setting for the process, English until set, and fills message
 * templates in a single left-to-right scan.
 */
#include "runtime/core/Messages.h"

namespace savepane {
namespace {

Language current = Language::English;

}  // namespace

Language languageOfLocale(std::string_view name) {
  // The language is what comes before the territory, script or encoding.
  const std::string_view language = name.substr(0, name.find_first_of("_-.@"));
  // A name with no separator is compared whole, and case matters: "ZH" gives English.
  return language == "zh" ? Language::Chinese : Language::English;
}

void setMessageLanguage(Language language) { current = language; }

Language messageLanguage() { return current; }

std::u16string_view localized(const Message& message, Language language) {
  return language == Language::Chinese ? message.chinese : message.english;
}

std::u16string formatMessage(std::u16string_view templ, std::initializer_list<std::u16string_view> parts) {
  std::u16string out;
  out.reserve(templ.size());
  std::size_t i = 0;
  while (i < templ.size()) {
    if (templ[i] == u'{') {
      // At most three digits are read, so n cannot overflow; "{1234}" stops at the 4 and stays as
      // text.
      std::size_t n = 0, j = i + 1;
      while (j < templ.size() && templ[j] >= u'0' && templ[j] <= u'9' && j - i <= 3) n = n * 10 + (templ[j++] - u'0');
      if (j > i + 1 && j < templ.size() && templ[j] == u'}' && n < parts.size()) {
        out += parts.begin()[n];
        i = j + 1;
        continue;
      }
    }
    // Only the brace is copied, so "{{0}" still fills in its {0}.
    out += templ[i++];
  }
  return out;
}

}  // namespace savepane
