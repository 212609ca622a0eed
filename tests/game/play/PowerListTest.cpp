// The power-up list over the generated "hud.pb" and HUD atlas: buttons by id, the state machine
// with its slides, selection and cancel, the open/closed preference, locks and touch flags, the
// amount badges and the hint's "NA" label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/AmountContainer.h"
#include "game/play/PowerList.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/Button.h"
#include "qvframework/visual/Timeline.h"
#include "tests/game/play/PlayScreensTestSupport.h"

namespace {

using namespace PowerListUtils;

// Stands in for the list's owner: pressed keeps the button ids in the order they arrive, and
// playingLevel is the answer the list gets when it asks whether a level is being played.
class RecordingOwner : public PowerListDelegate {
 public:
  void onButtonPressed(int32_t id) override { pressed.push_back(id); }
  bool isPlayingLevel() const override { return playingLevel; }
  std::vector<int32_t> pressed;
  bool playingLevel = false;
};

// The fixture holds one reference each on the preferences, the parent and the list. The owner is a
// plain member, so it outlives the list, which TearDown lets go first.
class PowerListTest : public PlayScreensTest {
 protected:
  void SetUp() override {
    PlayScreensTest::SetUp();
    // The buttons are built from these, so they have to be loaded before build().
    resources->load({ELEMENT_HUD, IMAGE_HUD, FONT_BIG});
    prefs = (new Preferences())->init();
    parent = qvRetain(BaseElement::create());
    parent->setSize(640, 960);
  }
  void TearDown() override {
    // The list goes before the parent and the preferences it works with. The base TearDown drains
    // the pool and drops the resources, so it comes last.
    qvClear(list);
    qvClear(parent);
    qvClear(prefs);
    PlayScreensTest::TearDown();
  }
  // Creates the buttons under the parent, then lets resetState() put them into their starting
  // state. Preferences that should shape the start have to be set before this call. A test that
  // builds twice clears list first, as the assignment would otherwise lose the old reference.
  PowerList* build(bool blitz = false) {
    list = qvRetain(PowerList::create());
    list->createButtons(parent, &owner, blitz);
    list->resetState();
    return list;
  }
  void run(float seconds) {
    // Steps at 60 frames a second. The small slack keeps rounding in the summed time from adding a
    // frame: 0.25 s is 15 steps, while 0.125 s is 7.5 and becomes 8.
    for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) parent->update(1.0f / 60);
  }
  bool expandedPreference() { return prefs->getBool(PREFS_HUD_POWERLIST_EXPANDED); }
  static QvString* product(const char32_t* key) { return makeProductId(QvString::createWithUtf32(key, -1)); }
  // Sums up a button's badge in one word. The icon is asked before the text, so "mark" wins even
  // if the text is visible too; "none" means that the button has no amount container at all.
  static std::string badge(Button* button) {
    auto* amount = dynamic_cast<AmountContainer*>(button->getChildWithName(U"amount"_qs));
    if (!amount) return "none";
    if (amount->icon->visible) return "mark";
    return amount->amountText->visible ? amount->amountText->getString()->toStdString() : "hidden";
  }

  Preferences* prefs = nullptr;
  BaseElement* parent = nullptr;
  PowerList* list = nullptr;
  RecordingOwner owner;
};

// Without the HUD's element file the hint button has no icon slot: its NA label is still the
// list's, follows the hint's availability and goes with the list (it leaked when let go).
TEST_F(PowerListTest, WithoutTheHudArtTheHintLabelIsHeldAndFollowsTheHint) {
  // The array is passed without a size, so the -1 marks its end.
  const int32_t hudArt[] = {ELEMENT_HUD, -1};
  // Unloading has to come before build(), as the buttons take their parts from this file while
  // they are created.
  resources->manager->unloadResources(hudArt);
  build();
  ASSERT_NE(list->naLabel, nullptr);
  // With no icon slot to hang in, the label has no parent, so only the list's own reference keeps
  // it alive.
  EXPECT_EQ(list->naLabel->parent, nullptr);
  for (const bool available : {false, true}) {
    list->setHintAvailable(available);
    EXPECT_EQ(list->naLabel->visible, !available);
  }
}

TEST_F(PowerListTest, ButtonsByIdInTheirSlots) {
  struct Case {
    bool blitz;
    std::vector<int32_t> ids;
    int32_t balloonSlot, storeSlot;
  };
  // The compact list lacks id 4, the hint, and its other buttons move up one slot: the balloons
  // from 41 to 40 and the store from 44 to 43.
  for (const Case& c : {Case{false, {0, 4, 6, 7, 8, 9}, 41, 44}, Case{true, {0, 6, 7, 8, 9}, 40, 43}}) {
    SCOPED_TRACE(c.blitz ? "blitz" : "classic");
    // Both cases share one parent, so the first list and its buttons are cleared away before the
    // second is built.
    parent->removeAllChildren();
    qvClear(list);
    // The list starts open, because the positions below are those of the open list.
    prefs->setBool(true, PREFS_HUD_POWERLIST_EXPANDED, false);
    build(c.blitz);
    std::vector<int32_t> ids;
    for (const auto& entry : list->buttons) ids.push_back(entry.first);
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(list->candyRainButton, nullptr);
    EXPECT_EQ(list->getButton(5), nullptr) << "the candy-rain button is never built";
    EXPECT_EQ(list->getButton(99), nullptr);
    EXPECT_EQ(list->hintButton != nullptr, !c.blitz);
    // Open, every button stands in its designed slot; the compact list opens a slot less far.
    const float open = slideDistance(c.blitz) - slideDistance(false);
    // The offset open is zero for the classic list. For the compact one it is positive, as that
    // list slides less far to the left.
    EXPECT_FLOAT_EQ(list->balloonButton->x, slotCentre(c.balloonSlot).x + open);
    EXPECT_FLOAT_EQ(list->storeButton->x, slotCentre(c.storeSlot).x + open);
    EXPECT_FLOAT_EQ(list->storeButton->y, slotCentre(c.storeSlot).y);
    // The buttons report straight to the owner, not through the list.
    for (const auto& entry : list->buttons) EXPECT_EQ(entry.second->delegate, &owner);
    // The map is keyed by button and has entries for the three power-ups; the store and the hint
    // have none.
    EXPECT_TRUE(list->bounceTimelines.count(list->balloonButton) && list->bounceTimelines.count(list->bombButton) &&
                list->bounceTimelines.count(list->teleportButton));
    EXPECT_FALSE(list->bounceTimelines.count(list->storeButton) || list->bounceTimelines.count(list->hintButton));
    // Atlas images first, then the icon and the badge, as the HUD's two drawing passes need.
    BaseElement* animation = list->bombButton->getChild(0);
    // An assertion, since the lines below index children 3 and 4 and must not run on a shorter
    // list.
    ASSERT_EQ(animation->childrenCount(), 5);
    EXPECT_EQ(animation->getChild(3)->name->toStdString(), "_container_icon");
    EXPECT_EQ(animation->getChild(4)->name->toStdString(), "_container_text");
  }
  // The distances are signed x offsets: the more negative one moves farther left, so the classic
  // list has the smaller value.
  EXPECT_GT(slideDistance(false), -1000);
  EXPECT_LT(slideDistance(false), slideDistance(true)) << "the list opens to the left, the compact one less far";
}

// Follows one full opening and closing. The toggle changes the state at once to a sliding one, and
// the settled state comes when the slide has run.
TEST_F(PowerListTest, StatesFollowTheSlidesAndStoreTheChoice) {
  build();
  ASSERT_EQ(list->state, PowerList::kCollapsed);
  // Taken while the list is still closed. Adding the negative slide distance gives the smaller,
  // open x.
  const float closedX = list->balloonButton->x;
  const float openX = closedX + slideDistance(false);

  list->toggle();
  EXPECT_EQ(list->state, PowerList::kExpanding);
  // The arrow is mirrored as the slide starts, not when it ends.
  EXPECT_EQ(list->arrowButton->scaleX, -1);
  // Eight frames, about 0.133 s, which is still inside the quarter-second slide. The second call
  // brings the total to about 0.267 s, past its end.
  run(0.125f);
  EXPECT_EQ(list->state, PowerList::kExpanding);
  list->toggle();
  EXPECT_EQ(list->state, PowerList::kExpanding) << "toggling during a slide does nothing";
  EXPECT_LT(list->balloonButton->x, closedX);
  EXPECT_GT(list->balloonButton->x, openX);
  run(0.125f);
  EXPECT_EQ(list->state, PowerList::kExpanded);
  EXPECT_FLOAT_EQ(list->balloonButton->x, openX);
  EXPECT_TRUE(expandedPreference());

  list->toggle();
  EXPECT_EQ(list->state, PowerList::kCollapsing);
  EXPECT_EQ(list->arrowButton->scaleX, 1);
  run(0.25f);
  EXPECT_EQ(list->state, PowerList::kCollapsed);
  EXPECT_FLOAT_EQ(list->balloonButton->x, closedX);
  EXPECT_FALSE(expandedPreference());
}

// Runs through the four combinations of the stored choice and the one-time forced opening; either
// one is enough to start the list open.
TEST_F(PowerListTest, TheStoredChoiceAndTheForcedOpeningStartTheList) {
  struct Case {
    bool expanded, force;
    int32_t state;
  };
  for (const Case& c : {Case{false, false, PowerList::kCollapsed}, Case{true, false, PowerList::kExpanded},
                        Case{false, true, PowerList::kExpanded}, Case{true, true, PowerList::kExpanded}}) {
    SCOPED_TRACE(std::to_string(c.expanded) + " " + std::to_string(c.force));
    parent->removeAllChildren();
    qvClear(list);
    // Both preferences are written before build(), which reads them to choose the starting state.
    prefs->setBool(c.expanded, PREFS_HUD_POWERLIST_EXPANDED, false);
    prefs->setBool(c.force, PREFS_HUD_POWERLIST_FORCE_EXPAND, false);
    build();
    EXPECT_EQ(list->state, c.state);
    EXPECT_EQ(list->arrowButton->scaleX, c.state == PowerList::kExpanded ? -1 : 1);
    EXPECT_FALSE(prefs->getBool(PREFS_HUD_POWERLIST_FORCE_EXPAND)) << "the forced opening happens once";
    // A forced opening also becomes the stored choice: in the third case the preference starts
    // false and ends true.
    EXPECT_EQ(expandedPreference(), c.state == PowerList::kExpanded);
    // Slot 41 is the balloons' place in the open list. Subtracting the negative distance puts the
    // closed place to the right of it.
    const float expectedX = slotCentre(41).x - (c.state == PowerList::kExpanded ? 0 : slideDistance(false));
    EXPECT_FLOAT_EQ(list->balloonButton->x, expectedX);
  }
}

// One selection is followed through its whole life: collapse, reopen, collapse again and cancel.
// Each step starts from the settled state that the previous run() left.
TEST_F(PowerListTest, ASelectionCollapsesTheListAndTheArrowCancels) {
  prefs->setBool(true, PREFS_HUD_POWERLIST_EXPANDED, false);
  build();
  list->selectPower(PowerList::kBombsId);
  EXPECT_TRUE(list->selectionActive);
  EXPECT_EQ(list->selectedId, PowerList::kBombsId);
  EXPECT_EQ(list->state, PowerList::kCollapsing);
  EXPECT_TRUE(list->arrowButton->isCancelMode());
  // In cancel mode the same arrow carries id 15 instead of 0, which is how the owner can tell a
  // cancel from a toggle.
  EXPECT_EQ(list->arrowButton->buttonID, 15);
  run(0.25f);
  EXPECT_EQ(list->state, PowerList::kCollapsed);
  EXPECT_FLOAT_EQ(list->bombButton->x, slotCentre(kStoreSlot).x) << "the selected button stands in the store's slot";
  EXPECT_FLOAT_EQ(list->balloonButton->color.a, 0) << "the others faded out";
  // Hidden by hand, so that the check after the reopening proves that fading in turns the visible
  // flag back on and not just the alpha.
  list->balloonButton->visible = false;
  EXPECT_FLOAT_EQ(list->arrowButton->color.a, 1) << "the arrow never fades";

  // Collapsed with a selection: the toggle opens the list again and keeps the selection.
  list->toggle();
  EXPECT_EQ(list->state, PowerList::kExpanding);
  EXPECT_TRUE(list->selectionActive);
  run(0.25f);
  EXPECT_EQ(list->state, PowerList::kExpanded);
  // Reopened, the selected button returns from the store's slot to its own, 42, although the
  // selection is still active.
  EXPECT_FLOAT_EQ(list->bombButton->x, slotCentre(42).x);
  EXPECT_FLOAT_EQ(list->balloonButton->color.a, 1);
  EXPECT_TRUE(list->balloonButton->visible) << "fading in shows the button";
  // Expanded with a selection: the toggle runs the selection again.
  list->toggle();
  EXPECT_EQ(list->state, PowerList::kCollapsing);
  run(0.25f);

  // Cancel: the selection ends and the list opens again.
  list->cancelSelection(true, true);
  EXPECT_FALSE(list->selectionActive);
  EXPECT_FALSE(list->arrowButton->isCancelMode());
  EXPECT_EQ(list->arrowButton->buttonID, 0);
  EXPECT_EQ(list->state, PowerList::kExpanding);
  run(0.25f);
  EXPECT_EQ(list->state, PowerList::kExpanded);
  EXPECT_FLOAT_EQ(list->bombButton->x, slotCentre(42).x);
}

TEST_F(PowerListTest, AModeSwitchDuringAPressLeavesTheArrowUpAfterTheTouch) {
  build();
  ExpandCollapseCancelButton* arrow = list->arrowButton;
  // The press is set up first, so that the switch to cancel mode happens while the arrow is held
  // down.
  arrow->setState(Button::kDown);
  list->selectPower(PowerList::kBalloonsId);
  EXPECT_TRUE(arrow->modeSwitched);
  // The switch swaps the arrow's two timelines along with its id, even in the middle of a press.
  EXPECT_EQ(arrow->pressTimeline, kCancelPress);
  EXPECT_EQ(arrow->releaseTimeline, kCancelRelease);
  // The point lies far outside the arrow. The touch-up still has to clear modeSwitched and bring
  // the button up, or it would stay drawn as pressed.
  arrow->onTouchUp(-1000, -1000, 0);
  EXPECT_FALSE(arrow->modeSwitched);
  EXPECT_EQ(arrow->state, Button::kUp);
  EXPECT_TRUE(owner.pressed.empty()) << "a touch-up outside clicks nothing";
}

TEST_F(PowerListTest, TheDailySpinListIsCompactWithAHintAndNoTooltip) {
  // Built without build(), because initForDailySpin() takes the place of createButtons(). The
  // retained list still goes into the member, so TearDown releases it.
  list = qvRetain(PowerList::create());
  list->initForDailySpin(parent, &owner);
  list->resetState();
  EXPECT_TRUE(list->dailySpin);
  ASSERT_NE(list->hintButton, nullptr);
  EXPECT_EQ(list->getTooltip(), nullptr);
  list->expand();
  run(0.25f);
  // The designed slot plus the signed difference of the two slide distances, since this list opens
  // by the compact distance.
  EXPECT_FLOAT_EQ(list->hintButton->x, slotCentre(kFirstSlot).x + slideDistance(true) - slideDistance(false));
  EXPECT_FLOAT_EQ(list->storeButton->x, slotCentre(kStoreSlot).x + slideDistance(true) - slideDistance(false))
      << "the store keeps its slot and opens a slot less far";
}

TEST_F(PowerListTest, TheBounceAndTheHintIconReplay) {
  build();
  // The press and release timelines belong to the button's first child, while the bounce timeline
  // that triggers them belongs to the button itself.
  BaseElement* animation = list->bombButton->getChild(0);
  const float press = animation->getTimeline(kPowerPress)->calculateLength();
  const float release = animation->getTimeline(kPowerRelease)->calculateLength();
  ASSERT_GT(press, 0);
  run(0.3f);  // the release of the reset has run
  list->setBouncing(true);
  // One frame lets the bounce timeline start the press.
  run(1.0f / 60);
  EXPECT_TRUE(animation->isTimelinePlaying(kPowerPress));
  EXPECT_FALSE(animation->isTimelinePlaying(kPowerRelease));
  // The press's length and one more frame lead just into the release.
  run(press + 1.0f / 60);
  EXPECT_TRUE(animation->isTimelinePlaying(kPowerRelease));
  // This stops about halfway through the second's pause. The next half second, with the spare
  // frames already run, ends just after the second bounce has begun.
  run(release + 0.5f);
  EXPECT_FALSE(animation->isTimelinePlaying(kPowerPress)) << "a pause between bounces";
  run(0.5f);
  EXPECT_TRUE(animation->isTimelinePlaying(kPowerPress)) << "the next bounce";
  EXPECT_FLOAT_EQ(list->bombButton->getTimeline(list->bounceTimelines[list->bombButton])->calculateLength(),
                  press + release + 1.0f)
      << "a second's pause after each bounce";
  list->setBouncing(false);
  run(2);
  EXPECT_FALSE(animation->isTimelinePlaying(kPowerPress));

  list->playHintIconAnimation();
  EXPECT_TRUE(list->hintIcon->isTimelinePlaying(kHintIconGlow));
}

// An id without a button still sets selectionActive, but starts no slide and no cancel mode. Code
// that reads the selection must therefore not assume that getButton(selectedId) finds something.
TEST_F(PowerListTest, AnIdWithoutAButtonIsRecordedAndTouchesNothing) {
  build();
  list->selectPower(5);
  EXPECT_TRUE(list->selectionActive);
  EXPECT_EQ(list->selectedId, 5);
  EXPECT_EQ(list->state, PowerList::kCollapsed);
  EXPECT_FALSE(list->arrowButton->isCancelMode());
  list->cancelSelection(true, true);
  EXPECT_TRUE(list->selectionActive) << "cancelling an id without a button does nothing";
  EXPECT_EQ(list->state, PowerList::kCollapsed);
}

TEST_F(PowerListTest, LocksTouchFlagsAndVisibility) {
  build();
  // The lock covers three buttons: the arrow (id 0), the hint and the store.
  list->setLocked(true);
  for (Button* b : {list->getButton(0), list->hintButton, list->storeButton}) EXPECT_FALSE(b->hasTouchMode(BaseElement::kTouchable));
  EXPECT_TRUE(list->balloonButton->hasTouchMode(BaseElement::kTouchable)) << "power-ups stay reachable when locked";
  list->setLocked(false);
  EXPECT_TRUE(list->storeButton->hasTouchMode(BaseElement::kTouchable));
  // Unlike the lock, this switch reaches every button in the list, the power-ups included.
  list->setTouchFlags(false);
  for (const auto& entry : list->buttons) EXPECT_FALSE(entry.second->hasTouchMode(BaseElement::kTouchable)) << entry.first;
  list->setTouchFlags(true);
  EXPECT_TRUE(list->bombButton->hasTouchMode(BaseElement::kTouchable));

  list->setEnabled(false);
  EXPECT_FALSE(list->enabled);
  EXPECT_TRUE(list->cancelBlocked);
  EXPECT_EQ(list->getTooltip(), nullptr) << "no merchandise offer in this edition";

  // The list is collapsed here, so hiding it takes away the arrow and leaves the power-up's own
  // visible flag as it was.
  list->setVisible(false);
  EXPECT_FALSE(list->arrowButton->visible);
  EXPECT_TRUE(list->bombButton->visible) << "buttons follow only while expanded";
}

TEST_F(PowerListTest, BadgesShowAmountsUnlimitedAndTheHintsNA) {
  build();
  EXPECT_EQ(badge(list->bombButton), "0");
  // No updateAmounts() call follows: the new count has to reach the badge through the list's own
  // listening.
  PurchaseHelper::setAmount(product(U"bombs"), 3);
  EXPECT_EQ(badge(list->bombButton), "3") << "the list hears the amount change";
  // This product makes the balloons unlimited and leaves the teleport's count alone.
  PurchaseHelper::setState(product(U"bm5"), PurchaseHelper::kActive, false);
  EXPECT_EQ(badge(list->balloonButton), "\u221E");
  EXPECT_EQ(badge(list->teleportButton), "0");
  EXPECT_EQ(badge(list->hintButton), "0") << "outside level play the hint shows its count";

  ASSERT_NE(list->naLabel, nullptr);
  EXPECT_EQ(list->naLabel->getString()->toStdString(), "NA");
  // With the HUD art loaded the label hangs in the hint's icon slot, whereas without that art it
  // has no parent.
  EXPECT_EQ(list->naLabel->parent->name->toStdString(), "_container_icon");
  list->setHintAvailable(true);
  EXPECT_FALSE(list->naLabel->visible);
  list->setHintAvailable(false);
  EXPECT_TRUE(list->naLabel->visible);
}

TEST_F(PowerListTest, AHintPaidOnThisLevelShowsTheMarkInLevelPlayOnly) {
  ProgressPrefs::setCurrentPack(0);
  ProgressPrefs::setCurrentLevel(2);
  // Pack 0, level 2, mode 1: the hint is paid for one mode of the current level, so mode 0 must
  // still show the count.
  ProgressPrefs::withHintUnlocked(0, 2, 1);
  build();
  struct Case {
    bool playing;
    int32_t mode;
    bool dailySpin;
    const char* badge;
  };
  // The first row meets all three conditions. Each later row breaks just one of them (the mode,
  // the level play or the daily spin) and falls back to the count.
  for (const Case& c : {Case{true, 1, false, "mark"}, Case{true, 0, false, "0"}, Case{false, 1, false, "0"},
                        Case{true, 1, true, "0"}}) {
    owner.playingLevel = c.playing;
    list->mode = c.mode;
    list->dailySpin = c.dailySpin;
    // The fields are written directly, which tells the list nothing, so the badges are recomputed
    // by hand.
    list->updateAmounts();
    EXPECT_EQ(badge(list->hintButton), c.badge) << c.playing << " mode " << c.mode << " spin " << c.dailySpin;
  }
}

TEST_F(PowerListTest, ElementsOutlivingTheListNoLongerReportToIt) {
  build();
  // A slide is started so that timelines are still running when the list goes.
  list->toggle();
  Button* store = qvRetain(list->storeButton);
  qvClear(list);
  // References waiting in the pool could keep the list alive, so they are drained before the
  // check.
  QvAutoreleasePool::drainAndRelease();
  // A running timeline calls its delegate when it ends; a pointer left here would lead into the
  // freed list.
  EXPECT_EQ(store->getTimeline(kOpen)->delegate, nullptr);
  run(0.3f);  // the slide ends with nobody to tell
  // The button finishes its slide on its own and stands in the open slot.
  EXPECT_FLOAT_EQ(store->x, slotCentre(kStoreSlot).x);
  qvRelease(store);
}

TEST_F(PowerListTest, BouncingPlaysOnlyThePowerUpButtons) {
  build();
  list->setBouncing(true);
  for (Button* b : {list->balloonButton, list->bombButton, list->teleportButton}) {
    EXPECT_TRUE(b->isTimelinePlaying(list->bounceTimelines[b]));
  }
  EXPECT_EQ(list->storeButton->timelinesCount(), 4) << "the store button has the list timelines only";
  list->setBouncing(false);
  EXPECT_FALSE(list->bombButton->isTimelinePlaying(list->bounceTimelines[list->bombButton]));
  // The hit is passed to the owner as the store's id, 9. The whole vector is compared, so it also
  // shows that bouncing pressed nothing.
  list->onTouchElementHit(PowerList::kStoreId);
  EXPECT_EQ(owner.pressed, std::vector<int32_t>{9}) << "the tooltip's area opens the store";
}

}  // namespace
