// The settings pages on the generated bundle, without a GL context: the buttons of every page
// with their ids and order, the toggles and their events, the language grid and a language
// change, the progress rows by state and the about page's scrolling.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "game/media/SoundMgr.h"
#include "game/menus/settings/AboutController.h"
#include "game/menus/settings/LanguageController.h"
#include "game/menus/settings/ProgressController.h"
#include "game/menus/settings/ResetController.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/Achievement.h"
#include "game/resources/GameStrings.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/QvString.h"
#include "game/menus/Processing.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/HBox.h"
#include "qvframework/ui/ScrollableContainer.h"
#include "qvframework/ui/ToggleButton.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/Image.h"
#include "tests/game/menus/settings/SettingsFixture.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// The image id of a flag: the resource 208 in the upper 16 bits and the quad in the lower 16. Quad
// 8 gives 208 * 65536 + 8 = 13631496.
constexpr int32_t flagQuad(int32_t quad) { return (208 << 16) | quad; }

// Adds typed access to what the settings pages change or show, on top of the fixture's page
// opening and recording.
class SettingsPagesTest : public SettingsFixture {
 protected:
  // Null if the installed service is not a SoundMgr. The tests use the result unchecked and rely
  // on SetUp having opened the sound.
  SoundMgr* sounds() const { return dynamic_cast<SoundMgr*>(QvF::installedSoundService()); }
  QvString* storedLanguage() const { return resources->prefs->getString(PREFS_LOCALE); }

  // Goes through the button press as a player would, and gives null when the press did not open
  // the language page.
  LanguageController* openLanguages(SettingsController* settings) {
    settings->onButtonPressed(SettingsController::kLanguageId);
    return dynamic_cast<LanguageController*>(settings->getActiveChildView());
  }
  // The flag image id shown on the settings' language button.
  static int32_t shownFlag(SettingsController* settings) {
    const auto* flag = dynamic_cast<Image*>(settings->getChildWithName(U"flag"_qs));
    // No flag id built by flagQuad is negative, so a missing flag image fails the comparison
    // instead of passing as some flag.
    return flag ? Image::getImageIdOf(flag) : -1;
  }
  // The codes whose check mark shows.
  static std::vector<std::string> checkedCodes(LanguageController* page) {
    // Each check mark is a child named after its language code. Codes are gathered in the order of
    // the offered list, and a code without a mark is passed over.
    std::vector<std::string> codes;
    for (const char* code : LanguageController::languages()) {
      BaseElement* check = page->getChildWithName(QvString::createWithStdString(code));
      if (check && check->visible) codes.emplace_back(code);
    }
    return codes;
  }
};

// Walks through the sub-pages and back in one go, so each page must close properly before the next
// one is opened. The ids are compared in tree order, which is why 6 stands before 5 on the
// settings page.
TEST_F(SettingsPagesTest, EveryPageHasItsButtonsInOrder) {
  SettingsController* settings = openSettings();
  EXPECT_THAT(buttonIdsIn(settings), ElementsAre(0, 1, 2, 3, 4, 6, 5, 8));

  LanguageController* languages = openLanguages(settings);
  ASSERT_NE(languages, nullptr);
  // German first, English last; the back button before them.
  EXPECT_THAT(buttonIdsIn(languages),
              ElementsAre(0, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1000));
  languages->onButtonPressed(LanguageController::kBackId);
  EXPECT_EQ(settings->getActiveChildView(), nullptr);

  settings->onButtonPressed(SettingsController::kProgressId);
  auto* progress = dynamic_cast<ProgressController*>(settings->getActiveChildView());
  ASSERT_NE(progress, nullptr);
  EXPECT_THAT(buttonIdsIn(progress), ElementsAre(0, 3, 7));
  // The reset page opens under the progress page, not under the settings, so this page needs its
  // own immediate transition for the checks right after the presses to hold.
  makeImmediate(progress);
  progress->onButtonPressed(ProgressController::kResetId);
  auto* reset = dynamic_cast<ResetController*>(progress->getActiveChildView());
  ASSERT_NE(reset, nullptr);
  EXPECT_THAT(buttonIdsIn(reset), ElementsAre(0, 1, 2));
  // The confirm button, id 0, is a timed one and needs three seconds of holding.
  EXPECT_FLOAT_EQ(dynamic_cast<AnimatedTimedButton*>(findButton(reset, 0))->holdDuration, 3.0f);
  reset->onButtonPressed(ResetController::kCancelId);
  EXPECT_EQ(progress->getActiveChildView(), nullptr);
  progress->onButtonPressed(ProgressController::kBackId);

  settings->onButtonPressed(SettingsController::kAboutId);
  auto* about = dynamic_cast<AboutController*>(settings->getActiveChildView());
  ASSERT_NE(about, nullptr);
  EXPECT_THAT(buttonIdsIn(about), ElementsAre(0, 1, 2));
  // With the about page opened, this achievement has to be complete.
  EXPECT_TRUE((acCuriosity.percent() >= 100));
  about->onButtonPressed(AboutController::kBackId);
  // Each sub-page is made anew at every visit.
  EXPECT_EQ(settings->getChildView(SettingsController::kAboutPage), nullptr);

  settings->onButtonPressed(SettingsController::kBackId);
  EXPECT_EQ(closedCount, 1);
  EXPECT_EQ(host->getActiveChildView(), nullptr);
  // Only the progress and about presses are reported on this walk. Opening the language page,
  // opening and cancelling the reset and going back leave no event; a language event comes only
  // with a choice.
  EXPECT_THAT(events, ElementsAre("SETSCR_PROGRESSBT_PRESSED", "SETSCR_ABOUTBT_PRESSED"));
}

// A toggle's isOn is the opposite of the sound bit: false while the sounds play, true once they
// are switched off. The events carry the new state of the bit, not that of the toggle.
TEST_F(SettingsPagesTest, TogglesFlipTheirSoundBitAndSayTheNewState) {
  SettingsController* settings = openSettings();
  auto* soundsToggle = dynamic_cast<ToggleButton*>(findButton(settings, SettingsController::kSoundsId));
  ASSERT_NE(soundsToggle, nullptr);
  EXPECT_FALSE(soundsToggle->isOn());  // sounds on: the toggle shows its first state

  settings->onButtonPressed(SettingsController::kSoundsId);
  EXPECT_FALSE(sounds()->isOn(SoundMgr::kEffects));
  settings->onButtonPressed(SettingsController::kMusicId);
  EXPECT_FALSE(sounds()->isOn(SoundMgr::kMusic));
  // Drops the lines recorded so far, so the sound found below can only come from the press that
  // turns the music back on.
  trace.clear();
  settings->onButtonPressed(SettingsController::kMusicId);
  EXPECT_TRUE(sounds()->isOn(SoundMgr::kMusic));
  // Music back on starts the menu music at once.
  EXPECT_THAT(trace, Contains("sound 361"));
  EXPECT_THAT(events, ElementsAre("SETSCR_SOUNDBT_PRESSED sound_on=0", "SETSCR_MUSICBT_PRESSED music_on=0",
                                  "SETSCR_MUSICBT_PRESSED music_on=1"));

  // A page made while sounds are off shows its toggle switched.
  host->removeChildViewAt(0);
  settings = openSettings();
  // The effects were left off and the music was turned off and on again, so only the first toggle
  // shows its second state.
  EXPECT_TRUE(dynamic_cast<ToggleButton*>(findButton(settings, SettingsController::kSoundsId))->isOn());
  EXPECT_FALSE(dynamic_cast<ToggleButton*>(findButton(settings, SettingsController::kMusicId))->isOn());
}

// The two buttons stay touchable and fully opaque, and their presses are reported but open no page
// inside the settings.
TEST_F(SettingsPagesTest, GameServiceButtonsOpenTheServiceApplicationWhenSignedOut) {
  SettingsController* settings = openSettings();
  for (AnimatedButtonEx* button : {settings->leaderboardsButton, settings->achievementsButton}) {
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->hasTouchMode(BaseElement::kTouchable));
    EXPECT_FLOAT_EQ(button->color.a, 1.0f);
  }
  settings->onButtonPressed(SettingsController::kAchievementsId);
  settings->onButtonPressed(SettingsController::kLeaderboardsId);
  EXPECT_THAT(events, ElementsAre("SETSCR_ACHIEVEMENTS_PRESSED", "SETSCR_LEADERBOARDS_PRESSED"));
  EXPECT_EQ(settings->getActiveChildView(), nullptr);
}

TEST_F(SettingsPagesTest, FlagsByCodeWithEnglishForAnyOther) {
  struct Case {
    const char* code;
    int32_t quad;
  };
  // The last two cases, an unknown code and an empty one, get the same quad 8 as English, and so
  // does the null string below.
  for (const Case& c : {Case{"en", 8}, Case{"ja", 9}, Case{"ko", 10}, Case{"de", 11}, Case{"zh", 12}, Case{"it", 13},
                        Case{"fr", 14}, Case{"nl", 15}, Case{"es", 16}, Case{"br", 17}, Case{"ar", 4}, Case{"tr", 5},
                        Case{"he", 6}, Case{"ru", 7}, Case{"xx", 8}, Case{"", 8}}) {
    EXPECT_EQ(LanguageController::flagImageId(QvString::createWithStdString(c.code)), flagQuad(c.quad)) << c.code;
  }
  EXPECT_EQ(LanguageController::flagImageId(nullptr), flagQuad(8));
  EXPECT_EQ(LanguageController::indexOf(U"ru"_qs), 10);
  // Korean has a flag of its own, quad 10, yet is not in the offered list. A code with a flag can
  // therefore still have the index -1, which must not be used to reach into the list.
  EXPECT_EQ(LanguageController::indexOf(U"ko"_qs), -1);
}

// Rows are the children of the page's VBox columns. The sizes 3 + 3 + 3 + 2 make 11, one cell for
// each offered language.
TEST_F(SettingsPagesTest, TheGridStandsInRowsOfThreeWithTheCurrentLanguageChecked) {
  speak("tr");
  SettingsController* settings = openSettings();
  EXPECT_EQ(shownFlag(settings), flagQuad(5));
  LanguageController* languages = openLanguages(settings);
  std::vector<int32_t> rowSizes;
  for (int32_t i = 0; i < languages->childrenCount(); ++i) {
    if (auto* column = dynamic_cast<VBox*>(languages->getChild(i))) {
      for (int32_t r = 0; r < column->childrenCount(); ++r) rowSizes.push_back(column->getChild(r)->childrenCount());
    }
  }
  EXPECT_THAT(rowSizes, ElementsAre(3, 3, 3, 2));
  EXPECT_THAT(checkedCodes(languages), ElementsAre("tr"));
}

// A stored code the list does not offer: the English flag and no check mark, never a bad index.
TEST_F(SettingsPagesTest, AnUnlistedLanguageShowsTheEnglishFlagAndNoCheckMark) {
  speak("ko");
  SettingsController* settings = openSettings();
  // Asking flagImageId for "ko" would give quad 10, so quad 8 shows that the page goes by the
  // offered list as well as by the code.
  EXPECT_EQ(shownFlag(settings), flagQuad(8));
  EXPECT_THAT(checkedCodes(openLanguages(settings)), IsEmpty());
}

// A reload is seen by object identity: the font of the old language is looked up before and after
// the choice, and a kept font must be the very same object. German to French keeps it, English to
// Russian does not.
TEST_F(SettingsPagesTest, ChoosingALanguageReloadsFontsOnlyWhenTheVariantDiffers) {
  struct Case {
    const char* from;
    const char* to;
    bool reload;
  };
  for (const Case& c : {Case{"en", "ru", true}, Case{"ru", "en", true}, Case{"de", "fr", false},
                        Case{"en", "ja", false}, Case{"fr", "he", true}, Case{"de", "de", false}}) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    speak(c.from);
    // The cases share one fixture, so the records and the page of the case before are cleared. In
    // the first case slot 0 is still empty.
    events.clear();
    languagesHeard.clear();
    host->removeChildViewAt(0);
    SettingsController* settings = openSettings();
    QvString* from = QvString::createWithStdString(c.from);
    QvString* to = QvString::createWithStdString(c.to);
    EXPECT_EQ(languagesNeedOtherFonts(from, to), c.reload);
    // Held, so that a reloaded font cannot come back at the same address.
    QvObject* fontBefore =
        qvRetain(resources->manager->ResourceMgr::getResource(Krel2ResourceMgr::localizedFontId(106, from)));
    ASSERT_NE(fontBefore, nullptr);

    LanguageController* languages = openLanguages(settings);
    // A language button's id is kFirstLanguageId plus the index in the list; Russian, at index 10,
    // has the last id of the grid, 1010.
    const int32_t index = LanguageController::indexOf(to);
    languages->onButtonPressed(LanguageController::kFirstLanguageId + index);

    EXPECT_EQ(storedLanguage()->toStdString(), c.to);
    // Whether or not anything was reloaded, both fonts must be present afterwards under the ids of
    // the new language.
    for (int32_t font : {106, 110}) {
      EXPECT_TRUE(resources->manager->hasResource(Krel2ResourceMgr::localizedFontId(font, to))) << font;
    }
    QvObject* fontAfter = resources->manager->ResourceMgr::getResource(Krel2ResourceMgr::localizedFontId(106, from));
    // The lookup still uses the old language's id. After a reload it may find nothing or a new
    // object, and either one differs from the retained font.
    if (c.reload) {
      EXPECT_NE(fontAfter, fontBefore);
    } else {
      EXPECT_EQ(fontAfter, fontBefore);
    }
    // Balances the retain above, and comes only after the comparison that needs the old address to
    // stay taken.
    qvRelease(fontBefore);
    // The settings page rebuilt itself with the new flag and closed the choice; the menu heard.
    EXPECT_EQ(settings->getActiveChildView(), nullptr);
    EXPECT_EQ(shownFlag(settings), LanguageController::flagImageId(to));
    EXPECT_THAT(languagesHeard, ElementsAre(c.to));
    // The event carries the list index and not the button id, so Russian gives language_id=10.
    // Choosing the current language again, as in German to German, is still reported and passed to
    // the delegate.
    EXPECT_THAT(events, ElementsAre("SETSCR_LANGBT_PRESSED language_id=" + std::to_string(index)));
  }
}

// Read from the cases, the first flag of the state adds the cloud row and the second picks entry 6
// over 5. The third adds the blitz row and the fourth picks 56 over 58, but adds nothing alone.
// The fifth adds the last row, 246. Entries 4 and 3 are there in every case.
TEST_F(SettingsPagesTest, ProgressRowsFollowTheState) {
  using State = ProgressController::State;
  struct Case {
    const char* name;
    State state;
    std::vector<int32_t> entries;
  };
  const std::vector<Case> cases = {
      {"nothing", State{}, {4, 3}},
      {"cloud off", State{true, false, false, false, false}, {4, 5, 3}},
      {"cloud on", State{true, true, false, false, false}, {4, 6, 3}},
      {"blitz off", State{false, false, true, false, false}, {4, 3, 58}},
      {"blitz on", State{false, false, true, true, false}, {4, 3, 56}},
      {"blitz on without its tutorial", State{false, false, false, true, false}, {4, 3}},
      {"everything", State{true, true, true, true, true}, {4, 6, 3, 56, 246}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> entries;
    for (const ProgressController::Row& row : ProgressController::rowsFor(c.state)) entries.push_back(row.stringEntry);
    EXPECT_THAT(entries, ElementsAreArray(c.entries)) << c.name;
  }
  // The string entries alone do not show what a row does, so the id of the last one is checked
  // too.
  EXPECT_THAT(ProgressController::rowsFor(State{true, true, true, true, true}).back().id, ProgressController::kLogoutId);
}

TEST_F(SettingsPagesTest, TheProgressPageShowsTheBlitzRowOnceItsTutorialWasShownAndFitsItsColumn) {
  SettingsController* settings = openSettings();
  settings->onButtonPressed(SettingsController::kProgressId);
  auto* progress = dynamic_cast<ProgressController*>(settings->getActiveChildView());
  ASSERT_NE(progress, nullptr);
  // With the tutorial flag not yet set, the column has two rows; the third appears only after the
  // preference changes below.
  ASSERT_EQ(progress->content->childrenCount(), 2);
  // A short column is not stretched.
  EXPECT_FLOAT_EQ(progress->scroller->height, progress->content->height);
  EXPECT_LE(progress->scroller->height, ProgressController::kMaxScrollHeight);

  resources->prefs->setBool(true, PREFS_BLITZ_TUTORIAL_SHOWN, false);
  settings->updateGameCenterButtons();  // the settings ask the page to refresh
  // The rows are checked only after an update pass, which lets the page carry out the refresh it
  // was asked for; the zero step moves no animation on.
  progress->update(0);
  EXPECT_THAT(buttonIdsIn(progress), ElementsAre(0, 3, 2, 7));
  // The back button stays above the rebuilt column.
  EXPECT_EQ(progress->getChild(progress->childrenCount() - 1), findButton(progress, ProgressController::kBackId));
}

// While a restore or a sync waits, the settings and the progress page stay; the other pages
// close.
TEST_F(SettingsPagesTest, TheBackKeyWaitsForTheBusyOverlay) {
  SettingsController* settings = openSettings();
  settings->onButtonPressed(SettingsController::kLanguageId);
  Krel2ProcessingSupervisor::instance().show();
  // The first press closes the language page although the overlay is up. The second is also
  // reported as handled, but the settings page stays open.
  EXPECT_TRUE(host->processButtonDown(QV_BASE_BUTTON_BACK));
  EXPECT_EQ(settings->getActiveChildView(), nullptr);
  EXPECT_TRUE(host->processButtonDown(QV_BASE_BUTTON_BACK));
  EXPECT_EQ(host->getActiveChildView(), settings);

  settings->onButtonPressed(SettingsController::kProgressId);
  View* progress = settings->getActiveChildView();
  ASSERT_NE(progress, nullptr);
  // The progress page takes the key as well and remains, unlike the language page.
  EXPECT_TRUE(host->processButtonDown(QV_BASE_BUTTON_BACK));
  EXPECT_EQ(settings->getActiveChildView(), progress);
  // The supervisor is one shared instance, so an overlay left showing would carry over into later
  // tests.
  Krel2ProcessingSupervisor::instance().hide();
}

TEST_F(SettingsPagesTest, ARestoreClosesTheBusyOverlayWhenTheStoreAnswers) {
  SettingsController* settings = openSettings();
  settings->onButtonPressed(SettingsController::kProgressId);
  auto* progress = dynamic_cast<ProgressController*>(settings->getActiveChildView());
  ASSERT_NE(progress, nullptr);
  progress->onButtonPressed(ProgressController::kRestoreId);
  // The answer arrives through the main thread's queue. Running one task may post another, so the
  // queue is run until a pass finds nothing to do.
  while (QvF::MainThread::runPending() > 0) {
  }
  // The store's answer heard: the overlay fades out.
  EXPECT_EQ(Krel2ProcessingSupervisor::instance().count(), 0);
  EXPECT_EQ(settings->getActiveChildView(), progress);
}

// Opens the about page by its button on the settings, so the page has its usual parent; the result
// is null when another page came up.
class AboutPageTest : public SettingsPagesTest {
 protected:
  AboutController* openAbout() {
    SettingsController* settings = openSettings();
    settings->onButtonPressed(SettingsController::kAboutId);
    return dynamic_cast<AboutController*>(settings->getActiveChildView());
  }
};

// For a maxScroll of 300 at 30 units a second, frames is 600. The first 540 updates take nine
// seconds and reach 270, one second short of the end. The next 120 would lead to 330, so the
// scroll has to stop at 300.
TEST_F(AboutPageTest, ScrollsToItsEndAtThirtyUnitsASecondAndStaysThere) {
  AboutController* about = openAbout();
  ASSERT_NE(about, nullptr);
  const float maxScroll = about->scroller->getMaxScroll().y;
  // More than 60 units means at least two seconds of scrolling, so the count of frames less 60
  // below stays positive.
  ASSERT_GT(maxScroll, 60);
  const int frames = static_cast<int>(maxScroll / AboutController::kScrollSpeed * 60);
  for (int i = 0; i < frames - 60; ++i) about->update(1.0f / 60);
  EXPECT_LT(about->scroller->getScroll().y, maxScroll);
  // Cutting frames to a whole number loses less than one frame, which is half a unit, so a
  // tolerance of 1 is enough.
  EXPECT_NEAR(about->scroller->getScroll().y, maxScroll - AboutController::kScrollSpeed, 1);
  for (int i = 0; i < 120; ++i) about->update(1.0f / 60);
  EXPECT_FLOAT_EQ(about->scroller->getScroll().y, maxScroll);
}

// One second of scrolling comes to about 30 units before the touch. If the touch did not stop it,
// the two seconds after would add 60 more, far beyond the tolerance of half a unit, the distance
// of a single frame.
TEST_F(AboutPageTest, ATouchStopsTheScrollingWhereItIs) {
  AboutController* about = openAbout();
  ASSERT_NE(about, nullptr);
  for (int i = 0; i < 60; ++i) about->update(1.0f / 60);
  about->onTouchDown(320, 480, 0);
  about->onTouchUp(320, 480, 0);
  const float stopped = about->scroller->getScroll().y;
  EXPECT_NEAR(stopped, AboutController::kScrollSpeed, 1);
  for (int i = 0; i < 120; ++i) about->update(1.0f / 60);
  EXPECT_NEAR(about->scroller->getScroll().y, stopped, 0.5);
}

// The Hebrew page's text is taken while Hebrew is loaded and must differ from the loaded string.
// After the switch to English the same text must equal the loaded one, which proves that it was
// English.
TEST_F(AboutPageTest, HebrewShowsTheCreditsInEnglish) {
  speak("he");
  QvString* english = AboutController::creditsText(14, U"he"_qs);
  ASSERT_NE(english, nullptr);
  EXPECT_NE(english->toStdString(), gameString(14)->toStdString());
  resources->speak("en");
  EXPECT_EQ(english->toStdString(), gameString(14)->toStdString());
  EXPECT_EQ(AboutController::creditsText(253, U"he"_qs)->toStdString(), gameString(253)->toStdString());
  // Other languages keep their own.
  resources->speak("de");
  EXPECT_EQ(AboutController::creditsText(14, U"de"_qs)->toStdString(), gameString(14)->toStdString());
}

}  // namespace
