#pragma once

#include <cstdint>

#include "qvframework/gfx/RenderStateStack.h"

class AnimatedButtonEx;
class AnimatedToggleButton;
class BaseElement;
class BouncingButton;
class Button;
class StoreButton;
class ButtonDelegate;
class Image;
class QvString;
class Text;
class Timeline;
class TimelineDelegate;

// The standard widgets every screen builds: animated buttons on the shared button animations
// (element files 70, 72, 74, 75 and 87, press timeline 0 and release timeline 1), picker
// buttons, labels with icons, toggles, the corner counters, the full-screen background and a few
// decorations. Screens pass only contents, ids and delegates. Everything is autoreleased.
//
// An animation that is not loaded stands as an empty element, so the button still works.
namespace UIFactory {

// The button animations, element file resources.
constexpr int32_t kLongButton = 70;
constexpr int32_t kRoundButton = 72;
constexpr int32_t kShortButton = 74;
constexpr int32_t kSquareButton = 75;
constexpr int32_t kCornerButton = 87;
// Every caption is in the big font.
constexpr int32_t kCaptionFont = 106;
// The progress counter's total: three stars for each of 144 levels.
constexpr int32_t kMaxStars = 432;

AnimatedButtonEx* createAnimatedButton70(BaseElement* content, int32_t id, ButtonDelegate* delegate);
AnimatedButtonEx* createAnimatedButton70WithCaption(const QvString* text, int32_t id, ButtonDelegate* delegate);
AnimatedButtonEx* createAnimatedButton70WithText(const QvString* text, int32_t id, ButtonDelegate* delegate);
// The caption fits the width left of the element, centred in it when it needs no shrinking.
AnimatedButtonEx* createAnimatedButton70WithTextAndElement(const QvString* text, int32_t id, BaseElement* element,
                                                           ButtonDelegate* delegate);
AnimatedButtonEx* createAnimatedButton72(BaseElement* content, int32_t id, ButtonDelegate* delegate);
AnimatedButtonEx* createAnimatedButton72WithImage(int32_t imageId, int32_t id, ButtonDelegate* delegate);
// Press 0, release 1, bounce 2.
BouncingButton* createBouncingButton72(int32_t imageId, int32_t id, ButtonDelegate* delegate);
AnimatedButtonEx* createAnimatedButton72WithImageAtBottomLeft(int32_t id, ButtonDelegate* delegate, int32_t imageId,
                                                              bool anchorToScreen);
AnimatedButtonEx* createAnimatedButton74(BaseElement* content, int32_t id, ButtonDelegate* delegate);
AnimatedButtonEx* createAnimatedButton74WithIcon(int32_t id, ButtonDelegate* delegate);
AnimatedButtonEx* createAnimatedButton74WithText(const QvString* text, int32_t id, ButtonDelegate* delegate);
AnimatedButtonEx* createAnimatedButton75(BaseElement* content, int32_t id, ButtonDelegate* delegate);
// The top-right corner button (close).
AnimatedButtonEx* createAnimatedButton87(int32_t id, ButtonDelegate* delegate);

// Up: a copy of the element; down: another copy scaled by pressedScale.
Button* createPickerButtonFromElement(BaseElement* element, int32_t id, ButtonDelegate* delegate, float pressedScale);
Button* createPickerButton(int32_t upImageId, int32_t downImageId, int32_t id, ButtonDelegate* delegate,
                           bool placeAtQuad, float pressedScale);
BaseElement* createLabelWithIcon(const QvString* text, int32_t iconImageId);
// Anchored to the screen's bottom-right corner.
StoreButton* createStoreButton(int32_t id, ButtonDelegate* delegate);
// Off shows the image, on the image half transparent with the check mark.
AnimatedToggleButton* createToggleButton74(int32_t imageId, int32_t id, ButtonDelegate* delegate);
AnimatedToggleButton* createToggleButton72(int32_t imageId, int32_t id, ButtonDelegate* delegate);
// Timeline 0 hides the element and makes it untouchable at once, timeline 1 shows it and makes it
// touchable at once; both run half a second.
void addTwoStateTimelines(BaseElement* element);
// "stars/432", anchored to the screen's top-left corner.
Text* createProgressCounterLabel();
// The clovers collected, anchored to the screen's top-right corner.
Text* createCounterLabel();
Image* createOverlayImage();
// The image covering at least 1024 x 1136 design units (more on a larger screen), with the
// animation playing over it additively.
Image* createFullScreenBackground(int32_t imageId, int32_t animationId);
Image* createTintedImage();
// A looping squash and stretch about the element's current scale (not added, not played).
Timeline* createSquashBounceTimeline(BaseElement* element);
// A plain element of the child's size holding it centred: a cell of a row of buttons.
BaseElement* createCellOf(BaseElement* child);
// A single linear colour fade from one colour to another, reporting its end to the delegate.
Timeline* createColorFade(const RGBAColor& from, const RGBAColor& to, float seconds, TimelineDelegate* delegate);

}  // namespace UIFactory

// The format with %1 and %2 replaced by the two numbers.
QvString* formatTwoPlaceholders(const QvString* format, int32_t a, int32_t b);
