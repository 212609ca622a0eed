/*
 * Connects the missions to the achievements' banner. install() hands the missions manager two
 * functions, one that builds the notice and one that finds the view to show it in; the manager
 * calls them later, when it needs them.
 */
#include "game/menus/MissionNotice.h"

#include "game/progress/AchievementBanner.h"
#include "game/progress/Missions.h"
#include "game/resources/GameStrings.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/View.h"

namespace {

constexpr int32_t kHeader = 381;

}  // namespace

namespace MissionNotice {

// The achievements' banner without an icon, the mission's text as its name.
BaseElement* create(const std::string& description) {
  return createAchievementNotificationContainer(-1, gameString(kHeader), QvString::createWithStdString(description));
}

void install() {
  Missions::Manager& missions = Missions::Manager::instance();
  missions.makeNotice = create;
  missions.noticeView = []() -> BaseElement* {
    View* root = View::rootView();
    // Goes two levels down, from the root to its current view and on to that view's own current
    // view; without a root the answer is null.
    return root ? root->getCurrentView()->getCurrentView() : nullptr;
  };
}

}  // namespace MissionNotice
