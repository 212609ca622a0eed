#include "game/menus/MissionNotice.h"

#include "game/menus/popups/PopupWidgets.h"
#include "game/progress/Missions.h"
#include "game/resources/GameStrings.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/View.h"

namespace {

constexpr int32_t kHeader = 381;
constexpr float kMargin = 16, kGap = 6, kWidthShare = 0.86f;
constexpr RGBAColor kPanelBlue = {0.13f, 0.27f, 0.47f, 0.94f};
constexpr RGBAColor kHeaderGold = {1.0f, 0.84f, 0.25f, 1};

}  // namespace

namespace MissionNotice {

BaseElement* create(const std::string& description) {
  const float width = ScreenSizeMgr::instance().designSize.x * kWidthShare;
  VBox* texts = VBox::create()->initWithOffsetAlignWidth(kGap, BaseElement::HCENTER, width - 2 * kMargin);
  Text* header = Text::createWithFont(PopupWidgets::kBigFont, gameString(kHeader));
  header->fitToWidth(width - 2 * kMargin);
  header->color = kHeaderGold;
  texts->addChild(header);
  texts->addChild(Text::createWithFontAlignWidth(PopupWidgets::kSmallFont, QvString::createWithStdString(description), Text::kCenter,
                                                 width - 2 * kMargin));
  RectangleElement* panel = RectangleElement::create();
  panel->ownColor = kPanelBlue;
  panel->setSize(width, texts->height + 2 * kMargin);
  texts->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  panel->addChild(texts);
  return panel;
}

void install() {
  Missions::Manager& missions = Missions::Manager::instance();
  missions.makeNotice = create;
  missions.noticeView = []() -> BaseElement* {
    View* root = View::rootView();
    return root ? root->getCurrentView()->getCurrentView() : nullptr;
  };
}

}  // namespace MissionNotice
