// The debug screen's popup closer: every button of a test popup closes it, and it unloads only
// the resources marked loaded.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "qvframework/core/QvNumber.h"
#include "qvframework/ui/PopupCloser.h"
#include "tests/qvframework/ui/PopupTestSupport.h"

namespace {

using ::testing::ElementsAre;

// The list's order matters to the tests below, which address entries by index, and 124 occurs
// twice. The closer is one shared instance, so the flags are clear here only if other tests
// restore what they change.
TEST(PopupCloserTest, ListsTheTestPopupsResources) {
  std::vector<int32_t> ids;
  for (const auto& entry : PopupCloser::instance().resources) {
    ids.push_back(entry.id);
    EXPECT_FALSE(entry.loaded);
  }
  EXPECT_THAT(ids, ElementsAre(235, 149, 181, 46, 184, 217, 89, 180, 64, 124, 128, 11, 9, 122, 124));
  EXPECT_EQ(&PopupCloser::instance(), &PopupCloser::instance());
}

// Runs two popups side by side, one closed by button 0 and one by custom button 5 through the
// closer, and expects the same state in each frame.
TEST_F(PopupTest, CloserTurnsACustomButtonIntoTheCloseButton) {
  RecordingPopupDelegate plain;
  Popup* closed = shownPopup(&plain);
  Popup* custom = shownPopup(&PopupCloser::instance());
  // The references keep both popups alive after their parent has dropped them, so their fields can
  // still be read.
  QvRef<Popup> watchClosed(closed), watchCustom(custom);
  run(0.6f);
  closed->onButtonPressed(0);
  custom->onButtonPressed(5);
  for (int frame = 0; frame < 8; ++frame) {
    EXPECT_EQ(custom->scaleX, closed->scaleX);
    EXPECT_EQ(custom->inTransition, closed->inTransition);
    EXPECT_EQ(custom->isMarkedForRemoval(), closed->isMarkedForRemoval());
    run(0.05f);
  }
  EXPECT_EQ(custom->parent, nullptr);
  EXPECT_EQ(closed->parent, nullptr);
  EXPECT_EQ(custom->delegate, nullptr);
  EXPECT_THAT(plain.calls, ElementsAre("closePressed", "closed"));
}

TEST_F(PopupTest, CloserUnloadsOnlyResourcesMarkedLoaded) {
  std::vector<PopupCloser::ResourceEntry>& list = PopupCloser::instance().resources;
  // The list belongs to the shared instance, so it is copied here and put back before the test
  // ends.
  const std::vector<PopupCloser::ResourceEntry> saved = list;
  for (const auto& entry : list) app->resourceMgr->resources->setObjectAtIndex(QvNumber::numberWithInt(entry.id), entry.id);
  list[1].loaded = true;   // 149
  list[14].loaded = true;  // 124, listed twice
  PopupCloser::instance().unloadLoadedResources(app->resourceMgr);
  list = saved;
  PopupCloser::instance().unloadLoadedResources(nullptr);  // no manager: nothing to do

  std::vector<int32_t> unloaded;
  for (const auto& entry : list) {
    if (!app->resourceMgr->hasResource(entry.id)) unloaded.push_back(entry.id);
  }
  // Only the second entry of 124 was marked, yet both report it missing because they look up the
  // same resource.
  EXPECT_THAT(unloaded, ElementsAre(149, 124, 124));
}

}  // namespace
