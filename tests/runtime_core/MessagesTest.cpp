/*
 * Checks how a locale name picks the message language, which of a message's two texts is shown,
 * and how parts fill a template. The language set here outlasts the call that sets it, so the
 * tests that switch to Chinese switch back to English before they end.
 */
#include "runtime/core/Messages.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace savepane {
namespace {

TEST(Messages, LanguageComesFromTheLocaleName) {
  // The near misses matter: zu_ZA shares only the first letter, and zhx starts with zh but runs on
  // without a separator, so both give English.
  const std::pair<const char*, Language> cases[] = {
      {"zh_CN.UTF-8", Language::Chinese}, {"zh_TW", Language::Chinese},   {"zh-Hans-CN", Language::Chinese},
      {"zh", Language::Chinese},          {"en_US.UTF-8", Language::English}, {"C", Language::English},
      {"", Language::English},            {"zu_ZA", Language::English},   {"zhx", Language::English},
  };
  for (const auto& [name, language] : cases) EXPECT_EQ(languageOfLocale(name), language) << name;
}

TEST(Messages, EachLanguageGetsItsOwnText) {
  // Made with both texts or not at all (MessageTexts.cpp shows the compiler refusing the rest).
  static_assert(!std::is_constructible_v<Message, std::u16string_view>);
  constexpr Message both{u"Saved.", u"\u5DF2\u4FDD\u5B58\u3002"};
  EXPECT_EQ(localized(both, Language::Chinese), u"\u5DF2\u4FDD\u5B58\u3002");
  EXPECT_EQ(localized(both, Language::English), u"Saved.");
  // Without a language argument, localized() goes by the one last set. EXPECT checks go on after a
  // failure, so the reset to English is still reached.
  setMessageLanguage(Language::Chinese);
  EXPECT_EQ(localized(both), u"\u5DF2\u4FDD\u5B58\u3002");
  setMessageLanguage(Language::English);
  EXPECT_EQ(localized(both), u"Saved.");
}

TEST(Messages, PartsGoWhereTheTemplateSays) {
  const struct {
    const char16_t* templ;
    std::u16string expected;
  } cases[] = {
      {u"{0} cannot be opened: {1}.", u"a.sav cannot be opened: gone."},
      {u"\u65E0\u6CD5\u6253\u5F00 {0}\uFF1A{1}\u3002", u"\u65E0\u6CD5\u6253\u5F00 a.sav\uFF1Agone\u3002"},
      {u"{1} before {0}, {0} twice", u"gone before a.sav, a.sav twice"},
      {u"a part is not searched: {2}", u"a part is not searched: {0}{1}"},
      {u"no such part {3}, {10}; not parts: {} {x} {1 {0", u"no such part {3}, {10}; not parts: {} {x} {1 {0"},
      {u"{00}{01}", u"a.savgone"},
      {u"", u""},
  };
  // Three parts are given, so {3} and {10} name none and stay as written, while {00} and {01}
  // count as 0 and 1.
  for (const auto& c : cases)
    EXPECT_EQ(formatMessage(c.templ, {u"a.sav", u"gone", u"{0}{1}"}), c.expected) << std::u16string_view(c.templ).size();
  constexpr Message m{u"Saved {0} values to {1}.", u"\u5DF2\u5C06 {0} \u4E2A\u503C\u4FDD\u5B58\u5230 {1}\u3002"};
  setMessageLanguage(Language::Chinese);
  EXPECT_EQ(localized(m, {u"3", u"a.sav"}), u"\u5DF2\u5C06 3 \u4E2A\u503C\u4FDD\u5B58\u5230 a.sav\u3002");
  setMessageLanguage(Language::English);
  EXPECT_EQ(localized(m, {u"3", u"a.sav"}), u"Saved 3 values to a.sav.");
}

}  // namespace
}  // namespace savepane
