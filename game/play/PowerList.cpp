/*
 * Runs the sliding list of power buttons, with its arrow, store button and tray, and a tooltip
 * where the shopping provider asks for one. createButtons builds it into the parent and has to run
 * before the list is moved. expand() and collapse() start the slides and set a passing state;
 * timelineFinished settles that state and stores it in the preferences, from which resetState puts
 * the list back without a slide. With a power selected, the others fade and fold away while the
 * selected one moves to the store's slot.
 */
#include "game/play/PowerList.h"

#include <vector>

#include "game/ads/AdSeams.h"
#include "game/play/AmountContainer.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/ResourceIds.h"
#include "game/store/AmazonShoppingProvider.h"
#include "game/store/ProductIds.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/ScreenMapping.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/Button.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/Timeline.h"

using namespace PowerListUtils;

namespace {

// Stands in selectedId until a power is chosen. getButton must find nothing under it, which makes
// cancelSelection return at once.
constexpr int32_t kNoSelection = -1;
constexpr float kTooltipRotation = 25.0f;
constexpr float kTooltipScale = 0.6f;
constexpr float kTooltipRise = 75.0f;
constexpr float kTooltipFadeSeconds = 0.25f;
constexpr float kTooltipHoldSeconds = 3.0f;
constexpr float kTooltipTouchableAfter = 0.1f;
// The full length of the showing timeline, 0.25 + 0.25 + 3 + 0.25 = 3.75, so it has to change
// along with the fade and hold times.
constexpr float kTooltipTouchableFor = 3.75f;

// Without a Preferences instance each setting reads as false, so resetState leaves the list
// collapsed.
bool preference(QvString* key) { return Preferences::sharedInstance && Preferences::sharedInstance->getBool(key); }

void storePreference(QvString* key, bool value) {
  if (Preferences::sharedInstance) Preferences::sharedInstance->setBool(value, key, false);
}

// Asked afresh each time and not kept, so resetState can add or drop the tooltip when the answer
// changes.
bool showsTooltip() { return AmazonShoppingProvider::instance()->shouldShowTooltip(); }

// Null for a null button, and for one whose art has no child of that name and type; callers have
// to check.
AmountContainer* badgeOf(Button* button) {
  return button ? dynamic_cast<AmountContainer*>(button->getChildWithName(U"amount"_qs)) : nullptr;
}

QvString* productOf(const char32_t* key) { return makeProductId(QvString::createWithUtf32(key, -1)); }

void playIfPresent(BaseElement* element, int32_t timeline) {
  if (element) element->playTimeline(timeline);
}

}  // namespace

PowerList* PowerList::create() { return qvAutorelease(new PowerList()); }

void PowerList::dealloc() {
  // Taken back first, so no purchase change reaches the list while it is being taken apart.
  PurchaseHelper::removeAmountChangedDelegate(this);
  PurchaseHelper::removeStateChangedDelegate(this);
  // The elements belong to the owner's tree and may outlive the list: their slides must not
  // report to it any more.
  std::vector<BaseElement*> parts{tray, tooltip};
  for (const auto& entry : buttons) parts.push_back(entry.second);
  for (BaseElement* part : parts) {
    if (!part) continue;
    for (int32_t i = 0; i < part->timelinesCount(); ++i) {
      Timeline* timeline = part->getTimeline(i);
      // Only delegates that point to this list are cleared; a timeline that reports elsewhere
      // keeps its listener.
      if (timeline && timeline->delegate == this) timeline->delegate = nullptr;
    }
  }
  if (tooltip) {
    // Relies on createTooltipImage adding the touch area as the tooltip's first child.
    if (auto* area = dynamic_cast<TouchElement*>(tooltip->getChild(0))) area->delegate = nullptr;
  }
  // Gives back the holds taken at the end of createButtons and, for the tooltip, in
  // createTooltipImage. Another element added to parts needs a matching retain.
  for (BaseElement* part : parts) qvRelease(part);
  qvClear(hintIcon);
  qvClear(naLabel);
  QvObject::dealloc();
}

void PowerList::initForDailySpin(BaseElement* parent, PowerListDelegate* delegate) {
  // Set before the build, because createButtons and updateAmounts both read it: a daily-spin list
  // gets no tooltip and shows the hint stock rather than the mark.
  dailySpin = true;
  createButtons(parent, delegate, false);
}

void PowerList::createButtons(BaseElement* parent, PowerListDelegate* delegate, bool blitzGame) {
  owner = delegate;
  parentElement = parent;
  blitz = blitzGame;
  selectedId = kNoSelection;
  const bool isCompact = compact();
  // With the shift, teleports go from kFirstSlot + 3 to kFirstSlot + 2 and balloons to kFirstSlot
  // itself, the slot the hint button has otherwise.
  const int32_t shift = blitzGame ? -1 : 0;  // a Blitz list has no hint button: one slot over

  arrowButton = createArrowButton(delegate, this, &buttons, isCompact);
  parent->addChild(arrowButton);

  teleportButton = createPowerButton(delegate, createIcon(kTeleportIcon), kFirstSlot + 3 + shift, kTeleportsId, this,
                                     &buttons, isCompact);
  parent->addChild(teleportButton);
  bombButton = createPowerButton(delegate, createIcon(kBombIcon), kFirstSlot + 2 + shift, kBombsId, this, &buttons,
                                 isCompact);
  parent->addChild(bombButton);
  balloonButton = createPowerButton(delegate, createIcon(kBalloonIcon), kFirstSlot + 1 + shift, kBalloonsId, this,
                                    &buttons, isCompact);
  parent->addChild(balloonButton);
  // The index of each bounce is kept per button for setBouncing. Only these three powers get one,
  // not the hint button.
  for (Button* button : {teleportButton, bombButton, balloonButton}) bounceTimelines[button] = addBounceTimeline(button);

  if (!blitzGame) {
    // Held, as the label below: without the button's icon slot (an art file that did not load)
    // nothing else holds them.
    qvRelease(hintIcon);
    hintIcon = qvRetain(createHintIcon());
    hintButton = createPowerButton(delegate, hintIcon, kFirstSlot, kHintsId, this, &buttons, isCompact);
    parent->addChild(hintButton);
    qvRelease(naLabel);
    naLabel = qvRetain(Text::createWithFont(FONT_SMALL, U"NA"_qs));
    naLabel->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    naLabel->color = RGBAColor{1, 0, 0, 1};
    // Taken from the stored flag, as setHintAvailable may have been called before there was a
    // label.
    naLabel->visible = !hintAvailable;
    // Shown where the art gives the button an icon slot; held either way, and let go in dealloc.
    if (BaseElement* iconSlot = hintButton->getChildWithName(U"_container_icon"_qs)) iconSlot->addChild(naLabel);
  }

  storeButton = createListButton(nullptr, delegate, kStoreSlot + shift, kStoreId, kStorePress, kStoreRelease, this,
                                 &buttons, isCompact);
  parent->addChild(storeButton);

  tray = Image::createWithResIDQuad(makeImageId(IMAGE_HUD, kTrayQuad));
  tray->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  // The tray starts in its collapsed place. It has to be in the parent before createTooltipImage
  // runs, which finds the tooltip's parent through it.
  const Vector trayClosed = closedPosition(getQuadOffset(makeImageId(IMAGE_HUD, kTrayQuad)));
  tray->setPosition(trayClosed.x, trayClosed.y);
  addListTimelines(tray, this, isCompact);
  parent->addChild(tray);

  if (showsTooltip() && !dailySpin) {
    createTooltipImage();
    if (preference(PREFS_HUD_POWERLIST_EXPANDED) || preference(PREFS_HUD_POWERLIST_FORCE_EXPAND)) {
      // Standing at the end of its slide, then shown for a while.
      tooltip->visible = true;
      tooltip->playTimeline(kOpen);
      // One step as long as the slide carries the tooltip to its end. The slide's callback at time
      // 0 can start the fade during that step, so everything is stopped before the fade is played
      // from its beginning.
      tooltip->update(kSlideSeconds);
      tooltip->stopAllTimelines();
      tooltip->playTimeline(kFadeIn);
    }
  }

  // Held as well as the owner's tree holds them, so the list never points at a dropped element.
  for (const auto& entry : buttons) qvRetain(entry.second);
  qvRetain(tray);

  updateAmounts();
  // Joined only after the elements are held and the amounts filled in, so a purchase change meets
  // a finished list.
  PurchaseHelper::addAmountChangedDelegate(this);
  PurchaseHelper::addStateChangedDelegate(this);
  lastState = 0;
}

void PowerList::createTooltipImage() {
  tooltip = qvRetain(Image::createWithResIDQuad(makeImageId(IMAGE_HUD, kTooltipQuad)));
  setPositionToQuadCenter(tooltip, makeImageId(IMAGE_HUD, kStoreSlot));
  const Vector screenOffset = ScreenMapping::current().offset;
  const Vector c41 = slotCentre(kFirstSlot + 1);
  const Vector c44 = slotCentre(kStoreSlot);
  // This is the folded place, further along by the distance between the two slots. With c41.x =
  // 100, c44.x = 400, a store quad centred at 400 and no screen offset, the tooltip waits at 700
  // and slides to 400 when the list opens.
  tooltip->setPosition(tooltip->x - screenOffset.x + (c44.x - c41.x), tooltip->y + screenOffset.y - kTooltipRise);
  tooltip->rotation = kTooltipRotation;
  tooltip->setScale(kTooltipScale);
  tooltip->visible = false;
  if (tray && tray->parent) tray->parent->addChild(tooltip);

  TouchElement* area = TouchElement::create();
  area->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  area->setSize(tooltip->width, tooltip->height);
  area->id = kStoreId;
  area->delegate = this;
  tooltip->addChild(area);

  const Vector from{tooltip->x, tooltip->y};
  const Vector to{from.x + (c41.x - c44.x), from.y};
  Image* shown = tooltip;
  Timeline* slideIn = slide(from, to, nullptr);
  // The fade starts together with the slide. The callback captures the tooltip and not the list,
  // as the tooltip may outlive the list.
  addCallback(slideIn, 0, [shown](float) { shown->playTimeline(kFadeIn); });
  tooltip->addTimelineAt(slideIn, kOpen);
  tooltip->addTimelineAt(slide(to, from, nullptr), kClose);
  tooltip->addTimelineAt(Timeline::createWithMaxKeyFrames(1), kFadeOut);  // unused slot
  // Key times count from the key before: alpha stays 0 until 0.25 s, reaches 1 at 0.5 s, holds
  // until 3.5 s and is back at 0 at 3.75 s. Touches are let in from 0.1 s and shut out at the end.
  Timeline* showing = Timeline::createWithMaxKeyFrames(5);
  showing->loopCount = 0;
  const uint32_t colour = keyFrameType(TRACK_COLOR, TRANSITION_LINEAR);
  showing->addKeyFrame(0, colour, 1, 1, 1, 0);
  showing->addKeyFrame(kTooltipFadeSeconds, colour, 1, 1, 1, 0);
  showing->addKeyFrame(kTooltipFadeSeconds, colour, 1, 1, 1, 1);
  showing->addKeyFrame(kTooltipHoldSeconds, colour, 1, 1, 1, 1);
  showing->addKeyFrame(kTooltipFadeSeconds, colour, 1, 1, 1, 0);
  TouchElement* touchArea = area;
  addCallback(showing, kTooltipTouchableAfter, [touchArea](float) { touchArea->setTouchMode(BaseElement::kTouchable, true); });
  addCallback(showing, kTooltipTouchableFor, [touchArea](float) { touchArea->setTouchMode(BaseElement::kTouchable, false); });
  tooltip->addTimelineAt(showing, kFadeIn);
  // Off until the showing timeline turns it on, so a tooltip that is not shown takes no touches
  // meant for what lies under it.
  area->setTouchMode(BaseElement::kTouchable, false);
}

// Drops both holds, the tree's and the list's. The cleared pointer lets the other methods skip the
// tooltip and resetState build a new one.
void PowerList::removeTooltip() {
  if (!tooltip) return;
  tooltip->stopAllTimelines();
  tooltip->markForRemoval();
  qvClear(tooltip);
}

void PowerList::onTouchElementHit(int32_t id) {
  // The tooltip's area carries the store's id, so the owner sees a touch on it as a press of the
  // store button.
  if (owner) owner->onButtonPressed(id);
}

Button* PowerList::getButton(int32_t id) const {
  const auto found = buttons.find(id);
  return found == buttons.end() ? nullptr : found->second;
}

void PowerList::playOnListParts(int32_t timeline) {
  playIfPresent(tray, timeline);
  playIfPresent(tooltip, timeline);
}

// Only starts the slides; timelineFinished sets kExpanded when they end. It checks neither state
// nor selection, which toggle() does before calling it.
void PowerList::expand() {
  for (const auto& entry : buttons) entry.second->playTimeline(kOpen);
  playOnListParts(kOpen);
  arrowButton->scaleX = -1;
  state = kExpanding;
}

void PowerList::collapse() {
  for (const auto& entry : buttons) entry.second->playTimeline(kClose);
  playOnListParts(kClose);
  arrowButton->scaleX = 1;
  state = kCollapsing;
}

// A press during a slide is dropped, since neither passing state matches. With a power selected
// the arrow opens the list without giving up the selection, and folds it again around the same
// power.
void PowerList::toggle() {
  if (state == kCollapsed) {
    if (selectionActive) {
      cancelSelection(true, false);
    } else {
      expand();
    }
  } else if (state == kExpanded) {
    if (selectionActive) {
      selectPower(selectedId);
    } else {
      collapse();
    }
  }
}

void PowerList::selectPower(int32_t id) {
  selectionActive = true;
  selectedId = id;
  auto* selected = dynamic_cast<AnimatedButtonEx*>(getButton(id));
  if (!selected || id == kToggleId) return;
  selected->setTouchTimelines(kSelectedPress, kSelectedRelease);
  selected->getChild(0)->playTimeline(kPowerSelect);
  // Brings the button back if an earlier selection had faded it out.
  selected->playTimeline(kFadeIn);
  for (const auto& [otherId, button] : buttons) {
    if (button == selected) continue;
    // The toggle is spared the fade because it serves as the cancel button during a selection.
    if (otherId != kToggleId) button->playTimeline(kFadeOut);
    if (state == kExpanded) button->playTimeline(kClose);
  }
  if (state == kExpanded) {
    // The selected button goes to the store's slot in place of closing with the rest. This is not
    // one of the slides timelineFinished looks for; the kClose of the other parts settles the
    // state.
    selected->playTimeline(kToStoreSlot);
    playOnListParts(kClose);
    state = kCollapsing;
  }
  arrowButton->scaleX = 1;
  arrowButton->setCancelMode();
}

// With clearSelection false the power stays selected and only the list opens, as toggle() needs.
// With expandAgain false the other buttons fade in where they are and the list stays folded.
void PowerList::cancelSelection(bool expandAgain, bool clearSelection) {
  auto* selected = dynamic_cast<AnimatedButtonEx*>(getButton(selectedId));
  if (!selected || selectedId == kToggleId) return;
  if (clearSelection) {
    selected->setTouchTimelines(kPowerPress, kPowerRelease);
    selected->getChild(0)->playTimeline(kPowerDeselect);
    selected->setState(Button::kUp);
  }
  if (state != kExpanded) {
    for (const auto& [otherId, button] : buttons) {
      if (button == selected) continue;
      if (otherId != kToggleId) button->playTimeline(kFadeIn);
      if (expandAgain) button->playTimeline(kOpen);
    }
    if (expandAgain) {
      selected->playTimeline(kFromStoreSlot);
      playOnListParts(kOpen);
      state = kExpanding;
      arrowButton->scaleX = -1;
    }
  }
  if (clearSelection) {
    selectionActive = false;
    arrowButton->setExpandMode();
  }
}

void PowerList::timelineFinished(Timeline* timeline) {
  // The meaning of a timeline lies in its index on its owner. Several parts may end the same slide
  // and write the same state again, which does no harm; other indexes, or a timeline without an
  // owner, are ignored.
  const int32_t index = timeline->owner ? timeline->owner->getTimelineIndex(timeline) : -1;
  if (index == kClose) {
    state = kCollapsed;
    storePreference(PREFS_HUD_POWERLIST_EXPANDED, false);
  } else if (index == kOpen) {
    state = kExpanded;
    storePreference(PREFS_HUD_POWERLIST_EXPANDED, true);
  }
}

void PowerList::resetButton(int32_t id, Button* button, bool open) {
  BaseElement* animation = button->getChild(0);
  auto* animated = dynamic_cast<AnimatedButtonEx*>(button);
  if (id == kStoreId) {
    // Playing the press animation and stopping it just below takes the art back to the start of
    // the press, whatever it was showing before. Each kind of button has its own index for it.
    animation->playTimeline(kStorePress);
  } else if (id == kToggleId) {
    animation->playTimeline(kExpandPress);
  } else if (animated) {
    animated->setTouchTimelines(kPowerPress, kPowerRelease);
    animation->playTimeline(kPowerPress);
  }
  animation->stopAllTimelines();
  button->playTimeline(open ? kClose : kOpen);  // the first key of each is where it stands
  button->stopAllTimelines();
  // Undoes what a selection's fade or setVisible(false) left on the button.
  button->visible = true;
  button->color = RGBAColor{1, 1, 1, 1};
  button->setState(Button::kUp);
}

void PowerList::resetState() {
  // Read before the writes below. A forced expansion counts once: with expanded false and forced
  // true the list opens, the forced flag is cleared and expanded is stored as true.
  const bool open = preference(PREFS_HUD_POWERLIST_EXPANDED) || preference(PREFS_HUD_POWERLIST_FORCE_EXPAND);
  storePreference(PREFS_HUD_POWERLIST_FORCE_EXPAND, false);
  storePreference(PREFS_HUD_POWERLIST_EXPANDED, open);
  for (const auto& [id, button] : buttons) resetButton(id, button, open);
  if (tray) {
    tray->playTimeline(open ? kClose : kOpen);
    tray->stopAllTimelines();
    tray->visible = true;
    tray->color = RGBAColor{1, 1, 1, 1};
  }
  if (!showsTooltip() || dailySpin) {
    removeTooltip();
  } else {
    if (!tooltip) createTooltipImage();
    tooltip->visible = true;
  }
  selectionActive = false;
  // Set directly, as no slide runs here that timelineFinished could settle.
  state = open ? kExpanded : kCollapsed;
  if (arrowButton) {
    arrowButton->scaleX = open ? -1 : 1;
    arrowButton->setExpandMode();
  }
  updateAmounts();
}

void PowerList::setVisible(bool visible) {
  if (arrowButton) arrowButton->visible = visible;
  // While folded or sliding, only the arrow follows the call; the other buttons keep their
  // visibility, and the tray is left alone in any state.
  if (state != kExpanded) return;
  for (const auto& entry : buttons) entry.second->visible = visible;
}

// The flag is kept as well, for a label that createButtons makes later. A Blitz list has no label.
void PowerList::setHintAvailable(bool available) {
  hintAvailable = available;
  if (naLabel) naLabel->visible = !available;
}

void PowerList::setLocked(bool isLocked) {
  locked = isLocked;
  // The power buttons stay touchable under the lock. The hint button is null in a Blitz list,
  // hence the check.
  for (Button* button : {getButton(kToggleId), hintButton, storeButton}) {
    if (button) button->setTouchMode(BaseElement::kTouchable, !isLocked);
  }
}

// Sets the same touch mode as setLocked without looking at the lock, so for the three buttons they
// share the later call wins.
void PowerList::setTouchFlags(bool touchable) {
  for (const auto& entry : buttons) entry.second->setTouchMode(BaseElement::kTouchable, touchable);
  if (tooltip) tooltip->setTouchMode(BaseElement::kTouchable, touchable);
}

// Changes flags only; the touch mode of the buttons stays as it was.
void PowerList::setEnabled(bool isEnabled) {
  enabled = isEnabled;
  cancelBlocked = !isEnabled;
}

void PowerList::playHintIconAnimation() {
  if (!hintIcon) return;
  // Stopped first, so a repeated call starts the glow again from the beginning.
  hintIcon->stopAllTimelines();
  hintIcon->playTimeline(kHintIconGlow);
}

void PowerList::setBouncing(bool bouncing) {
  for (const auto& [button, timeline] : bounceTimelines) {
    if (bouncing) {
      button->playTimeline(timeline);
    } else {
      // Stops the bounce alone, so a slide or fade on the same button goes on.
      button->stopTimelineAt(timeline);
    }
  }
}

void PowerList::updateAmounts() {
  if (hintButton) {
    const int32_t pack = ProgressPrefs::getCurrentPack();
    const int32_t level = ProgressPrefs::getCurrentLevel();
    // The mark replaces the stock when the hint for the level being played is already unlocked. A
    // pack or level of -1 means there is none to ask about, so those tests come ahead of
    // isHintUnlocked. In all other cases, and without a badge, the number of hints is written.
    const bool paid = !dailySpin && owner && owner->isPlayingLevel() && pack != -1 && level != -1 &&
                      ProgressPrefs::isHintUnlocked(pack, level, mode);
    AmountContainer* badge = badgeOf(hintButton);
    if (paid && badge) {
      badge->showMark();
    } else {
      setAmountText(hintButton, productOf(U"hints"));
    }
  }
  if (bombButton) setAmountText(bombButton, productOf(U"bombs"));
  if (teleportButton) setAmountText(teleportButton, productOf(U"teleports"));
  if (balloonButton) setAmountText(balloonButton, productOf(U"balloons"));
}
