/*
 * Maps a screen index to the function that builds that screen. A caller takes a row from entry(),
 * then calls its create with the root view, which becomes the new screen's parent. The rows are
 * matched by position alone, so kNames, kScreens and RootScreenIndex have to keep the same order.
 * Nothing is built until a row's create runs.
 */
#include "game/menus/RootScreens.h"

#include "game/menus/AchievementController.h"
#include "game/menus/CompassLoadingController.h"
#include "game/menus/GameController.h"
#include "game/menus/Krel2MapPickerController.h"
#include "game/menus/MapSelectController.h"
#include "game/menus/MenuController.h"
#include "game/menus/CoppaController.h"
#include "game/menus/StartupController.h"
#include "game/menus/blitz/BlitzController.h"
#include "game/level/model/MapLoader.h"
#include "qvframework/core/QvString.h"
#include "game/menus/cartoons/CartoonsController.h"
#include "game/menus/player/PlayerController.h"

namespace {


// The size is fixed by kRootScreenCount: a name too many does not compile, but a name too few
// leaves a null pointer at the end.
constexpr const char* kNames[kRootScreenCount] = {
    "StartupController", "CoppaController",          "MenuController",    "GameController",
    "LoadingController", "CompassLoadingController", "Krel2MapPickerController", "CartoonsController",
    "PlayerController",  "MapSelectController",      "BlitzController",   "AchievementController"};

View* startup(View* root) { return StartupController::create()->initWithParent(root); }

View* ageGate(View* root) { return CoppaController::create()->initWithParent(root); }

View* menu(View* root) { return MenuController::create()->initWithParent(root); }

View* map(View* root) { return MapSelectController::create()->initWithParent(root); }

View* achievements(View* root) { return AchievementController::create()->initWithParent(root); }

View* cartoons(View* root) { return CartoonsController::create()->initWithParent(root); }

View* player(View* root) { return PlayerController::create()->initWithParent(root); }

View* level(View* root) { return GameController::create()->initWithParent(root); }

// On the level screen's map loader, created just before it.
View* mapPicker(View* root) {
  // If the child at kGameScreen is null or not a GameController, the cast gives null and the
  // picker gets a new loader for "krel2" instead of the level's.
  auto* level = dynamic_cast<GameController*>(root->getChildView(kGameScreen));
  QvMapLoader* loader = level ? level->getMapLoader() : QvMapLoader::create(U"krel2"_qs, nullptr);
  return Krel2MapPickerController::create()->initWith(root, loader, Krel2MapPickerController::kListFont);
}

View* blitz(View* root) { return BlitzController::create()->initWithParent(root); }

View* loading(View* root) { return LoadingController::create()->initWithParent(root); }

View* compassLoading(View* root) { return CompassLoadingController::create()->initWithParent(root); }

const RootScreens::Entry kScreens[kRootScreenCount] = {
    {kNames[0], false, startup},
    {kNames[1], false, ageGate},
    {kNames[2], false, menu},
    {kNames[3], true, level},
    {kNames[4], true, loading},
    {kNames[5], true, compassLoading},
    {kNames[6], true, mapPicker},
    {kNames[7], false, cartoons},
    {kNames[8], false, player},
    {kNames[9], false, map},
    {kNames[10], false, blitz},
    {kNames[11], false, achievements},
};

}  // namespace

const RootScreens::Entry* RootScreens::entry(int32_t index) {
  // Index 11 gives the last row, 12 and -1 give null, so a caller must test the result. The
  // pointer leads into the constant table and is not the caller's to free.
  return index >= 0 && index < kRootScreenCount ? &kScreens[index] : nullptr;
}
