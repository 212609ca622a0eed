/*
 * Supplies what the settings pages share: key handling, backdrop, back button, a ready-made yes/no
 * question page, and the life cycle of sub-pages. A sub-page is made by the subclass's
 * createSubPage right before it is shown and dropped when it is hidden. In between, keys go to the
 * open sub-page through the base View.
 */
#include "game/menus/settings/SettingsPage.h"

#include "game/media/SoundMgr.h"
#include "game/menus/MenuSounds.h"
#include "game/menus/Processing.h"
#include "game/play/UIFactory.h"
#include "game/resources/GameStrings.h"
#include "qvframework/text/RichText.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/Popup.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

constexpr int32_t kBackIcon = (SettingsPage::kButtonRound << 16) | 9;
// gameString entries for the answers on a question page.
constexpr int32_t kYesCaption = 9, kNoCaption = 10;
const RGBAColor kQuestionColour{0, 67 / 255.f, 129 / 255.f, 1};

}  // namespace

// Returns true on every path, so no key press reaches what lies behind the page.
bool SettingsPage::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  // The view's own handling still runs for its effect, but its answer is overruled by the "||
  // true".
  if (activeChildView || isTransitionInProgress()) return View::processButtonDown(event) || true;
  if (event != QV_BASE_BUTTON_BACK) return true;
  // A popup over the page (a question, the game service's sheet) takes the back key first.
  for (int32_t i = childrenCount() - 1; i >= 0; --i) {
    auto* popup = dynamic_cast<Popup*>(getChild(i));
    // The loop runs from the last child, which is drawn on top, so the uppermost popup is asked
    // first. One already marked for removal is skipped, and one that declines the key leaves it to
    // the next.
    if (popup && !popup->isMarkedForRemoval() && popup->processButtonDown(event)) return true;
  }
  // The key is swallowed while a request is running, on pages that ask for this.
  if (backWaitsForBusyOverlay && Krel2ProcessingSupervisor::instance().isShown()) return true;
  deactivate();
  return true;
}

void SettingsPage::playSound(int32_t id) { MenuSounds::play(id); }

void SettingsPage::playTap() { MenuSounds::playTap(); }

void SettingsPage::addBackdrop() {
  addChild(UIFactory::createOverlayImage());
  addChild(UIFactory::createTintedImage());
}

AnimatedButtonEx* SettingsPage::addBackButton(int32_t id) {
  AnimatedButtonEx* back = UIFactory::createAnimatedButton72WithImageAtBottomLeft(id, this, kBackIcon, true);
  addChild(back);
  return back;
}

// The caller picks the three ids, and its own onButtonPressed receives them; yes and no have no
// built-in effect here.
void SettingsPage::addQuestionPage(int32_t questionEntry, int32_t yesId, int32_t noId, int32_t backId) {
  addBackdrop();
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  const float width = 0.9f * screen.extendedSize.x;
  VBox* column = VBox::create()->initWithOffsetAlignWidth(16, HCENTER, width);
  column->setAnchors(CENTER, CENTER);
  RichText* question = RichText::createFittingWithImages(gameString(questionEntry), kSmallFont, kSmallFont, width,
                                                         screen.extendedSize.y, 0.5f, 1.0f, {});
  question->color = kQuestionColour;
  question->setAnchors(CENTER, CENTER);
  column->addChild(question);
  column->addChild(UIFactory::createAnimatedButton74WithText(gameString(kYesCaption), yesId, this));
  column->addChild(UIFactory::createAnimatedButton74WithText(gameString(kNoCaption), noId, this));
  column->layout();
  addChild(column);
  addBackButton(backId);
}

void SettingsPage::onBeforeChildViewShow(int32_t index) {
  Krel2View::onBeforeChildViewShow(index);
  // A page already in the slot is kept, so createSubPage runs just for an empty one.
  if (getChildView(index)) return;
  if (View* page = createSubPage(index)) setChildViewAt(page, index);
}

void SettingsPage::onChildViewHidden(int32_t index) {
  Krel2View::onChildViewHidden(index);
  View* page = getChildView(index);
  if (!page) return;
  // A page that closes itself from its own button is still on the stack: it lives until the
  // autorelease pool drains.
  qvAutorelease(qvRetain(page));
  // Emptying the slot makes the next visit build a new page, with the language and state of that
  // moment.
  removeChildViewAt(index);
}
