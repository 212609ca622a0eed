#pragma once

#include <cstdint>

#include "qvframework/core/Vector.h"
#include "qvframework/ui/ToggleButton.h"

class AnimatedButton;
class BaseElement;
class Button;
class ButtonDelegate;
class GreenLayoutDataProvider;
class QvString;
class Text;
struct RGBAColor;

// The pieces the paid store overlay's layouts are built of: row tabs, pack cards, grid items,
// descriptions, the badge button and the shine that stands in for a price the platform store has
// not sent yet. Everything is autoreleased and drawn from the overlay's atlas (233) and parts (97).
namespace OverlayItems {

constexpr int32_t kAtlas = 233;
constexpr int32_t kChrome = 234;
constexpr int32_t kParts = 97;
constexpr int32_t kBigFont = 106;
constexpr int32_t kSmallFont = 110;
// Top children of the parts file.
enum Part : int32_t { kHeroPart = 2, kIconAnimPart = 3, kLabelPart = 4, kBadgePart = 5 };
// The overlay's tutorials the pack cards know: the free balloons and the free hints.
enum Tutorial : int32_t { kNoGift = 0, kBalloonsGift = 3, kHintsGift = 4 };

int32_t quad(int32_t index);
// A copy of one top child of the parts file, centred; an empty element when it is not loaded.
BaseElement* part(int32_t index);

// A row tab: pressing it when it is already on tells its delegate and stays on (a radio tab).
class RowTab : public AnimatedToggleButtonEx2 {
 public:
  static RowTab* create(int32_t frame, int32_t pressedFrame, int32_t id);
  // Turns on without telling anyone.
  void select();
  bool onTouchUp(float x, float y, int32_t touchIndex) override;
};

// The rotating, pulsing shine (quad 116), endlessly replayed.
BaseElement* createRotatingShine();
// The tab of blue row 0..3 (id 3 + row), with the player's amount for rows 0..2.
RowTab* createBlueRowTab(int32_t row, ButtonDelegate* delegate);
// The tab of green row 4..7 (id row - 1) showing the row's chosen item.
RowTab* createGreenRowTab(int32_t row, int32_t column, ButtonDelegate* delegate);
// The icon quad of a green item; quad 90 for a cell without one.
int32_t greenIconQuad(int32_t row, int32_t column, bool onTab);
// A pack card: frame, icon, price and count (or the shine without product data), the tutorial's
// free texts and the remote configuration's badge.
AnimatedButton* createBluePackItem(QvString* product, int32_t icon, int32_t frame, int32_t id,
                                   ButtonDelegate* delegate, bool productsLoaded, int32_t tutorial);
// A grid item of state 0..2 (null for any other state).
AnimatedToggleButtonEx2* createGreenGridItem(int32_t row, int32_t column, int32_t state, int32_t id,
                                             ButtonDelegate* delegate, const GreenLayoutDataProvider* model);
// The text wrapped to the box's width at the largest scale (1 at most) that fits its height.
Text* wrappedText(QvString* string, Vector box, int32_t alignment, RGBAColor colour);
// The item's description (strings by row and column) within the description box.
BaseElement* createItemDescription(int32_t row, int32_t column);
// The buy button with the badge label (string 82).
Button* createStoreBadgeButton(int32_t id, ButtonDelegate* delegate);
// The description string of a green item; -1 outside the grid.
int32_t descriptionString(int32_t row, int32_t column);

}  // namespace OverlayItems
