#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "qvframework/core/Vector.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/TimelineDelegate.h"

class AnimatedToggleButtonEx2;
class Button;
class GreenLayoutDataProvider;
class ScrollableContainer;
class ToggleButtonsListener;

class BlueLayoutDelegate {
 public:
  virtual ~BlueLayoutDelegate() = default;
  // 0 close, 1 the green layout, 2 the merchandise layout, 3..6 buy the pack of column 0..3.
  virtual void onBlueLayoutEvent(int32_t event) = 0;
};

class GreenLayoutDelegate {
 public:
  virtual ~GreenLayoutDelegate() = default;
  // 0 close, 1 the blue layout, 2 the merchandise layout, 3..6 an item of row 4..7 was dressed,
  // 7 buy the chosen item.
  virtual void onGreenLayoutEvent(int32_t event) = 0;
};

// What both of the overlay's layouts share: the panel, the title and the tab pickers of the header
// with their show (10) and hide (11) timelines; the hide ends by disabling the layout and
// reporting the event the player asked for.
class StoreLayout : public BaseElement, public ButtonDelegate, public TimelineDelegate {
 public:
  static constexpr int32_t kShow = 10, kHide = 11;
  // Buttons of the header.
  enum : int32_t { kOtherLayoutButton = 0, kMerchButton = 1, kCloseButton = 2 };

  // The layout's show and hide: a slight grow from grey to white, and back.
  static void addLayoutTimelines(BaseElement* layout);
  // The title's (and a picker's) pop on show and shrink on hide, about its own scale.
  static void addTitleTimelines(BaseElement* title);
  // A picker of the chrome atlas at its place in the frame, 12 points higher, with its pop.
  static Button* createPicker(int32_t chromeQuad, int32_t id, ButtonDelegate* delegate, float pressedScale = 0.95f);
  // The layouts' panel, stretched between its top and bottom quads to the one height they share.
  static BaseElement* createPanel(int32_t topQuad, int32_t middleQuad, int32_t bottomQuad);

  // Enabled; the hero and items move.
  virtual void show();
  // The items and the hero go, then the layout's hide; pendingEvent is reported at its end.
  virtual void hide();
  void timelineFinished(Timeline* timeline) override;

  bool productsLoaded = false;
  int32_t pendingEvent = 0;
  BaseElement* panel = nullptr;
  BaseElement* title = nullptr;
  BaseElement* otherTabButton = nullptr;
  BaseElement* merchTabButton = nullptr;  // only with merchandise
  BaseElement* rowTabs = nullptr;
  ToggleButtonsListener* rowTabGroup = nullptr;  // retained

 protected:
  // The screen-sized layout with its panel, title (atlas quad), the other layout's picker and the
  // close button.
  void buildChrome(int32_t titleQuad, int32_t otherPickerWithMerch, int32_t otherPickerAlone);
  // The row tabs in a box at the layout's top, in the given order, spaced by the pitch of two atlas
  // quads less a tab's width; the shown row's tab is on.
  void buildRowTabs(std::initializer_list<int32_t> rows, int32_t shownRow, int32_t pitchA, int32_t pitchB,
                    int32_t frame, const std::function<AnimatedToggleButtonEx2*(int32_t row)>& makeTab);
  // The header's pickers hide the layout (reporting the other layout or the merchandise at the
  // end), its close button reports 0; false for any other id.
  bool onHeaderButton(int32_t id);
  // Where an atlas quad's centre sits against the panel's centre.
  Vector inPanel(int32_t index) const;
  // The child at an atlas quad's place on parent (as large as the panel).
  void placeInPanel(BaseElement* parent, BaseElement* child, int32_t index) const;
  void dealloc() override;
  virtual void reportEvent(int32_t event) = 0;
  virtual void hideItems() {}
  virtual void stopHero() {}
};

// The packs: four row tabs, the row's hero and description, and its four pack cards.
class BlueLayout : public StoreLayout {
 public:
  static BlueLayout* create();
  BlueLayout* initWith(BlueLayoutDelegate* owner, int32_t row, int32_t tutorial);
  void onButtonPressed(int32_t id) override;
  void timelineFinished(Timeline* timeline) override;
  void show() override;
  // The tabs (amounts), the description and the cards again, on the current row.
  void rebuildRowTabs();
  void rebuildRow();

  BlueLayoutDelegate* delegate = nullptr;  // not retained
  int32_t row = 0;
  int32_t tutorial = 0;
  BaseElement* infoPanel = nullptr;
  BaseElement* hero = nullptr;
  BaseElement* items = nullptr;

 protected:
  void reportEvent(int32_t event) override;
  void hideItems() override;
  void stopHero() override;
};

// The customizations: four row tabs, the chosen item dressed on the preview with its price and
// buy button when not owned, and the row's items in a scrolling grid.
class GreenLayout : public StoreLayout {
 public:
  static constexpr int32_t kBuyButton = 7;
  static GreenLayout* create();
  GreenLayout* initWith(GreenLayoutDelegate* owner, int32_t row);
  void onButtonPressed(int32_t id) override;
  void timelineFinished(Timeline* timeline) override;
  void dealloc() override;
  // The row's chosen column: the worn item (rows 4..6) or the first set not owned (row 7).
  int32_t chooseColumn(int32_t forRow) const;
  void rebuildRowTabs();
  void rebuildPreview();
  void rebuildGrid();

  GreenLayoutDataProvider* model = nullptr;  // retained
  GreenLayoutDelegate* delegate = nullptr;   // not retained
  int32_t row = 4;
  int32_t column = -1;
  BaseElement* previewPanel = nullptr;
  BaseElement* preview = nullptr;
  ScrollableContainer* grid = nullptr;
  ToggleButtonsListener* gridGroup = nullptr;  // retained
  bool dressedRows[4] = {};
  bool rowChanged = false;

 protected:
  void reportEvent(int32_t event) override;
  void hideItems() override;
};
