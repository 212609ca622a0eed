/*
 * Builds the scrolling list of advertised games and opens a game's link when its entry is tapped.
 * initWithSystem() makes one button for each banner whose picture is ready, stacks them in a
 * column inside a scroll container and adds caps at the edges when the column is too tall for it.
 * createEntry() builds a card with text, picture, sparkles and frame, and timelineFinished() keeps
 * the sparkles going by picking their next rise at random. A button carries its banner's id, by
 * which onButtonPressed() finds the banner again.
 */
#include "game/ads/MoreGamesElement.h"

#include <string>

#include "game/ads/Banner.h"
#include "game/ads/BannerLinks.h"
#include "game/ads/BannerSystem.h"
#include "game/ads/MoreGamesScrollableContainer.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/TiledImages.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kTextFont = 106;
constexpr int32_t kFirstTapSound = 356;  // and 357
constexpr float kColumnGap = 2;
constexpr float kSpacer = 5;
constexpr float kWidthShare = 0.97f;
constexpr float kEntryDrop = 16;
constexpr float kEntryExtraHeight = 12;
constexpr float kPressedScale = 1.1f;
constexpr float kTextScale = 0.7f;
constexpr float kSparkleScale = 0.45f;
// The list scrolls once a touch has moved this far down or up, and keeps its speed this long.
constexpr float kScrollCancel = 10;
constexpr float kInertiaWindow = 0.3f;

int32_t quadId(int32_t quad) { return makeImageId(MoreGamesElement::kAtlas, quad); }
Vector quadSize(int32_t quad) { return getQuadSize(quadId(quad)); }
Vector quadOffset(int32_t quad) { return getQuadOffset(quadId(quad)); }

// A draw in 0 .. bound - 1 from the engine's random source.
float randomBelow(uint32_t bound) { return static_cast<float>(QvF::Random::uniform(bound)); }

BaseElement* spacer(float width) {
  BaseElement* element = BaseElement::create();
  element->setSize(width, kSpacer);
  return element;
}

void addPositionKey(Timeline* timeline, float seconds, float x, float y, uint8_t transition = TRANSITION_LINEAR) {
  timeline->addKeyFrame(seconds, keyFrameType(TRACK_POSITION, transition), x, y);
}

}  // namespace

MoreGamesElement* MoreGamesElement::create() { return qvAutorelease(new MoreGamesElement()); }

// A system of another type becomes null here; the list is then built without entries.
MoreGamesElement* MoreGamesElement::initWith(View*, BaseBannerSystem* system, BaseElement* outer) {
  return initWithSystem(dynamic_cast<MoreGamesBannerSystem*>(system), outer);
}

MoreGamesElement* MoreGamesElement::initWithSystem(MoreGamesBannerSystem* system, BaseElement* outer) {
  BaseElement::init();
  setName(QvString::createWithUtf8(kName, -1));
  system_ = system;
  outer_ = outer;
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  const float listWidth = kWidthShare * screen.designSize.x;

  auto* column = VBox::create();
  column->initWithOffsetAlignWidth(kColumnGap, HCENTER, listWidth);
  column->addChild(spacer(listWidth));
  column->addChild(spacer(listWidth));
  if (system_) {
    const auto& banners = system_->getBanners();
    for (size_t n = 0; n < banners.size(); ++n) {
      if (!banners[n]->isImageReady()) continue;
      // The frame follows the banner's place in the whole list, skipped ones included: if banners
      // 0 and 2 are ready and 1 is not, they get the first and the third frame.
      const int32_t frame = kFirstFrame + static_cast<int32_t>(n % 3);
      // Built twice, because the normal and the pressed look are separate element trees with a
      // picture and sparkles of their own.
      BaseElement* up = createEntry(banners[n], frame);
      BaseElement* down = createEntry(banners[n], frame);
      if (!up || !down) continue;
      down->setScale(kPressedScale);
      up->y += kEntryDrop;
      down->y += kEntryDrop;
      Button* entry = Button::createWithElements(up, down, banners[n]->id);
      entry->delegate = this;
      // An entry 100 high becomes a button 112 high, with its content moved down by 16.
      entry->setSize(up->width, up->height + kEntryExtraHeight);
      column->addChild(entry);
    }
  }
  column->addChild(spacer(listWidth));
  column_ = column;

  list_ = MoreGamesScrollableContainer::create(listWidth, quadSize(kListArea).y + screen.offset.y, column, outer_);
  list_->setName(U"scrollableContainer"_qs);
  list_->setAnchors(TOP | HCENTER, TOP | HCENTER);
  list_->elasticY = true;
  list_->resetOnShow = false;
  list_->consumeDown = list_->consumeMove = list_->consumeUp = true;
  // The sideways limit is the whole design width, so in practice vertical movement is what reaches
  // a limit.
  list_->cancelDistance = {screen.designSize.x, kScrollCancel};
  list_->cancelAfterDelivery = true;
  list_->moveWindow = kInertiaWindow;
  addChild(list_);

  setSize(0.99f * list_->width, list_->height);
  y -= 1;
  // A column that fits has nothing to scroll and gets no caps. They are added after the list, so
  // they come later in the child order.
  if (column_->height > list_->height) addCaps();
  return this;
}

BaseElement* MoreGamesElement::createEntry(BaseBanner* banner, int32_t frameQuad) {
  Image* picture = banner->createImage();
  // Without a picture there is no entry, and the caller skips the banner.
  if (!picture) return nullptr;
  VerticallyTiledImage* root = VerticallyTiledImage::createWithQuads(quadId(kCardTop), quadId(kCardMiddle), quadId(kCardBottom), false);
  // The card runs from the top of the upper quad to the bottom of the lower one. With offsets 10
  // and 90 and a lower quad 20 high, that is 90 - 10 + 20 = 100.
  root->setSize(root->width, quadOffset(kCardBottom).y - quadOffset(kCardTop).y + quadSize(kCardBottom).y);

  Image* panel = Image::createWithResIDQuad(quadId(kInnerPanel));
  panel->setAnchors(CENTER, CENTER);
  root->addChild(panel);

  const Vector textPlace = quadSize(kTextPlace);
  Text* text = Text::createWithFontAlignWidth(kTextFont, QvString::createWithStdString(banner->getText()), Text::kLeft, textPlace.x);
  text->setAnchors(LEFT | VCENTER, LEFT | VCENTER);
  text->setRotationCenterByAnchor(LEFT);
  text->setScale(kTextScale);
  text->x = quadOffset(kTextPlace).x - quadOffset(kCardTop).x;
  // The text's height is unscaled, so the scale is applied by hand. A text 100 high takes 70; in a
  // place 50 high the card grows by 20, and the vertically centred parts stay in its middle.
  const float textHeight = text->height * kTextScale;
  if (textHeight > textPlace.y) root->setSize(root->width, root->height + textHeight - textPlace.y);
  root->addChild(text);

  const Vector place = quadSize(kPicturePlace);
  BaseElement* slot = BaseElement::create();
  slot->setSize(place.x, place.y);
  slot->setAnchors(LEFT | VCENTER, LEFT | VCENTER);
  root->addChild(slot);
  // Width and height are scaled separately, so the picture fills its place exactly even if its
  // proportions change. An empty picture is left alone, which avoids a division by zero.
  if (picture->width > 0 && picture->height > 0) picture->setScale(place.x / picture->width, place.y / picture->height);
  picture->setAnchors(CENTER, CENTER);
  slot->addChild(picture);
  // The order of children matters: picture first, then the sparkles, and the frame last.
  for (int32_t i = 0; i < kSparkles; ++i) addSparkle(slot);

  Image* frame = Image::createWithResIDQuad(quadId(frameQuad));
  frame->setAnchors(LEFT | TOP, LEFT | TOP);
  // The slot stands for the picture's place, so the frame's offset is taken from that quad and not
  // from the card.
  frame->x = quadOffset(frameQuad).x - quadOffset(kPicturePlace).x;
  frame->y = quadOffset(frameQuad).y - quadOffset(kPicturePlace).y;
  slot->addChild(frame);
  return root;
}

// A sparkle rises over the picture while fading in and out, swaying from side to side; each
// rise ends in a new one drawn from its five (timelineFinished).
void MoreGamesElement::addSparkle(BaseElement* slot) {
  const float w = slot->width, h = slot->height;
  // The slot's own coordinates: the sparkles rise from its bottom edge's middle.
  const float x = w / 2, y = h;
  const float a1 = randomBelow(40), a2 = randomBelow(40), a3 = randomBelow(70);
  idleTimelineCount_ = kSparkleTimelines;
  // The draw is 0 to 69, so a rise takes between 0.39 s and about 1.29 s. The rises of one sparkle
  // share this length.
  const float seconds = (a3 + 30) * 1.3f / 100;

  // Three nested elements, because swaying and rising both animate the position and would clash on
  // one element. The outer sways, the middle one rises and grows, and the light inside fades.
  BaseElement* sway = BaseElement::create();
  sway->setAnchors(LEFT | TOP, LEFT | TOP);
  BaseElement* mover = BaseElement::create();
  mover->setAnchors(CENTER, CENTER);
  Image* light = Image::createWithResIDQuad(quadId(kSparkle));
  light->setAnchors(CENTER, CENTER);
  light->setScale(kSparkleScale);
  mover->addChild(light);
  sway->addChild(mover);
  slot->addChild(sway);

  for (int32_t i = 0; i < kSparkleTimelines; ++i) {
    const float b1 = randomBelow(40), b2 = randomBelow(20), b3 = randomBelow(25);
    // In a slot 100 by 100 a rise starts at x 30 to 69 and y 76 to 95, and ends at the same x at y
    // 25 to 49.
    const float startX = x - w / 2 + w * (b1 + 30) / 100;
    const float startY = y - h * (b2 + 5) / 100;
    Timeline* motion = Timeline::create();
    addPositionKey(motion, 0, startX, startY);
    addPositionKey(motion, seconds, startX, y - h + h * (b3 + 25) / 100);
    motion->addKeyFrame(0, keyFrameType(TRACK_SCALE), 0.7f, 0.7f);
    motion->addKeyFrame(seconds, keyFrameType(TRACK_SCALE), 1.3f, 1.3f);
    // The delegate is set on the motion and not on the fade, so timelineFinished() is called once
    // per rise.
    motion->delegate = this;
    mover->addTimeline(motion);

    Timeline* fade = Timeline::create();
    fade->addKeyFrame(0, keyFrameType(TRACK_COLOR), 1, 1, 1, 0);
    // Key times count from the key before, so 0.2, 0.6 and 0.2 add up to the full rise and the
    // light is gone when the motion ends.
    fade->addKeyFrame(0.2f * seconds, keyFrameType(TRACK_COLOR), 1, 1, 1, 1);
    fade->addKeyFrame(0.6f * seconds, keyFrameType(TRACK_COLOR), 1, 1, 1, 1);
    fade->addKeyFrame(0.2f * seconds, keyFrameType(TRACK_COLOR), 1, 1, 1, 0);
    light->addTimeline(fade);
  }

  // Out to one side and back, out to the other and back, for ever.
  const float reach = 0.15f * w * (a2 + 30) / 100;
  // Between 0.48 s and about 0.79 s, a quarter of one full swing. Being drawn apart from the rise,
  // it keeps the two from running in step.
  const float leg = (a1 + 60) * 0.8f / 100;
  Timeline* swing = Timeline::create();
  addPositionKey(swing, 0, 0, 0);
  addPositionKey(swing, leg, reach, 0, TRANSITION_EASE_OUT);
  addPositionKey(swing, leg, 0, 0, TRANSITION_EASE_IN);
  addPositionKey(swing, leg, -reach, 0, TRANSITION_EASE_OUT);
  addPositionKey(swing, leg, 0, 0, TRANSITION_EASE_IN);
  swing->loopType = LOOP_REPLAY;
  swing->loopCount = -1;
  sway->addTimeline(swing);

  sway->playTimeline(0);
  mover->playTimeline(0);
  light->playTimeline(0);
}

void MoreGamesElement::timelineFinished(Timeline* timeline) {
  BaseElement* mover = timeline ? timeline->owner : nullptr;
  if (!mover) return;
  // The count was set by addSparkle() before a timeline could play, so the bound is above zero and
  // the index exists on both the mover and its light.
  const auto next = static_cast<int32_t>(QvF::Random::uniform(static_cast<uint32_t>(idleTimelineCount_)));
  mover->playTimeline(next);
  // The light is the mover's first child, as addSparkle() adds it. It is stopped first and then
  // plays the same index, so the fade starts together with the new rise.
  if (BaseElement* light = mover->getChild(0)) {
    light->stopAllTimelines();
    light->playTimeline(next);
  }
}

void MoreGamesElement::addCaps() {
  const auto cap = [this](int32_t quad, bool top) {
    Image* piece = Image::createWithResIDQuad(quadId(quad));
    const int8_t edge = top ? TOP : BOTTOM;
    piece->setAnchors(edge | HCENTER, edge | HCENTER);
    // Moves the piece one unit outwards, past the list's edge.
    piece->y = top ? -1 : 1;
    // The shade darkens towards the list's edge; the ledge is lit from above at the top.
    const bool mirrored = (quad == kCapShade) == top;
    // The shade is flipped at the top and the ledge at the bottom, so one quad of each kind serves
    // both edges.
    if (mirrored) piece->scaleY = -1;
    addChild(piece);
  };
  for (bool top : {true, false}) {
    cap(kCapShade, top);
    cap(kCapLedge, top);
  }
}

void MoreGamesElement::onButtonPressed(int32_t buttonId) {
  if (QvF::SoundService* sounds = QvF::installedSoundService()) {
    sounds->playSound(kFirstTapSound + static_cast<int32_t>(QvF::Random::uniform(2)), 0, 1.0f);
  }
  // Looked up by id at the time of the tap, so the buttons need no banner pointers. An unknown id
  // still makes the tap sound but opens nothing and leaves pressedBannerId_ as it was.
  const BaseBanner* banner = system_ ? system_->findBannerById(buttonId) : nullptr;
  if (!banner) return;
  openBannerLink(banner->url, "more games list");
  pressedBannerId_ = buttonId;
}
