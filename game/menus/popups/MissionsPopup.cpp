/*
 * Shows the missions as rows in the standard frame, each with its description and either a gauge
 * and countdown or a closed mark. init builds the first list, sizes the frame to it and registers
 * the popup with the mission manager. Once removeContent has dropped the list, the next update
 * builds a new one from the manager's current missions, or hides the popup when there are none.
 * dealloc ends the registration.
 */
#include "game/menus/popups/MissionsPopup.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "game/menus/popups/PopupWidgets.h"
#include "game/play/StatusIndicators.h"
#include "game/progress/TimerElementExt.h"
#include "game/resources/GameStrings.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/RichText.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/PrimitiveElements.h"

using namespace PopupWidgets;

namespace {

constexpr int32_t kMapAssets = 180;
constexpr int32_t kRowQuad = 103, kGaugeFrameQuad = 104, kGaugeFillQuad = 105, kGaugeRingQuad = 106;
// The badges run backwards: table 0 shows quad 109, table 2 quad 107.
constexpr int32_t kFirstBadgeQuad = 109;
constexpr int32_t kClosedMarkQuad = 110, kClockQuad = 111, kDescriptionQuad = 113, kTimerQuad = 115;
constexpr int32_t kListTopQuad = 17;
constexpr int32_t kTitle = 338;
// kSideMargin is taken once from the full width, so the centred list keeps 30 on either side.
// kEdgeMargin lifts the list's top in buildList and is added twice in frameHeightFor.
constexpr float kSpacing = 10, kSideMargin = 60, kEdgeMargin = 30;
constexpr RGBAColor kDescriptionColour{0, 89 / 255.0f, 165 / 255.0f, 1};
constexpr RGBAColor kTimerColour{212 / 255.0f, 54 / 255.0f, 0, 1};

int32_t mapQuad(int32_t quad) { return makeImageId(kMapAssets, quad); }
int32_t popupQuad(int32_t quad) { return makeImageId(Krel2Popup::kFrameResource, quad); }

// At the quad's place on the row, its top-left corner where the artist put it; a scaled element
// keeps its top-left corner there.
BaseElement* placedOnRow(BaseElement* element, int32_t quad) {
  const Vector at = getRelativeQuadOffset(mapQuad(kRowQuad), mapQuad(quad));
  element->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  element->setRotationCenterByAnchor(BaseElement::LEFT | BaseElement::TOP);
  element->setPosition(at.x, at.y);
  return element;
}

Image* quadImage(int32_t quad) { return Image::createWithResIDQuad(mapQuad(quad)); }

// The gauge of the progress in its frame, clipped to it, with the reward's badge on top.
BaseElement* gauge(Missions::MissionInstance& mission) {
  BaseElement* frame = placedOnRow(quadImage(kGaugeFrameQuad), kGaugeFrameQuad);
  ScissorElementEx* clip = ScissorElementEx::create();
  clip->setSize(frame->width, frame->height);
  clip->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  EnergyIndicator::Indicator* indicator =
      EnergyIndicator::Indicator::create()->initWith(0, mapQuad(kGaugeRingQuad), mapQuad(kGaugeFillQuad));
  indicator->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  // The cast drops the fraction: progress 0.999 gives 99, so rounding never shows a full gauge
  // early.
  indicator->setPercent(static_cast<float>(static_cast<int32_t>(mission.getProgress() * 100)));
  clip->addChild(indicator);
  frame->addChild(clip);
  // Table 1 gives quad 108. A table of 3 would reach 106, the gauge's ring, so tables must stay
  // within 0 to 2. The badge hangs on the frame, not on the clip, so it is not cut off.
  Image* badge = quadImage(kFirstBadgeQuad - mission.getDefinition().rewardTable);
  badge->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  frame->addChild(badge);
  return frame;
}

// The description at half the small font, wrapped at twice the area's width; a text too large
// for the area at that scale is fitted into it.
BaseElement* description(const Missions::MissionDefinition& definition) {
  const Vector area = getQuadSize(mapQuad(kDescriptionQuad));
  const std::string words = Missions::MissionInstance::getDescription(definition);
  BaseElement* text = Text::createWithFontAlignWidth(kSmallFont, QvString::createWithStdString(words), Text::kLeft,
                                                     2 * area.x);
  // The sizes are halved because the text is to be drawn at half scale: a text 130 high in an area
  // 60 high counts as 65 and must be fitted.
  if (text->width / 2 > area.x || text->height / 2 > area.y) {
    text = fittingText(QvString::createWithStdString("[l]" + words), kSmallFont, kSmallFont, 0.95f * area.x,
                       0.95f * area.y, 0, 0.5f);
  } else {
    text->setScale(0.5f);
  }
  // Coloured only now, since the branch above may have replaced the text with a new element.
  text->color = kDescriptionColour;
  return placedOnRow(text, kDescriptionQuad);
}

// The seconds are clamped before the cast to 32 bits: 3,000,000,000 becomes 2,147,483,647 instead
// of wrapping, and anything below -1 becomes -1.
BaseElement* countdown(const Missions::MissionDefinition& definition) {
  const int64_t left = std::clamp<int64_t>(Missions::MissionInstance::getSecondsLeft(definition), -1,
                                           std::numeric_limits<int32_t>::max());
  TimerElementExt* timer = TimerElementExt::create();
  timer->initWithDuration(nullptr, kSmallFont, static_cast<int32_t>(left));
  timer->alignment = Text::kLeft;
  // The alignment changed after the timer was initialised, so the string is set again to be laid
  // out with it.
  timer->setStringWithWidth(timer->getFormattedString(), timer->width);
  // Scales the text to the height of its quad: text 40 high for a quad 24 high gets 0.6. The check
  // avoids dividing by zero.
  if (timer->height > 0) timer->setScale(getQuadSize(mapQuad(kTimerQuad)).y / timer->height);
  timer->color = kTimerColour;
  return placedOnRow(timer, kTimerQuad);
}

// A cancelled mission keeps its description but shows the closed mark in the gauge's place, with
// no clock or countdown.
BaseElement* missionRow(Missions::MissionInstance& mission) {
  BaseElement* row = createSymmetricImage(mapQuad(kRowQuad));
  const bool closed = mission.cancelled;
  row->addChild(closed ? placedOnRow(quadImage(kClosedMarkQuad), kClosedMarkQuad) : gauge(mission));
  row->addChild(description(mission.getDefinition()));
  if (!closed) {
    row->addChild(placedOnRow(quadImage(kClockQuad), kClockQuad));
    row->addChild(countdown(mission.getDefinition()));
  }
  return row;
}

// The frame reaches as far below the list as the list's top lies under the frame's top.
float frameHeightFor(const BaseElement* list) { return list->y + list->height + 2 * kEdgeMargin; }

}  // namespace

// Returns null when no mission is left to do, so callers must check. all_of is also true for an
// empty list, which means init runs only when there are missions and buildList gives it a list.
MissionsPopup* MissionsPopup::create() {
  Missions::Manager& manager = Missions::Manager::instance();
  manager.sortByStart();
  const auto& missions = manager.missions;
  if (std::all_of(missions.begin(), missions.end(), [](const auto& mission) { return mission->isCompleted(); })) {
    return nullptr;
  }
  return qvAutorelease(new MissionsPopup())->init();
}

// The list comes first because the frame's height is computed from it. The name must follow frame,
// which sets the general "Krel2Popup" name on the way. Lists built later are put into this same
// frame without resizing it.
MissionsPopup* MissionsPopup::init() {
  content = buildList();
  frame(this, frameHeightFor(content), true);
  setName(QvString::createWithUtf32(kName, -1));
  addChild(content);
  Missions::Manager::instance().addDelegate(this);
  return this;
}

// Null only when the manager holds no missions. Completed missions still get a row here, although
// create refuses to open when all of them are completed.
BaseElement* MissionsPopup::buildList() {
  Missions::Manager& manager = Missions::Manager::instance();
  if (manager.missions.empty()) return nullptr;
  const float width = getQuadSize(popupQuad(kMiddlePiece)).x - kSideMargin;
  VBox* box = VBox::create()->initWithOffsetAlignWidth(kSpacing, HCENTER, width);
  Text* title = Text::createWithFont(kBigFont, gameString(kTitle));
  title->alignment = Text::kCenter;
  title->fitToWidth(width);
  box->addChild(title);
  // Sorted again because update also comes here, possibly long after create did its sorting.
  manager.sortByStart();
  for (const auto& mission : manager.missions) box->addChild(missionRow(*mission));
  box->setAnchors(HCENTER | TOP, HCENTER | TOP);
  box->y = getRelativeQuadOffset(popupQuad(kTopPiece), popupQuad(kListTopQuad)).y - kEdgeMargin;
  return box;
}

void MissionsPopup::update(float dt) {
  Krel2Popup::update(dt);
  // A missing list is the signal to rebuild; closing keeps hide from being called again on the
  // following frames.
  if (content || closing) return;
  content = buildList();
  if (content) {
    addChild(content);
  } else {
    closing = true;
    hide();
  }
}

// Only marks the old list for removal and clears the pointer; the replacement waits for the next
// update, so repeated calls before then cost a single rebuild.
void MissionsPopup::removeContent() {
  if (!content) return;
  content->markForRemoval();
  content = nullptr;
}

void MissionsPopup::dealloc() {
  // Done before the base class tears the popup down, so the manager no longer notifies a popup
  // that is going away.
  Missions::Manager::instance().removeDelegate(this);
  Krel2Popup::dealloc();
}
