/*
 * Shows a level on the map: its button with number and medals, its lock, its blink and the
 * pictures of friends who are at it. initWithPos builds the layers from the node's state, and
 * locked_ then decides whether button or lock is drawn. An unlock runs from playUnlockAnimation
 * through the end of the burst to timelineFinished, which swaps the lock for the button and calls
 * the node's finishUnlock. setSelected draws the same tree in two passes by switching visible
 * flags.
 */
#include "game/map/LevelElement.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "game/map/GatesNode.h"
#include "game/map/LevelNode.h"
#include "game/map/MapSeams.h"
#include "game/progress/ProgressPrefs.h"
#include "game/social/FacebookNetworkManager.h"
#include "game/social/Players.h"
#include "game/social/SocialSeams.h"
#include "game/play/UIFactory.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/Action.h"
#include "qvframework/visual/ActionData.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/visual/Track.h"

namespace {

constexpr int32_t kPressTimeline = 4;
constexpr int32_t kReleaseTimeline = 5;
// The end of this timeline, not of the lock's own, completes an unlock.
constexpr int32_t kBurstTimeline = 2;
// The start timeline leads into the loop; the stop timeline replaces both when the blink ends.
constexpr int32_t kBlinkLoop = 6, kBlinkStart = 7, kBlinkStop = 8;
constexpr int32_t kButtonQuadWide = 66, kButtonQuadNarrow = 65, kButtonQuadHeight = 64;
// Only the differences between the places of these quads are used, to set slot and medal relative
// to what holds them.
constexpr int32_t kSlotFrameQuad = 40, kSlotQuad = 41, kMedalQuad = 42;

BaseElement* emptyElement(float w, float h) {
  BaseElement* element = BaseElement::create();
  element->setSize(w, h);
  element->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  return element;
}

// A still copy of a lock look: the named part in the pose of its timeline's first frame.
BaseElement* stillLock(const char* part, int32_t timeline, Vector* size) {
  // Returns null when the file or the part is missing. The size is that of the whole animation,
  // and it is written before the part is looked up, so a missing part still leaves the caller a
  // size.
  BaseElement* source = createElementFromResource(LevelElement::kElementFile, 1);
  auto* animation = dynamic_cast<FlashAnimation*>(source);
  if (!animation) return nullptr;
  animation->showTimelineStart(timeline);
  *size = animation->getSize();
  BaseElement* lock = animation->getChildWithName(QvString::createWithStdString(part));
  if (!lock) return nullptr;
  BaseElement* copied = lock->copy(true, true, true);
  // The copy keeps the pose it was taken in; without the timeline it cannot be played out of it.
  copied->removeTimelineAt(timeline);
  return copied;
}

}  // namespace

LevelElement* LevelElement::create(Vector position, LevelNode* node) {
  auto* element = new LevelElement();
  element->initWithPos(position, node);
  return qvAutorelease(element);
}

LevelElement* LevelElement::initWithPos(Vector position, LevelNode* node) {
  GraphElement::initWithPos(position);
  node_ = node;
  // The size comes from the atlas, not from the look: the wider of two quads, and the height of a
  // third. quadPlace returns zeros while the atlas is not loaded, so the element would then have
  // no size.
  width = std::max(quadPlace(kAtlas, kButtonQuadWide).width, quadPlace(kAtlas, kButtonQuadNarrow).width);
  height = quadPlace(kAtlas, kButtonQuadHeight).height;
  setScale(0.9f, 0.9f);

  blinkLayer_ = emptyElement(0, 0);
  blinkLayer_->setEnabled(false);
  FlashAnimation* look = createFilteredElementShared(kElementFile, {kPressTimeline, kReleaseTimeline});
  if (!look) look = FlashAnimation::create();
  // A button holds its look by the top left corner; the file anchors the look by its centre.
  look->anchor = LEFT | TOP;
  lockLayer_ = emptyElement(look->width, look->height);
  lockLayer_->parentAnchor = kNoParentAnchor;
  lockLayer_->updateable = false;
  lockLayer_->setTouchMode(kTouchable, false);

  button_ = AnimatedButtonEx::createWithAnimation(look, nullptr, kPressTimeline, kReleaseTimeline, 0);
  button_->setAnchors(CENTER, CENTER);
  button_->delegate = this;

  // State 1 is built with the lock even if the node already counts as unlocked, because the unlock
  // still has to be played; the node is queued for that further down.
  locked_ = !node->isUnlocked() || node->getState() == 1;
  if (!locked_) {
    lockLayer_->setEnabled(false);
  } else {
    Vector size;
    // The part and timeline chosen here must agree with lockTimeline, so that the opening plays
    // the timeline whose first frame the still lock shows.
    BaseElement* lock = node->getSkin() == 1 ? stillLock("locked_level_2", 0, &size) : stillLock("locked_level", 1, &size);
    lockHolder_ = emptyElement(size.x, size.y);
    if (lock) lockHolder_->addChild(lock);
    // An inverted level mirrors its lock. The holder carries the flip, so the opening that later
    // replaces the still copy is mirrored too.
    if (node->isInverted()) lockHolder_->scaleX = -1;
    lockHolder_->updateable = false;
    lockHolder_->setTouchMode(kOwnTouchNeedsHit, true);
    lockHolder_->setTouchHandler(kTouchDown, [node](float, float, int32_t) {
      // The lock of a level behind a closed gate opens that gate's popup.
      auto* gate = dynamic_cast<GatesNode*>(node->getParent());
      // Only a gate that is the direct parent and still in state 0 reacts. The tap counts as
      // handled in either case.
      if (gate && gate->getState() == 0) gate->onElementPressed();
      return true;
    });
    button_->setEnabled(false);
    if (node->getState() == 1) ProcessingQueue::instance()->addElement(node);
  }
  addChild(blinkLayer_);
  addChild(button_);
  addChild(lockLayer_);
  if (lockHolder_) addChild(lockHolder_);
  if (!locked_) addMedals();
  if (BaseElement* numbers = button_->getChildWithName(U"_numbers"_qs)) {
    writeNumber(numbers, node->getNumber());
    // writeNumber appends its text as the last child of the part, so the last child is the number.
    // Without a "_numbers" part number_ stays null and setSelected takes its short way.
    number_ = numbers->getChild(numbers->childrenCount() - 1);
  }

  avatarsLayer_ = emptyElement(width, height);
  avatarsLayer_->updateable = false;
  avatarsLayer_->setTouchMode(kTouchable, false);
  addChild(avatarsLayer_);
  addFriends();
  return this;
}

void LevelElement::addFriends() {
  FacebookNetworkManager* network = FacebookNetworkManager::instance();
  const std::vector<FacebookPlayer*>* friends = network->getFriends();
  if (!network->isLoggedIn() || !friends) return;
  int32_t shown = 0;
  for (const FacebookPlayer* player : *friends) {
    const ProgressData* progress = player ? player->getProgressData() : nullptr;
    // Only friends whose progress stands at exactly this pack and level are shown.
    if (!progress || progress->getPack() != node_->getPack() || progress->getLevel() != node_->getLevel()) continue;
    BaseElement* picture = player->getAvatarImage();
    if (!picture) continue;
    auto* frame = dynamic_cast<FlashAnimation*>(createElementFromResource(kFriendsFile, 1));
    BaseElement* photo = frame ? frame->getChildWithName(U"_photo"_qs) : nullptr;
    if (!photo) return;  // a bundle without the frame shows no friends
    frame->showTimelineStart(0);
    // Centred in the photo part, which it fills.
    picture->setAnchors(CENTER, CENTER);
    picture->ignoreParentTimelineCommands = true;
    // Width and height are scaled separately, so the picture fills the part even if its shape
    // differs: 100 by 50 in a part of 50 by 50 gets 0.5 and 1. The test keeps a picture without a
    // size from dividing by zero.
    if (picture->width > 0 && picture->height > 0) picture->setScale(photo->width / picture->width, photo->height / picture->height);
    photo->addChild(picture);
    ++shown;
    frame->setAnchors(HCENTER | BOTTOM, LEFT | TOP);
    // The first friend stands at x 42, the second at 54. A friend without a picture is skipped
    // before the count rises and leaves no gap.
    frame->setPosition(30.0f + 12.0f * static_cast<float>(shown), 18.0f);
    avatarsLayer_->addChild(frame);
  }
}

void LevelElement::addMedals() {
  // The first four levels of the first pack have one medal slot.
  const bool past = node_->getPack() > 0 || node_->getLevel() > 3;
  struct Slot {
    const char* part;
    int32_t kind;
  };
  const Slot three[] = {{"_medal", 0}, {"_medal2", 1}, {"_medal3", 2}};
  // The single slot uses the part "_medal2" but asks for medal kind 0, so part and kind must not
  // be taken for the same number.
  const Slot one[] = {{"_medal2", 0}};
  const QuadPlace frame = quadPlace(kAtlas, kSlotFrameQuad), slot = quadPlace(kAtlas, kSlotQuad),
                  medal = quadPlace(kAtlas, kMedalQuad);
  for (const Slot& s : past ? std::vector<Slot>(three, three + 3) : std::vector<Slot>(one, one + 1)) {
    BaseElement* part = button_->getChildWithName(QvString::createWithStdString(s.part));
    if (!part) continue;
    Image* slotImage = Image::createWithResIDQuad(makeImageId(kAtlas, kSlotQuad));
    slotImage->setAnchors(LEFT | TOP, LEFT | TOP);
    // Both images hang by their top left corners, so each offset is taken from its holder's: with
    // frame, slot and medal at x 10, 14 and 17, the slot goes to 4 in the part and the medal to 3
    // in the slot.
    slotImage->setPosition(slot.x - frame.x, slot.y - frame.y);
    slotImage->updateable = false;
    slotImage->setTouchMode(kTouchable, false);
    slotImage->ignoreParentTimelineCommands = true;
    if (ProgressPrefs::hasMedal(node_->getPack(), node_->getLevel(), s.kind)) {
      Image* medalImage = Image::createWithResIDQuad(makeImageId(kAtlas, kMedalQuad));
      medalImage->setAnchors(LEFT | TOP, LEFT | TOP);
      medalImage->setPosition(medal.x - slot.x, medal.y - slot.y);
      medalImage->ignoreParentTimelineCommands = true;
      slotImage->addChild(medalImage);
      ++medals_;
    }
    part->addChild(slotImage);
    // Counts the slots that found their part, earned or not; medals_ counts only the earned ones.
    ++medalSlots_;
  }
}

BaseElement* LevelElement::getButton() const { return button_; }

int32_t LevelElement::lockTimeline() const { return node_->getSkin() == 1 ? 0 : 1; }

void LevelElement::onButtonPressed(int32_t) {
  // Without a delegate a press does nothing.
  if (LevelNodeDelegate* delegate = node_->getDelegate()) delegate->onLevelChoose(node_);
}

void LevelElement::playUnlockAnimation() {
  if (lockHolder_) {
    // The still copy gives way to the playable lock. If that cannot be made, the holder stays
    // empty and the unlock goes on with the burst.
    lockHolder_->removeAllChildren();
    if (FlashAnimation* opening = createFilteredElementShared(kElementFile, {lockTimeline()})) {
      lockHolder_->addChild(opening);
      opening->playTimeline(lockTimeline());
    }
    lockHolder_->updateable = true;
  }
  lockLayer_->updateable = true;
  FlashAnimation* burst = createFilteredElementShared(kElementFile, {kBurstTimeline});
  if (!burst) burst = FlashAnimation::create();
  burst->setAnchors(CENTER, CENTER);
  lockLayer_->addChild(burst);
  burst->playTimeline(kBurstTimeline);
  if (Timeline* timeline = burst->getTimeline(kBurstTimeline)) {
    timeline->delegate = this;
  } else {
    timelineFinished(nullptr);  // a file without the burst opens at once
  }
  MapSeams::playSound(kUnlockSound);
}

void LevelElement::timelineFinished(Timeline* timeline) {
  // Accepts null, which playUnlockAnimation passes when there is no burst, or a timeline whose
  // owner sits directly in the lock layer. Timelines of other elements must not end the unlock.
  if (timeline && (!timeline->owner || timeline->owner->parent != lockLayer_)) return;
  locked_ = false;
  button_->setEnabled(true);
  lockLayer_->setEnabled(false);
  if (lockHolder_) lockHolder_->setEnabled(false);
  // The node is told last, when the element already shows and accepts presses as an unlocked
  // level.
  node_->finishUnlock();
}

void LevelElement::playIdleTimeline() {
  if (Timeline* squash = UIFactory::createSquashBounceTimeline(button_)) button_->addTimelineAndPlay(squash);
}

void LevelElement::startBlinkAnimation() {
  blinkLayer_->setEnabled(true);
  // The blink is made on the first start and found again by its name, so later starts reuse it and
  // do not add the loop action twice.
  BaseElement* blink = blinkLayer_->getChildWithName(U"blink_anim"_qs);
  if (!blink) {
    FlashAnimation* made = createFilteredElementShared(kElementFile, {kBlinkStart, kBlinkStop, kBlinkLoop});
    if (!made) return;
    made->setName(U"blink_anim"_qs);
    made->setAnchors(CENTER, CENTER);
    made->setTimelineLoopTypeRecursively(kBlinkLoop, LOOP_REPLAY);
    // Timeline 7 starts the loop 6 at its very beginning.
    if (Timeline* start = made->getTimeline(kBlinkStart)) {
      Track* actions = start->getTrack(TRACK_ACTION);
      // An action list at time 0 gets the loop added to it, and a timeline without action keys
      // gets a new key. If the first key comes later or has no list, nothing is added.
      if (actions && actions->keyFrameCount() > 0 && actions->keyFrameAt(0)->time == 0 && actions->keyFrameAt(0)->actions) {
        actions->keyFrameAt(0)->actions->addObject(Action::create(made, AC_PLT, 0, static_cast<float>(kBlinkLoop), 0, 0));
      } else if (!actions || actions->keyFrameCount() == 0) {
        KeyFrame key;
        KeyFrame::makeSimpleAction(key, made, AC_PLT, 0, static_cast<float>(kBlinkLoop), 0);
        start->addKeyFrame(key);
      }
    }
    blinkLayer_->addChild(made);
    made->update(static_cast<float>(QvF::Random::uniform(6)));
    blink = made;
  }
  // A stop timeline or an old loop may still be running; both must end before the start plays
  // again.
  blink->stopAllTimelines();
  blink->playTimeline(kBlinkStart);
}

void LevelElement::stopBlinkAnimation() {
  if (BaseElement* blink = blinkLayer_->getChildWithName(U"blink_anim"_qs)) {
    // The loop would otherwise run on beside the stop timeline. The blink itself stays in its
    // layer for the next start, and without one there is nothing to do.
    blink->stopAllTimelines();
    blink->playTimeline(kBlinkStop);
  }
}

void LevelElement::setSelected(bool avatarsOnly) {
  // Each call sets the visible flags of all layers before drawing, so they need no restoring
  // afterwards.
  avatarsLayer_->visible = avatarsOnly;
  const bool rest = !avatarsOnly;
  if (lockHolder_) lockHolder_->visible = rest && locked_;
  lockLayer_->visible = rest && locked_;
  button_->visible = rest && !locked_;
  blinkLayer_->visible = rest;
  // A locked level hides its button in both passes, so there is no number to draw apart.
  if (!number_ || locked_) {
    draw();
    return;
  }
  // The number is text, which cannot join the first pass's batch of pictures: it draws in the
  // second pass, alone on its branch of the button.
  number_->visible = avatarsOnly;
  // Both passes need the button: the first for its pictures, the second because the number hangs
  // below it and would vanish with a hidden ancestor.
  button_->visible = true;
  std::vector<std::pair<BaseElement*, bool>> hidden;
  if (avatarsOnly) {
    // Climbs from the number to the button and hides the siblings at each step, which leaves the
    // single path to the number visible.
    for (BaseElement* branch = number_; branch != button_ && branch->parent; branch = branch->parent) {
      for (int32_t i = 0; i < branch->parent->childrenCount(); ++i) {
        BaseElement* sibling = branch->parent->getChild(i);
        if (sibling == branch) continue;
        hidden.emplace_back(sibling, sibling->visible);
        sibling->visible = false;
      }
    }
  }
  draw();
  // Siblings get back the visibility they had, since some may have been hidden before the pass.
  for (auto& [element, wasVisible] : hidden) element->visible = wasVisible;
  number_->visible = true;
}
