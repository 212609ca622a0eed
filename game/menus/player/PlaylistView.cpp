/*
 * Shows the episodes of one playlist over the player screen, and makes the backdrop, back button
 * and list that both screens are built from. The view handles nothing but its title and the way
 * back: taps on episodes go to the delegate it was given. Going back deactivates the view, after
 * which the parent removes it in onChildViewHidden.
 */
#include "game/menus/player/PlayerController.h"

#include "game/play/UIFactory.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kTitleFont = 106;
constexpr float kTitleMaxHeight = 100;
constexpr int32_t kBackImage = makeImageId(193, 9);
// createBackButton gives this id to the buttons of both screens, and PlayerController compares
// against its own constant, so the two values must stay equal.
constexpr int32_t kBackButtonId = 0;
constexpr const char* kBackdropParts[] = {"picture", "picture_lights"};

void loopTimelines(BaseElement* element, int32_t index) {
  if (Timeline* timeline = element->getTimeline(index)) timeline->setLoopType(LOOP_REPLAY);
  // The parts of the animation carry timelines of their own, so the whole subtree is walked;
  // elements without a timeline at this index are passed over.
  for (int32_t i = 0; i < element->childrenCount(); ++i) loopTimelines(element->getChild(i), index);
}

}  // namespace

namespace PlayerScreenParts {

BaseElement* createBackdrop(int32_t pictureQuad) {
  auto* animation = dynamic_cast<FlashAnimation*>(createElementFromResource(PlayerController::kAnimationResource, 0));
  // An empty element instead of null lets callers add the result without a check.
  if (!animation) return BaseElement::create();
  for (const char* part : kBackdropParts) {
    // The id is split in two: the bits above the low 16 stay in place as the resource part, the
    // low 16 are passed as the quad.
    animation->replaceChildImage(QvString::createWithUtf8(part, -1), pictureQuad & ~0xFFFF, pictureQuad & 0xFFFF);
  }
  animation->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  loopTimelines(animation, 0);
  animation->playTimeline(0);
  return animation;
}

AnimatedButtonEx* createBackButton(int32_t imageId, ButtonDelegate* delegate) {
  return UIFactory::createAnimatedButton72WithImageAtBottomLeft(kBackButtonId, delegate, imageId, true);
}

EpisodeContainer* createList(EpisodeContainerDelegate* delegate) {
  EpisodeContainer* list = EpisodeContainer::create()->initWith(Vector{600, getContainerHeight()}, delegate);
  // Just the starting place: the container's size listener sets the height and y again when the
  // screen changes.
  list->y = getContainerOffset();
  return list;
}

}  // namespace PlayerScreenParts

PlaylistView* PlaylistView::create() { return qvAutorelease(new PlaylistView()); }

PlaylistView* PlaylistView::initWith(View* parent, EpisodeContainerDelegate* delegate, const VideoLibrary::Playlist& playlist) {
  Krel2View::initWithParent(parent);
  // Copied first, because getLocalizedField needs a map it may change and the argument is const.
  playlist_ = playlist;
  addChild(PlayerScreenParts::createBackdrop(playerQuad(1)));

  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  title_ = Text::createWithFontAlignWidth(kTitleFont, QvString::createWithStdString(getLocalizedField(playlist_.titles, "title_")),
                                          Text::kCenter, 0.8f * screen.designSize.x);
  const float height = title_->getTextHeight() * title_->scaleY;
  // A title 150 high at scale 1 gets 100 / 150, about 0.67, and ends up 100 high. Lower titles
  // keep their scale.
  if (height > kTitleMaxHeight) title_->setScale(title_->scaleX * kTitleMaxHeight / height);
  title_->setAnchors(TOP | HCENTER, TOP | HCENTER);
  // The same pair of quads places the tabs on the player screen, so the title takes their height.
  title_->y = getRelativeQuadOffset(playerQuad(0), playerQuad(18)).y;
  ScreenSizeMgr::instance().anchorElement(title_, ScreenSizeMgr::kTop);
  addChild(title_);

  container_ = PlayerScreenParts::createList(delegate);
  container_->setPlaylist(playlist_);
  addChild(container_);
  addChild(PlayerScreenParts::createBackButton(kBackImage, this));
  return this;
}

bool PlaylistView::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  // During a transition the press is swallowed: nothing closes, but the event still counts as
  // handled.
  if (event == QV_BASE_BUTTON_BACK && !isTransitionInProgress()) deactivate();
  return true;
}

void PlaylistView::onButtonPressed(int32_t id) {
  if (id == kBackButtonId && !isTransitionInProgress()) deactivate();
}
