#include "runtime/core/Messages.h"

namespace savepane {
namespace {

Language current = Language::English;

}  // namespace

Language languageOfLocale(std::string_view name) {
  // The language is what comes before the territory, script or encoding.
  const std::string_view language = name.substr(0, name.find_first_of("_-.@"));
  return language == "zh" ? Language::Chinese : Language::English;
}

void setMessageLanguage(Language language) { current = language; }

Language messageLanguage() { return current; }

std::u16string_view localized(const Message& message, Language language) {
  if (language == Language::Chinese && !message.chinese.empty()) return message.chinese;
  return message.english;
}

}  // namespace savepane
