// The level picker: the level screen's loads through it, "LAST_LOADED_MAP", its list and
// commands, on a bundle of a few named maps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/model/MapLoader.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/menus/Krel2MapPickerController.h"
#include "platform/FileSystem.h"
#include "qvframework/core/QvString.h"
#include "tests/game/menus/GameControllerTestSupport.h"

namespace {

class Krel2MapPickerControllerTest : public GameControllerTest {
 protected:
  void SetUp() override {
    GameControllerTest::SetUp();
    const std::string design = MasterGameDesign::getDocumentName();
    ASSERT_TRUE(Platform::writeFileAtomically(
        bundleDir.file("maps/allmaps.xml"),
        "<allmaps><map short=\"empty.xml\"/><map short=\"" + design + "\"/><map short=\"other.xml\"/></allmaps>"));
    ASSERT_TRUE(Platform::writeFileAtomically(bundleDir.file("maps/other.xml"), "<map><layer/></map>"));
    picker = level->mapPicker();
    ASSERT_NE(picker, nullptr);
  }
  std::string lastLoaded() const {
    QvString* name = prefs()->getString(Krel2MapPickerController::lastLoadedMapKey());
    return name ? name->toStdString() : "";
  }
  Krel2MapPickerController* picker = nullptr;
};

// A restart reloads the map through the picker, which notes it; entering from the map does not.
TEST_F(Krel2MapPickerControllerTest, ARestartReloadsTheLoadedMapAndNotesIt) {
  EXPECT_EQ(picker->getCurrentMapName(), "empty.xml");
  EXPECT_EQ(lastLoaded(), "");
  GameState::instance().restart(0);
  frames(2);
  EXPECT_TRUE(traced("level start 1-1 mode 0 reason 0"));
  EXPECT_EQ(lastLoaded(), "empty.xml");
}

TEST_F(Krel2MapPickerControllerTest, TheListLeavesTheDesignDocumentOut) {
  picker->onButtonPressed(Krel2MapPickerController::kListAll);
  EXPECT_EQ(picker->listedNames(), (std::vector<std::string>{"empty.xml", "other.xml"}));
  EXPECT_EQ(picker->statusText(), "");
}

// Choose an item, load it; show the current map, then the last loaded one when the list has it.
TEST_F(Krel2MapPickerControllerTest, TheCommandsChooseLoadAndFindMaps) {
  picker->onButtonPressed(Krel2MapPickerController::kListAll);
  const struct {
    const char* name;
    std::vector<int32_t> commands;
    std::string status, current;
  } cases[] = {
      {"an item chosen", {1}, "other.xml", "empty.xml"},
      {"an id past the list", {7}, "", "empty.xml"},
      {"the chosen one loaded", {1, Krel2MapPickerController::kLoadChosen}, "other.xml", "other.xml"},
      {"the current one without a last one", {Krel2MapPickerController::kShowCurrent}, "empty.xml", "empty.xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prefs()->setString(U""_qs, Krel2MapPickerController::lastLoadedMapKey(), false);
    picker->loadMapByName(U"empty.xml"_qs);
    prefs()->setString(U""_qs, Krel2MapPickerController::lastLoadedMapKey(), false);
    picker->onButtonPressed(Krel2MapPickerController::kListAll);
    for (int32_t command : c.commands) picker->onButtonPressed(command);
    EXPECT_EQ(picker->statusText(), c.status);
    EXPECT_EQ(picker->getCurrentMapName(), c.current);
  }
  // With a last loaded map in the list, it is the one shown.
  picker->loadMapByName(U"other.xml"_qs);
  picker->loadMapByName(U"empty.xml"_qs);
  prefs()->setString(U"other.xml"_qs, Krel2MapPickerController::lastLoadedMapKey(), false);
  picker->onButtonPressed(Krel2MapPickerController::kShowCurrent);
  EXPECT_EQ(picker->statusText(), "other.xml");
}

// A name no map has is passed on: the level screen hears the failed load and leaves for the menu.
TEST_F(Krel2MapPickerControllerTest, AMapThatIsNotThereSendsTheLevelToTheMenu) {
  picker->loadMapByName(U"missing.xml"_qs);
  frames(kSwitchFrames);
  EXPECT_TRUE(traced("level map failed missing.xml: back to the menu"));
  EXPECT_EQ(lastLoaded(), "missing.xml");
}

TEST_F(Krel2MapPickerControllerTest, TheSourceSwitchesBetweenTheBundleAndTheServer) {
  EXPECT_EQ(picker->sourceText(), "local");
  picker->onButtonPressed(Krel2MapPickerController::kSwitchSource);
  EXPECT_EQ(picker->sourceText(), "net");
  EXPECT_FALSE(picker->getLoader()->isLocal());
  picker->onButtonPressed(Krel2MapPickerController::kSwitchSource);
  EXPECT_EQ(picker->sourceText(), "local");
  EXPECT_TRUE(picker->getLoader()->isLocal());
}

}  // namespace
