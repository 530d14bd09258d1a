/*
 * Checks that the interface is German if either the Windows language id or the locale name says
 * German, and English otherwise.
 */
#include <gtest/gtest.h>

#include "app/ui_language.h"

using namespace tesmara;

TEST(UiLanguage, WindowsLanguageThenLocale) {
  struct Case {
    std::optional<unsigned> langid;
    const char* locale;
    const char* expected;
  };
  // The primary language is the low ten bits of the id: 0x0C07 & 0x3FF is 7, German, whatever the
  // country.
  const std::vector<Case> cases = {
      {0x0407u, "en_US", "de"},  // German (Germany)
      {0x0C07u, "", "de"},       // German (Austria)
      {0x0807u, "C", "de"},      // German (Switzerland)
      {0x0409u, "de_DE.UTF-8", "de"},  // English UI, German locale
      {0x0409u, "DE-at", "de"},
      {0x0409u, "en_GB", "en"},
      {0x0409u, "", "en"},
      {0x0007u, "fr", "de"},
      {0x0408u, "el_GR", "en"},  // primary language 8 is not German
      {std::nullopt, "de", "de"},
      {std::nullopt, "C.UTF-8", "en"},
      {std::nullopt, "", "en"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(detect_ui_language_from(c.langid, QString::fromUtf8(c.locale)), QString::fromUtf8(c.expected))
        << c.locale;
  }
  // The result depends on the machine, so just the two possible values are checked.
  const QString detected = detect_ui_language();
  EXPECT_TRUE(detected == QStringLiteral("de") || detected == QStringLiteral("en"));
}
