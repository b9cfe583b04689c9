#include "runtime/core/Messages.h"

#include <gtest/gtest.h>

namespace savepane {
namespace {

TEST(Messages, LanguageComesFromTheLocaleName) {
  const std::pair<const char*, Language> cases[] = {
      {"zh_CN.UTF-8", Language::Chinese}, {"zh_TW", Language::Chinese},   {"zh-Hans-CN", Language::Chinese},
      {"zh", Language::Chinese},          {"en_US.UTF-8", Language::English}, {"C", Language::English},
      {"", Language::English},            {"zu_ZA", Language::English},   {"zhx", Language::English},
  };
  for (const auto& [name, language] : cases) EXPECT_EQ(languageOfLocale(name), language) << name;
}

TEST(Messages, AMissingTranslationFallsBackToEnglish) {
  constexpr Message both{u"Saved.", u"\u5DF2\u4FDD\u5B58\u3002"};
  constexpr Message englishOnly{u"Only English.", u""};
  EXPECT_EQ(localized(both, Language::Chinese), u"\u5DF2\u4FDD\u5B58\u3002");
  EXPECT_EQ(localized(both, Language::English), u"Saved.");
  EXPECT_EQ(localized(englishOnly, Language::Chinese), u"Only English.");
  setMessageLanguage(Language::Chinese);
  EXPECT_EQ(localized(both), u"\u5DF2\u4FDD\u5B58\u3002");
  setMessageLanguage(Language::English);
  EXPECT_EQ(localized(both), u"Saved.");
}

}  // namespace
}  // namespace savepane
