#pragma once

#include <cstdint>

#include "game/menus/settings/SettingsPage.h"

class QvString;
class ScrollableContainer;

// The about page: title art, the version line, two link buttons, the credits and a closing
// picture in one column that scrolls by itself (30 units a second) until the first touch,
// between an animated decoration at the top and its upside-down copy at the bottom.
class AboutController : public SettingsPage {
 public:
  enum ButtonId : int32_t { kTermsId = 0, kPrivacyId = 1, kBackId = 2 };
  static constexpr float kScrollSpeed = 30;

  // The credits entries of the free edition; "he" shows them in English.
  static QvString* creditsText(int32_t entry, const QvString* language);

  static AboutController* create();
  View* initWithParent(View* parent) override;
  void onActivated() override;
  void update(float dt) override;
  bool onTouchDown(float x, float y, int32_t touchIndex) override;
  bool onTouchUp(float x, float y, int32_t touchIndex) override;
  bool onTouchMove(float x, float y, int32_t touchIndex) override;
  void onButtonPressed(int32_t id) override;

  ScrollableContainer* scroller = nullptr;  // in the tree
  bool autoScroll = true;

 private:
  void buildView();
  void addDecoration(bool atBottom);
};
