#include "game/menus/popups/GameSeamLook.h"

#include "game/menus/popups/Krel2Popup.h"
#include "game/menus/popups/PopupWidgets.h"
#include "game/play/UIFactory.h"
#include "game/resources/GameStrings.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/Popup.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/View.h"

using namespace PopupWidgets;

namespace {

constexpr int32_t kOk = 43;
constexpr int32_t kComingSoon = 504;
constexpr int32_t kBackArrow = makeImageId(193, 9);
constexpr float kGap = 14;
// The ground of a stand-in screen: the deep blue of the game's panels.
constexpr RGBAColor kGround = {0.13f, 0.27f, 0.47f, 1};

// The name in the big font and the line under it, both kept to the width.
VBox* nameAndLine(const std::string& name, float width) {
  VBox* box = VBox::create()->initWithOffsetAlignWidth(kGap, BaseElement::HCENTER, width);
  Text* title = Text::createWithFont(kBigFont, QvString::createWithStdString(name));
  title->fitToWidth(width);
  box->addChild(title);
  box->addChild(Text::createWithFontAlignWidth(kSmallFont, gameString(kComingSoon), Text::kCenter, width));
  return box;
}

}  // namespace

GameSeamLook& GameSeamLook::instance() {
  static GameSeamLook look;
  return look;
}

void GameSeamLook::framePopup(Popup* popup, const std::string& name) {
  BaseElement* ok = shortButton(kOk, Krel2Popup::kCloseButtonId);
  Krel2Popup::frameWithContent(popup, nameAndLine(name, Krel2Popup::usableWidth()), ok, true, -1, -1, true);
  reportTo(popup, ok);
}

void GameSeamLook::fillView(View* view, const std::string& name, ButtonDelegate* buttons) {
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  RectangleElement* ground = RectangleElement::create();
  ground->setSize(screen.extendedSize.x, screen.extendedSize.y);
  ground->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  ground->ownColor = kGround;
  view->addChild(ground);
  // The popup's frame as a panel: never shown as a popup, so it neither flies in nor takes touches.
  Popup* panel = Popup::create();
  Krel2Popup::frameWithContent(panel, nameAndLine(name, Krel2Popup::usableWidth()), nullptr, false, -1, -1, true);
  panel->getContent()->removeAllChildren();  // no dim: the screen is the ground
  panel->modal = false;
  panel->inTransition = false;
  panel->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  view->addChild(panel);
  AnimatedButtonEx* back = UIFactory::createAnimatedButton72WithImageAtBottomLeft(0, buttons, kBackArrow, true);
  back->notifyAfterRelease = false;
  view->addChild(back);
}
