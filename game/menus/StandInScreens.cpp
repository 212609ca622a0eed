/*
 * Fills a view with a coloured panel and its index, and reports to the seam log when the view is
 * shown. createFor sets up the view and adds the panel; onActivated writes the log line. Keys go
 * to Krel2View, except back on an idle screen with answersAgeGateOnBack set.
 */
#include "game/menus/StandInScreens.h"

#include "game/prefs/PreferenceKeys.h"
#include "game/media/SeamLog.h"
#include "game/play/UIFactory.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/PrimitiveElements.h"

namespace {

// One colour per screen number, so a screenshot tells the stand-ins apart.
RGBAColor colourOf(int32_t index) {
  // Index 3 gives hue 3 / 12 = 0.25, so red is 0.45 and green 0.675.
  const float hue = static_cast<float>(index % kRootScreenCount) / kRootScreenCount;
  return RGBAColor{0.3f + 0.6f * hue, 0.8f - 0.5f * hue, 0.5f, 1};
}

void addPanel(View* screen, int32_t index) {
  RectangleElement* panel = RectangleElement::create();
  panel->setSize(screen->width, screen->height);
  panel->color = colourOf(index);
  screen->addChild(panel);
  // The number in the interface font (nothing shows while the font is not loaded).
  Text* number = Text::createWithFont(UIFactory::kCaptionFont, QvString::stringWithInt(index));
  number->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  number->setScale(4);
  screen->addChild(number);
}

}  // namespace

StandInScreen* StandInScreen::createFor(View* root, int32_t index, const char* name) {
  auto* screen = new StandInScreen();
  // Has to come before addPanel, which reads the screen's width and height.
  screen->initWithParent(root);
  screen->index = index;
  // Only the pointer is kept, so the text has to outlive the screen.
  screen->name = name;
  addPanel(screen, index);
  return screen;
}

void StandInScreen::onActivated() {
  Krel2View::onActivated();
  SeamLog::record(name, "shown");
}

bool StandInScreen::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  if (event != QV_BASE_BUTTON_BACK || isTransitionInProgress() || activeChildView) {
    return Krel2View::processButtonDown(event);
  }
  if (answersAgeGateOnBack) {
    // Stored before deactivate, so the answer stands by the time the screen leaves.
    if (Preferences* prefs = Preferences::sharedInstance) prefs->setBool(true, PREFS_COPPA_SHOWN, false);
    SeamLog::record(name, "answered");
    deactivate();
    return true;
  }
  return Krel2View::processButtonDown(event);
}
