/*
 * Builds the loading picture and takes it from empty to finished. The backdrop, layout, vignette
 * and title are made once, while each start picks the next allowed card and builds its tree anew,
 * so one view can serve several loadings. Progress crops the fill and at 100 arms a countdown;
 * update runs it down and plays the jump, whose end sets the finished flag. After that, progress
 * is ignored until start resets the state.
 */
#include "game/menus/LoadingView.h"

#include <algorithm>

#include "game/menus/popups/CharacterIntroPopup.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/ResourceLookup.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kLoadingAtlas = 176;
constexpr int32_t kLoadingLayout = 42;
constexpr int32_t kPictures = 141;
constexpr int32_t kVignette = 247;
constexpr int32_t kTitleQuad = 17;
constexpr int32_t kTitleString = 32;
constexpr int32_t kJumpTimeline = 1;

const RGBAColor kBackdrop{0, 0.7294f, 0.9686f, 1};
const RGBAColor kVignetteTint{0.0431f, 0.5686f, 0.8275f, 1};

BaseElement* centred(BaseElement* element) {
  element->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  return element;
}

// The literal operator is called by hand, so length must equal the number of characters in name,
// 10 for "_jump_back". A null tree gives null, which lets callers fall back.
BaseElement* childNamed(BaseElement* tree, const char32_t* name, std::size_t length) {
  return tree ? tree->getChildWithName(operator""_qs(name, length)) : nullptr;
}

}  // namespace

// The index is the character id that allowedCards returns, so reordering the rows would give
// characters each other's cards.
const LoadingView::Card LoadingView::kCards[kCardCount] = {
    {39, 41, 10, 0.57f}, {27, 29, 6, 0.63f}, {30, 32, 7, 0.61f}, {24, 26, 5, 0.61f},
    {36, 38, 9, 0.56f},  {33, 35, 8, 0.69f}, {21, 23, 11, 0.61f}, {18, 20, 3, 0.6f},
};

LoadingView* LoadingView::create() {
  auto* view = new LoadingView();
  view->init();
  view->build();
  return qvAutorelease(view);
}

std::vector<int32_t> LoadingView::allowedCards() {
  std::vector<int32_t> cards{0};
  for (int32_t id : CharacterIntroPopup::shownCharacterIds()) {
    // Drops ids without a row in the table, and 0, which already stands first; with eight cards 1
    // to 7 pass.
    if (id >= 1 && id < kCardCount) cards.push_back(id);
  }
  // Sorting starts behind card 0, and unique needs equal ids side by side: shown ids 5, 2, 5 end
  // as 0, 2, 5.
  std::sort(cards.begin() + 1, cards.end());
  cards.erase(std::unique(cards.begin(), cards.end()), cards.end());
  return cards;
}

int32_t LoadingView::cardAfter(const std::vector<int32_t>& allowed, int32_t last) {
  if (allowed.empty()) return 0;
  const auto at = std::find(allowed.begin(), allowed.end(), last);
  // With {0, 2, 5} a last card of 2 leads to 5, 5 wraps to 0, and 3, which is not in the list,
  // gives 0 as well.
  if (at == allowed.end() || at + 1 == allowed.end()) return allowed.front();
  return *(at + 1);
}

void LoadingView::dealloc() {
  qvClear(picture);
  qvClear(fill);
  qvClear(card);
  AbstractLoadingView::dealloc();
}

void LoadingView::build() {
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  RectangleElement* backdrop = RectangleElement::create();
  backdrop->color = kBackdrop;
  centred(backdrop);
  screen.anchorElement(backdrop, ScreenSizeMgr::kStretchWidth | ScreenSizeMgr::kStretchHeight);
  addChild(backdrop);
  if (BaseElement* layout = createElementFromResource(kLoadingLayout, 0)) addChild(centred(layout));
  Image* vignette = Image::createWithResIDQuad(makeImageId(kVignette, 0));
  vignette->color = kVignetteTint;
  centred(vignette);
  screen.anchorElement(vignette, ScreenSizeMgr::kScaleX | ScreenSizeMgr::kScaleY);
  addChild(vignette);
  QvString* title = getResourceString((STRINGS_TABLE << 16) | kTitleString);
  Text* text = Text::createWithFontAlignWidth(FONT_BIG, title ? title : QvString::createWithStdString(""), Text::kCenter, 0);
  setPositionToQuadCenter(text, makeImageId(kLoadingAtlas, kTitleQuad));
  addChild(text);
  setSize(screen.designSize.x, screen.designSize.y);
}

void LoadingView::start() {
  // lastCard begins at 0, so the first loading already shows the second allowed card if there is
  // one.
  lastCard = cardAfter(allowedCards(), lastCard);
  buildCard(lastCard);
  progressComplete = false;
  finished = false;
  finishCountdown = -1;
}

void LoadingView::buildCard(int32_t index) {
  // The child link and the retained member are separate references to the old card, so both are
  // given up before the new one is built. The index must lie within kCards; cardAfter supplies
  // such a value.
  if (card) removeChild(card);
  qvClear(card);
  const Card& look = kCards[index];
  Image* background = Image::createWithResIDQuad(makeImageId(kLoadingAtlas, look.backgroundQuad));
  qvAssign(fill, CroppedImage::createWithResIDQuad(makeImageId(kLoadingAtlas, look.fillQuad)));
  qvAssign(picture, Image::createWithResIDQuad(makeImageId(kPictures, look.pictureQuad)));
  picture->setScale(look.pictureScale);
  Image* flash = Image::createWithResIDQuad(makeImageId(kLoadingAtlas, look.backgroundQuad));
  for (BaseElement* element : {static_cast<BaseElement*>(background), static_cast<BaseElement*>(fill),
                               static_cast<BaseElement*>(picture), static_cast<BaseElement*>(flash)}) {
    centred(element);
  }
  BaseElement* tree = createFilteredElement(kLoadingLayout, false, {kJumpTimeline});
  if (!tree) tree = BaseElement::create();  // the card still shows its images
  BaseElement* jumpBack = childNamed(tree, U"_jump_back", 10);
  BaseElement* jump = childNamed(tree, U"_jump", 5);
  BaseElement* flashPart = childNamed(tree, U"_flash", 6);
  (jumpBack ? jumpBack : tree)->addChild(background);
  (jumpBack ? jumpBack : tree)->addChild(fill);
  (jump ? jump : tree)->addChild(picture);
  if (flashPart) flashPart->addChild(flash);
  if (Timeline* jumpTimeline = tree->getTimeline(kJumpTimeline)) {
    // At its start until the progress is full; the delegate only hears the real play's end.
    tree->playTimeline(kJumpTimeline);
    tree->stopTimelineAt(kJumpTimeline);
    jumpTimeline->delegate = this;
  }
  tree->setAnchors(CENTER, LEFT | TOP);
  // The tree is placed by the fill's quad, so the card lands where the atlas layout has the fill.
  const Vector centre = getQuadCenter(makeImageId(kLoadingAtlas, look.fillQuad));
  tree->setPosition(centre.x, centre.y);
  qvAssign(card, tree);
  addChild(card);
}

void LoadingView::setProgress(float percent) {
  // Without this lock a repeated 100 would set the countdown back to half a second and the card
  // might never jump.
  if (progressComplete) return;
  if (fill) fill->visibleFraction = percent / 100.0f;
  // A float holds 100 exactly, so a whole-number percentage meets this test; 45 merely sets the
  // visible fraction to 0.45.
  if (percent == 100.0f) {
    finishCountdown = kFinishDelay;
    progressComplete = true;
  }
}

void LoadingView::update(float dt) {
  AbstractLoadingView::update(dt);
  // -1 means no countdown is running. From 0.5, frames of 0.2 s leave 0.3, then 0.1, and the third
  // falls below zero and sets it back to -1, so the sound and the jump start once.
  if (!progressComplete || finishCountdown == -1) return;
  finishCountdown -= dt;
  if (finishCountdown > 0) return;
  finishCountdown = -1;
  if (fill) fill->setEnabled(false);
  if (QvF::SoundService* sounds = QvF::installedSoundService()) sounds->playSound(kLoadingSound, 0, 1.0f);
  if (card && card->getTimeline(kJumpTimeline)) {
    card->playTimeline(kJumpTimeline);
  } else {
    markFinished();  // no animation to wait for
  }
}

// buildCard registers this view on the jump timeline alone, so the argument needs no check.
void LoadingView::timelineFinished(Timeline*) { markFinished(); }
