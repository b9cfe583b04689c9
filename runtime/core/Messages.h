#pragma once
// The program's own messages in the languages it speaks. A message is written
// once where it is used, with every translation beside it:
//
//   constexpr Message kSaved{u"Saved.", u"已保存。"};
//   box.text = localized(kSaved);  // the text in the chosen language
//
// A message with parts is a template: {0}, {1}, ... stand for them, so that
// each language puts them where its word order wants them:
//
//   constexpr Message kOpenFailed{u"{0} cannot be opened: {1}.", u"无法打开 {0}：{1}。"};
//   localized(kOpenFailed, {file, why});
//
// The language is chosen once at start-up from the user's locale. A message
// is made with both texts or not at all: one written without its Chinese
// text (or with an empty one) does not compile, rather than showing English
// to a Chinese user unnoticed.
#include <initializer_list>
#include <string>
#include <string_view>

namespace savepane {

enum class Language { English, Chinese };

struct Message {
  consteval Message(std::u16string_view englishText, std::u16string_view chineseText)
      : english(englishText), chinese(chineseText) {
    // Reached only while compiling; throwing here stops the build.
    if (english.empty() || chinese.empty()) throw "a message needs both its English and its Chinese text";
  }
  std::u16string_view english;
  std::u16string_view chinese;
};

// From a locale name as the environment or Qt gives it: "zh_CN.UTF-8",
// "zh-Hans-CN", "zh_TW", "en_US", "C". Anything but Chinese is English.
Language languageOfLocale(std::string_view name);

void setMessageLanguage(Language language);
Language messageLanguage();

std::u16string_view localized(const Message& message, Language language);
inline std::u16string_view localized(const Message& message) { return localized(message, messageLanguage()); }

// `templ` with each {n} replaced by parts[n], in one pass: a part is never
// searched for placeholders itself. A brace that starts no placeholder of a
// given part stays as it is.
std::u16string formatMessage(std::u16string_view templ, std::initializer_list<std::u16string_view> parts);
inline std::u16string localized(const Message& message, std::initializer_list<std::u16string_view> parts) {
  return formatMessage(localized(message), parts);
}

}  // namespace savepane
