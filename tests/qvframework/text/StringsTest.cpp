/*
 * Checks how a table of translated strings, parsed from XML, picks the text of an entry for a
 * language. The fixture puts a fresh Preferences in place as the shared instance, and choose()
 * writes the language there; getString() follows that setting at each call, so one table can be
 * read in several languages in turn. getStringForLocale() takes the language as an argument
 * instead. Texts that can't be found come back as null, which str() turns into "<null>" for the
 * comparisons.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/FileSystem.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Strings.h"
#include "tests/support/TestSupport.h"

namespace {

// An entry's index is its position, from 0 to 3 here. The gaps are deliberate: entry 1 has no
// German, entry 2 nothing but German, and entry 3 a language that the locales attribute doesn't
// list.
const char* kTable =
    "<strings locales=\"en,de,fr\">"
    "<e><en>Play</en><de>Spielen</de><fr>Jouer</fr></e>"
    "<e><en>Level %1 of %2</en><fr>Niveau %1 sur %2</fr></e>"
    "<e><de>Nur deutsch</de></e>"
    "<e><en>  Two\nlines  </en><xx>unknown language</xx></e>"
    "</strings>";

class StringsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    prefs = new Preferences();
    prefs->init();
    Preferences::sharedInstance = prefs;
  }
  void TearDown() override {
    // The static pointer outlives the fixture, so it is reset before the object it points to is
    // let go.
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    EngineTest::TearDown();
  }
  void choose(const char32_t* locale) { prefs->setString(QvString::createWithUtf32(locale, -1), U"PREFS_LOCALE"_qs, false); }
  static Strings* table(const std::string& xml) { return Strings::createWithXMLData(QvData::createWithStdString(xml)); }
  static std::string str(const QvString* s) { return s ? s->toStdString() : "<null>"; }

  Preferences* prefs = nullptr;
};

TEST_F(StringsTest, PlayerLanguageFirstThenEnglish) {
  Strings* strings = table(kTable);
  ASSERT_NE(strings, nullptr);
  struct Case {
    const char32_t* locale;
    int index;
    const char* expected;
  } cases[] = {
      {U"de", 0, "Spielen"},
      {U"de", 1, "Level %1 of %2"},  // no German text: English
      {U"fr", 1, "Niveau %1 sur %2"},
      {U"ja", 0, "Play"},            // a language the table does not have: English
      {U"de", 2, "Nur deutsch"},
      {U"fr", 2, "<null>"},          // neither French nor English
      {U"de", 3, "  Two\nlines  "},  // spaces and line breaks as written
      {U"de", 4, "<null>"},          // beyond the last entry
      {U"de", -1, "<null>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QvString::createWithUtf32(c.locale, -1)->toStdString() + " " + std::to_string(c.index));
    choose(c.locale);
    EXPECT_EQ(str(strings->getString(c.index)), c.expected);
  }
  // Asking for a language by name has no fallback: entry 1 gives null for "de", while getString(1)
  // with "de" chosen gives the English text.
  EXPECT_EQ(str(strings->getStringForLocale(1, U"de"_qs)), "<null>");
  EXPECT_EQ(str(strings->getStringForLocale(0, U"fr"_qs)), "Jouer");
  EXPECT_EQ(str(strings->getStringForLocale(0, U"xx"_qs)), "<null>") << "unlisted languages are ignored";
}

TEST_F(StringsTest, NoChosenLanguageMeansEnglish) {
  Strings* strings = table(kTable);
  EXPECT_EQ(str(strings->getString(0)), "Play");
}

TEST_F(StringsTest, TextsKeepTheirPlaceholdersForTheFormatter) {
  Strings* strings = table(kTable);
  choose(U"fr");
  // The numbers are filled in after the lookup, 3 for %1 and 24 for %2, so each translation may
  // place them where it likes.
  EXPECT_EQ(QvString::format(strings->getString(1), 3, 24)->toStdString(), "Niveau 3 sur 24");
  choose(U"de");
  EXPECT_EQ(QvString::format(strings->getString(1), 3, 24)->toStdString(), "Level 3 of 24");
}

TEST_F(StringsTest, DefaultLanguageOfTablesWithoutEnglish) {
  choose(U"fr");
  Strings* germanOnly = table("<s locales=\"de\"><e><de>Hallo</de></e></s>");
  EXPECT_EQ(str(germanOnly->getString(0)), "Hallo") << "a single language is the default";
  Strings* noEnglish = table("<s locales=\"de,fr\"><e><de>Hallo</de></e></s>");
  EXPECT_EQ(str(noEnglish->getString(0)), "Hallo") << "without English the first language is the default";
  Strings* twice = table("<s locales=\"en,de,en\"><e><en>Hi</en></e></s>");
  choose(U"de");
  EXPECT_EQ(str(twice->getString(0)), "Hi");
  // Without a locales attribute no language is known to the table, so even the English text isn't
  // found.
  Strings* noLocales = table("<s><e><en>Hi</en></e></s>");
  EXPECT_EQ(str(noLocales->getString(0)), "<null>");
}

TEST_F(StringsTest, LoadsFromAFileAndRefusesBrokenXml) {
  Platform::writeFileAtomically(dataDir.file("strings.xml"), kTable);
  Strings* strings = Strings::createWithXMLFile(QvString::createWithStdString(dataDir.file("strings.xml")));
  ASSERT_NE(strings, nullptr);
  EXPECT_EQ(str(strings->getString(0)), "Play");
  EXPECT_EQ(Strings::createWithXMLFile(QvString::createWithStdString(dataDir.file("absent.xml"))), nullptr);
  // XML that ends inside an entry yields no table at all, not one with the entries read so far.
  EXPECT_EQ(table("<strings locales=\"en\"><e><en>cut"), nullptr);
}

}  // namespace
