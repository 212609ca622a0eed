/*
 * Builds ready-made interface elements from numbered art resources, taking positions from the
 * quads of that art instead of from constants. Most button functions pick an animation tree, place
 * a content element against a layout quad and pass both to buttonOn, which joins them with the id
 * and delegate. Toggles, picker buttons and the bouncing button are assembled separately because
 * they need two contents or another timeline. The remaining functions make labels, counters,
 * backgrounds and timelines. Nothing is kept here between calls: the caller places the result in
 * its tree, and plays any timeline it asked for.
 */
#include "game/play/UIFactory.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/play/AnimatedToggleButton.h"
#include "game/progress/ProgressPrefs.h"
#include "game/play/StoreButton.h"
#include "qvframework/core/NumberedFormat.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/ActionData.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace UIFactory {
namespace {

// Layout quads of the button art: resource, then the frame the others are measured from.
constexpr int32_t kLongFrame = makeImageId(192, 1);
constexpr int32_t kLongTextBox = makeImageId(192, 2);
constexpr int32_t kLongCaptionBox = makeImageId(192, 3);
constexpr int32_t kLongCaptionIcon = makeImageId(192, 4);
constexpr int32_t kRoundFrame = makeImageId(193, 1);
constexpr int32_t kRoundBottomLeftImage = makeImageId(193, 9);
constexpr int32_t kRoundCheckMark = makeImageId(193, 13);
constexpr int32_t kShortFrame = makeImageId(194, 1);
constexpr int32_t kShortCheckMark = makeImageId(194, 8);
constexpr int32_t kShortTextBox = makeImageId(194, 9);
constexpr int32_t kShortIcon = makeImageId(194, 10);
constexpr int32_t kOverlay = makeImageId(198, 0);
constexpr int32_t kStarCounter = makeImageId(202, 7);
constexpr int32_t kStarIcon = makeImageId(202, 4);
constexpr int32_t kCloverCounter = makeImageId(202, 8);
constexpr int32_t kCloverIcon = makeImageId(202, 5);
constexpr int32_t kTint = makeImageId(247, 0);

constexpr int8_t kLeftTop = BaseElement::LEFT | BaseElement::TOP;
constexpr int8_t kLeftMiddle = BaseElement::LEFT | BaseElement::VCENTER;
constexpr int8_t kRightMiddle = BaseElement::RIGHT | BaseElement::VCENTER;
constexpr float kUnscaledTolerance = 0.000001f;
constexpr float kCaptionGap = 12;
// The background covers at least this much of the design space.
constexpr float kBackgroundWidth = 1024, kBackgroundHeight = 1136;

// Element file N as a fresh tree; an empty animation when it is not loaded.
BaseElement* animationOf(int32_t resourceId) {
  BaseElement* tree = createElementFromResource(resourceId, 1);
  return tree ? tree : FlashAnimation::create();
}

// The file with only the children of the press and release timelines.
BaseElement* pressReleaseAnimationOf(int32_t resourceId) {
  // 0 and 1 are the timelines that buttonOn names for press and release. Children that serve only
  // other timelines are left out, so a button that needs a further timeline has to take the whole
  // tree from animationOf.
  BaseElement* tree = createFilteredElement(resourceId, true, {0, 1});
  return tree ? static_cast<BaseElement*>(tree) : FlashAnimation::create();
}

// Every tree passed here is driven by timeline 0 on press and timeline 1 on release, so new button
// art has to keep that numbering. The content may be null, as for the corner button, whose picture
// is all in its animation.
AnimatedButtonEx* buttonOn(BaseElement* animation, BaseElement* content, int32_t id, ButtonDelegate* delegate) {
  AnimatedButtonEx* button = AnimatedButtonEx::createWithAnimation(animation, content, 0, 1, id);
  button->delegate = delegate;
  return button;
}

// Null passes through, so a button can be made without content. Content that was centred with
// centreOn must not go through here: its position is measured from a centre and would be read from
// the top left corner.
BaseElement* anchoredLeftTop(BaseElement* content) {
  if (content) content->setAnchor(kLeftTop);
  return content;
}

// The point of `box` that centres an element anchored at its centre, measured from the centre
// of `frame`.
void centreOn(BaseElement* element, int32_t frame, int32_t box) {
  // With the frame's centre at (100, 50) and the box's at (110, 45), the element goes to (10, -5).
  // This holds only while the parent is as large as the frame or shares its centre.
  const Vector position = getRelativeQuadPosition(frame, BaseElement::CENTER, box, BaseElement::CENTER);
  element->setPosition(position.x, position.y);
}

// A centred caption in the big font fitted to the width of the box, centred on it.
Text* captionInBox(const QvString* text, int32_t frame, int32_t box) {
  Text* caption = Text::createWithFont(kCaptionFont, text);
  caption->setAnchor(BaseElement::CENTER);
  caption->fitToWidth(getQuadSize(box).x);
  caption->setAlign(Text::kCenter);
  centreOn(caption, frame, box);
  return caption;
}

// The image at its quad's offset from the frame quad, anchored LEFT and TOP.
Image* imageAtQuad(int32_t imageId, int32_t frame) {
  Image* image = Image::createWithResIDQuad(imageId);
  image->setAnchor(kLeftTop);
  setPositionRelativeToQuad(image, frame, imageId);
  return image;
}

// Both states show the same quad but need an image each, since only the one for the on state is
// dimmed and carries the check mark.
AnimatedToggleButton* toggleOn(int32_t kind, int32_t imageId, int32_t id, ButtonDelegate* delegate, int32_t frame,
                               int32_t checkMarkId) {
  Image* offContent = imageAtQuad(imageId, frame);
  Image* onContent = imageAtQuad(imageId, frame);
  onContent->color = RGBAColor{1, 1, 1, 0.5f};
  // Without this the check mark, a child of the dimmed image, would be drawn half transparent as
  // well.
  onContent->passColorToChildren = false;
  Image* check = Image::createWithResIDQuad(checkMarkId);
  // Measured from the image's quad and not from the frame: the mark is the image's child, and the
  // image already stands at its own offset from the frame.
  setPositionRelativeToQuad(check, imageId, checkMarkId);
  onContent->addChild(check);
  AnimatedToggleButton* toggle = AnimatedToggleButton::create()->init(kind, offContent, onContent, id);
  toggle->delegate = delegate;
  return toggle;
}

// A counter text in the big font at its quad, bound to a screen corner, with its icon beside it.
Text* counterLabel(const QvString* string, int32_t quad, int8_t anchor, int32_t align, int32_t corner, int32_t iconId,
                   int8_t iconAnchor) {
  Text* text = Text::createWithFont(kCaptionFont, string);
  text->anchor = anchor;
  text->setAlign(align);
  setPositionToQuadOffset(text, quad);
  ScreenSizeMgr::instance().anchorElement(text, corner);
  Image* icon = Image::createWithResIDQuad(iconId);
  // The icon is placed against the counter's quad and then made a child of the text, so it follows
  // when the text is bound to its screen corner. Both counters pass the icon an anchor on the side
  // opposite to the text's.
  setPositionRelativeAlignedWithAnchor(icon, quad, anchor, iconId, iconAnchor, 1);
  text->addChild(icon);
  return text;
}

// Puts the colour change and the touch change into one timeline, so a caller switches both by
// playing a single slot.
void addFadeTimeline(BaseElement* element, int32_t slot, float fromAlpha, float toAlpha, bool touchable) {
  Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
  // The end value is taken at once; the timeline still runs its half second.
  const uint32_t colour = keyFrameType(TRACK_COLOR, TRANSITION_IMMEDIATE);
  timeline->addKeyFrame(0, colour, 1, 1, 1, fromAlpha);
  timeline->addKeyFrame(0.5f, colour, 1, 1, 1, toAlpha);
  KeyFrame action;
  // The action is aimed at the element itself and carries 1 for touchable or 0 for not. A hidden
  // element that kept its touches would still take presses meant for what lies behind it.
  KeyFrame::makeSimpleAction(action, element, AC_ST, 0, touchable ? 1 : 0, 0);
  timeline->addKeyFrame(action);
  element->addTimelineAt(timeline, slot);
}

}  // namespace

// The content keeps the anchor it comes with, unlike on the round, short and square buttons, which
// move theirs to LEFT and TOP. The captions made for this button rely on that, as they are
// centred.
AnimatedButtonEx* createAnimatedButton70(BaseElement* content, int32_t id, ButtonDelegate* delegate) {
  return buttonOn(animationOf(kLongButton), content, id, delegate);
}

AnimatedButtonEx* createAnimatedButton70WithCaption(const QvString* text, int32_t id, ButtonDelegate* delegate) {
  return createAnimatedButton70(createLabelWithIcon(text, kLongCaptionIcon), id, delegate);
}

AnimatedButtonEx* createAnimatedButton70WithText(const QvString* text, int32_t id, ButtonDelegate* delegate) {
  return createAnimatedButton70(captionInBox(text, kLongFrame, kLongTextBox), id, delegate);
}

// The element must already have its final x, measured from the button's left edge, because the
// room for the caption is worked out from it. With the text box at 20 and the element at 200, the
// gap of 12 leaves 200 - 20 - 12 = 168.
AnimatedButtonEx* createAnimatedButton70WithTextAndElement(const QvString* text, int32_t id, BaseElement* element,
                                                           ButtonDelegate* delegate) {
  Text* caption = Text::createWithFont(kCaptionFont, text);
  // Placed from the button's top left, as the element is.
  caption->setAnchors(kLeftMiddle, kLeftTop);
  const float boxX = getQuadOffset(kLongTextBox).x - getQuadOffset(kLongFrame).x;
  // A gap keeps the caption off the element.
  const float freeWidth = element->x - boxX - kCaptionGap;
  caption->fitToWidth(freeWidth);
  caption->setAlign(Text::kCenter);
  caption->y = getQuadCenter(kLongTextBox).y - getQuadOffset(kLongFrame).y;
  // Scaling works about the caption's centre, so a shrunk caption is moved left by half of what it
  // lost. A caption 210 wide fitted to 168 has scale 0.8 and x = 20 - 210 * 0.2 / 2 = -1; drawn,
  // it spans 20 to 188, which is 12 short of the element at 200.
  caption->x = boxX - caption->width * (1 - caption->scaleX) / 2;
  // A shrunk caption fills the free width already; only one at its natural size is centred in it.
  // A caption 100 wide in 168 moves from 20 to 54. The scale is a float, hence the tolerance
  // instead of an exact comparison.
  if (std::abs(caption->scaleX - 1) <= kUnscaledTolerance) caption->x += (freeWidth - caption->width) / 2;

  BaseElement* container = BaseElement::create();
  container->setSize(caption->width, caption->height);
  container->setAnchor(BaseElement::CENTER);
  container->addChild(caption);
  container->addChild(element);
  AnimatedButtonEx* button = createAnimatedButton70(container, id, delegate);
  // The button's size is known only now. The children are placed from the container's top left, so
  // the container has to cover the button exactly: left at 168 by 40 and centred on a 300 by 100
  // button, it would shift them by 66 and 30.
  container->setSize(button->width, button->height);
  return button;
}

AnimatedButtonEx* createAnimatedButton72(BaseElement* content, int32_t id, ButtonDelegate* delegate) {
  return buttonOn(animationOf(kRoundButton), anchoredLeftTop(content), id, delegate);
}

AnimatedButtonEx* createAnimatedButton72WithImage(int32_t imageId, int32_t id, ButtonDelegate* delegate) {
  return buttonOn(pressReleaseAnimationOf(kRoundButton), imageAtQuad(imageId, kRoundFrame), id, delegate);
}

BouncingButton* createBouncingButton72(int32_t imageId, int32_t id, ButtonDelegate* delegate) {
  // The whole tree is taken here, not the filtered one, because the bounce is timeline 2 and its
  // children would otherwise be missing.
  BouncingButton* button =
      BouncingButton::createWithAnimation(animationOf(kRoundButton), imageAtQuad(imageId, kRoundFrame), 0, 1, 2, id);
  button->delegate = delegate;
  return button;
}

AnimatedButtonEx* createAnimatedButton72WithImageAtBottomLeft(int32_t id, ButtonDelegate* delegate, int32_t imageId,
                                                              bool anchorToScreen) {
  Image* image = Image::createWithResIDQuad(imageId);
  image->setAnchor(kLeftTop);
  // The place comes from a fixed layout quad and not from the image's own, so any image given
  // lands on the same spot of the button.
  setPositionRelativeToQuad(image, kRoundFrame, kRoundBottomLeftImage);
  AnimatedButtonEx* button = createAnimatedButton72(image, id, delegate);
  const int8_t leftBottom = BaseElement::LEFT | BaseElement::BOTTOM;
  button->setAnchor(leftBottom);
  // The button's own anchor is its bottom left corner in either case; the flag decides only
  // whether it is also bound to that corner of the screen. Without the binding the caller places
  // it.
  if (anchorToScreen) ScreenSizeMgr::instance().anchorElement(button, leftBottom);
  return button;
}

AnimatedButtonEx* createAnimatedButton74(BaseElement* content, int32_t id, ButtonDelegate* delegate) {
  return buttonOn(animationOf(kShortButton), anchoredLeftTop(content), id, delegate);
}

AnimatedButtonEx* createAnimatedButton74WithIcon(int32_t id, ButtonDelegate* delegate) {
  Image* icon = Image::createWithResIDQuad(kShortIcon);
  icon->setAnchor(BaseElement::CENTER);
  centreOn(icon, kShortFrame, kShortTextBox);
  // Goes to buttonOn directly, since createAnimatedButton74 would change the icon's anchor to LEFT
  // and TOP and so displace it. The text variant below does the same for its caption.
  AnimatedButtonEx* button = buttonOn(animationOf(kShortButton), icon, id, delegate);
  button->setAnchor(kLeftTop);
  return button;
}

AnimatedButtonEx* createAnimatedButton74WithText(const QvString* text, int32_t id, ButtonDelegate* delegate) {
  return buttonOn(animationOf(kShortButton), captionInBox(text, kShortFrame, kShortTextBox), id, delegate);
}

AnimatedButtonEx* createAnimatedButton75(BaseElement* content, int32_t id, ButtonDelegate* delegate) {
  return buttonOn(animationOf(kSquareButton), anchoredLeftTop(content), id, delegate);
}

AnimatedButtonEx* createAnimatedButton87(int32_t id, ButtonDelegate* delegate) {
  BaseElement* animation = pressReleaseAnimationOf(kCornerButton);
  AnimatedButtonEx* button = buttonOn(animation, nullptr, id, delegate);
  // Poses the art at the start of the press timeline, so that the button has its resting look
  // before it is first touched. The filtered tree need not be a FlashAnimation, and then this is
  // skipped.
  if (auto* flash = dynamic_cast<FlashAnimation*>(animation)) flash->showTimelineStart(0);
  // The button's centre stands 8.5 units in from the parent's right edge and 10 from its top edge.
  button->setPosition(-8.5f, 10);
  button->setAnchors(BaseElement::CENTER, BaseElement::RIGHT | BaseElement::TOP);
  return button;
}

// The button gets two copies because each state has its own scale. The element passed in does not
// become part of the button and stays with the caller.
Button* createPickerButtonFromElement(BaseElement* element, int32_t id, ButtonDelegate* delegate, float pressedScale) {
  BaseElement* up = element->copy(true, true, false);
  BaseElement* down = element->copy(true, true, false);
  down->setScale(pressedScale, pressedScale);
  Button* button = Button::createWithElements(up, down, id);
  button->delegate = delegate;
  return button;
}

Button* createPickerButton(int32_t upImageId, int32_t downImageId, int32_t id, ButtonDelegate* delegate,
                           bool placeAtQuad, float pressedScale) {
  Image* up = Image::createWithResIDQuad(upImageId);
  Image* down = Image::createWithResIDQuad(downImageId);
  down->setScale(pressedScale, pressedScale);
  // The two pictures may be cut differently, so the pressed one is shifted by the distance between
  // their quads to stay over the other.
  setPositionRelativeToQuad(down, upImageId, downImageId);
  Button* button = Button::createWithElements(up, down, id);
  button->delegate = delegate;
  if (placeAtQuad) setPositionToQuadOffset(button, upImageId);
  const Vector& inverse = ScreenSizeMgr::instance().inverseScale;
  // Only a slight shrink is followed, and the x factor alone decides: at 0.95 both axes are
  // scaled, while at 0.8 or 1.2 the button keeps its size.
  if (inverse.x >= 0.9f && inverse.x <= 1) button->setScale(inverse.x, inverse.y);
  return button;
}

BaseElement* createLabelWithIcon(const QvString* text, int32_t iconImageId) {
  BaseElement* label = BaseElement::create();
  const Vector frame = getQuadSize(kLongFrame);
  // The label is as large as the button's frame and centred, so offsets measured from the frame's
  // centre hold for the caption and the icon inside it.
  label->setSize(frame.x, frame.y);
  label->setAnchor(BaseElement::CENTER);
  label->addChild(captionInBox(text, kLongFrame, kLongCaptionBox));
  Image* icon = Image::createWithResIDQuad(iconImageId);
  icon->setAnchor(BaseElement::CENTER);
  // The icon's quad gives both its picture and its place, so the id must belong to art laid out
  // together with the long button's frame.
  centreOn(icon, kLongFrame, iconImageId);
  label->addChild(icon);
  return label;
}

StoreButton* createStoreButton(int32_t id, ButtonDelegate* delegate) {
  StoreButton* button = qvAutorelease(new StoreButton())->initWith(delegate, id);
  const int8_t rightBottom = BaseElement::RIGHT | BaseElement::BOTTOM;
  button->setAnchor(rightBottom);
  ScreenSizeMgr::instance().anchorElement(button, rightBottom);
  return button;
}

AnimatedToggleButton* createToggleButton74(int32_t imageId, int32_t id, ButtonDelegate* delegate) {
  return toggleOn(AnimatedToggleButton::kShort, imageId, id, delegate, kShortFrame, kShortCheckMark);
}

AnimatedToggleButton* createToggleButton72(int32_t imageId, int32_t id, ButtonDelegate* delegate) {
  return toggleOn(AnimatedToggleButton::kRound, imageId, id, delegate, kRoundFrame, kRoundCheckMark);
}

// Slots 0 and 1 of the element are used up, so timelines of its own have to go under other
// numbers. Neither is played here.
void addTwoStateTimelines(BaseElement* element) {
  addFadeTimeline(element, 0, 1, 0, false);
  addFadeTimeline(element, 1, 0, 1, true);
}

// The total is read once, so the label is a snapshot: 57 stars give "57/432", and a later change
// needs a new text.
Text* createProgressCounterLabel() {
  QvString* text = formatTwoPlaceholders(U"%1/%2"_qs, ProgressPrefs::getTotalStars(), kMaxStars);
  return counterLabel(text, kStarCounter, kLeftMiddle, Text::kLeft, BaseElement::LEFT | BaseElement::TOP, kStarIcon,
                      kRightMiddle);
}

// Also a snapshot of its moment. The text is aligned and anchored to the right, so further digits
// grow away from the screen's right edge.
Text* createCounterLabel() {
  QvString* text = QvString::createWithStdString(std::to_string(ProgressPrefs::getCloverCount()));
  return counterLabel(text, kCloverCounter, kRightMiddle, Text::kRight, BaseElement::RIGHT | BaseElement::TOP,
                      kCloverIcon, kLeftMiddle);
}

Image* createOverlayImage() {
  Image* image = Image::createWithResIDQuad(kOverlay);
  image->setAnchor(BaseElement::CENTER);
  image->blendMode = 6;
  return image;
}

Image* createFullScreenBackground(int32_t imageId, int32_t animationId) {
  Image* image = Image::createWithResIDQuad(imageId);
  const Vector& extended = ScreenSizeMgr::instance().extendedSize;
  // Each side is chosen by itself: an extended size of 1200 by 1000 gives 1200 by 1136.
  image->scaleToSize(std::max(kBackgroundWidth, extended.x), std::max(kBackgroundHeight, extended.y), false);
  image->setAnchor(BaseElement::CENTER);
  // The image is stretched to cover the screen; the animation over it must not be stretched along.
  image->passTransformationsToChildren = false;
  // A missing animation leaves a plain still background, with no empty element standing in for it.
  if (BaseElement* animation = createElementFromResource(animationId, 1)) {
    animation->blendMode = 2;
    animation->setAnchor(BaseElement::CENTER);
    image->addChild(animation);
    animation->playTimeline(0);
  }
  return image;
}

Image* createTintedImage() {
  Image* image = Image::createWithResIDQuad(kTint);
  // Channels run from 0 to 1, so byte values are divided by 255; 213 becomes about 0.84.
  image->color = RGBAColor{213 / 255.0f, 92 / 255.0f, 1 / 255.0f, 1};
  image->setAnchor(BaseElement::CENTER);
  ScreenSizeMgr::instance().anchorElement(image, ScreenSizeMgr::kCoverX | ScreenSizeMgr::kCoverY);
  return image;
}

Timeline* createColorFade(const RGBAColor& from, const RGBAColor& to, float seconds, TimelineDelegate* delegate) {
  Timeline* fade = Timeline::createWithMaxKeyFrames(2);
  fade->loopCount = 0;
  // An immediate frame at time 0 sets the starting colour, whatever colour the element had before.
  fade->addKeyFrame(0, keyFrameType(TRACK_COLOR, TRANSITION_IMMEDIATE), from.r, from.g, from.b, from.a);
  fade->addKeyFrame(seconds, keyFrameType(TRACK_COLOR, TRANSITION_LINEAR), to.r, to.g, to.b, to.a);
  fade->delegate = delegate;
  return fade;
}

BaseElement* createCellOf(BaseElement* child) {
  BaseElement* cell = BaseElement::create();
  // The size is copied once, so the child must have its final size when it is passed; a later
  // change does not reach the cell.
  cell->setSize(child->width, child->height);
  child->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  cell->addChild(child);
  return cell;
}

Timeline* createSquashBounceTimeline(BaseElement* element) {
  // The scale is read when the timeline is made, so the element must be scaled beforehand. Null
  // counts as a scale of 1.
  const Vector base = element ? element->getScale() : Vector{1, 1};
  struct Step {
    float time, sx, sy;
  };
  // Times count from the previous frame, and the factors multiply the base scale: at a base of 0.5
  // the first step is 0.58 wide and 0.45 high. The last step returns to the base, so the replay
  // starts without a jump.
  const Step steps[] = {{0.2f, 1.16f, 0.9f}, {0.13f, 0.8f, 1.27f}, {0.16f, 1.07f, 0.95f}, {0.13f, 1, 1}};
  // One resting frame and four steps; another step needs a higher limit.
  Timeline* timeline = Timeline::createWithMaxKeyFrames(5);
  // Holds the base scale for a second before each bounce, which makes a round 1.62 seconds long.
  timeline->addKeyFrame(1.0f, keyFrameType(TRACK_SCALE), base.x, base.y);
  for (const Step& step : steps) {
    timeline->addKeyFrame(step.time, keyFrameType(TRACK_SCALE, TRANSITION_EASE_IN_OUT), step.sx * base.x,
                          step.sy * base.y);
  }
  timeline->setLoopType(LOOP_REPLAY);
  return timeline;
}

}  // namespace UIFactory

QvString* formatTwoPlaceholders(const QvString* format, int32_t a, int32_t b) {
  // A null format is treated as an empty one. "%1/%2" with 57 and 432 gives "57/432".
  return QvString::createWithStdString(formatNumbered(format ? format->toStdString() : std::string(), a, b));
}
