/*
 * Asks for confirmation and then wipes the saved progress. buildView stacks the two texts, the
 * timed confirm button and cancel, and every button reports to onButtonPressed. Confirm leads to
 * resetProgress, which clears the stored data first, closes the page, and then has the menu's pack
 * view rebuilt from the cleared data. Cancel and back just close the page.
 */
#include "game/menus/settings/ResetController.h"

#include "game/ads/AnalyticsSupervisor.h"
#include "game/menus/MenuController.h"
#include "game/play/UIFactory.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/progress/LocalAchievements.h"
#include "game/resources/GameStrings.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

// gameString entries. SettingsPage's question pages use 9 and 10 as well for their yes and no
// buttons, so a change to those texts shows there too.
constexpr int32_t kWarningEntry = 8;
constexpr int32_t kQuestionEntry = 11;
constexpr int32_t kConfirmEntry = 9;
constexpr int32_t kCancelEntry = 10;
constexpr RGBAColor kWarningColour{0.772549f, 0.219608f, 0, 1};
constexpr RGBAColor kQuestionColour{1, 0.564706f, 0, 1};
constexpr int32_t kShortTextBox = (SettingsPage::kButtonShort << 16) | 9;
// The confirm button's timelines in the short button's animation.
constexpr int32_t kPressTimeline = 0;
constexpr int32_t kReleaseTimeline = 1;
constexpr int32_t kHoldTimeline = 2;
constexpr float kMeterHeight = 8;
constexpr RGBAColor kMeterColour = {0.95f, 0.3f, 0.2f, 1};

Text* warningText(int32_t entry, RGBAColor colour, float width) {
  Text* text = Text::createWithFontAlignWidth(SettingsPage::kSmallFont, gameString(entry), Text::kCenter, width);
  text->color = colour;
  return text;
}

// Builds the button from three parts: the caption, the short button's animation with its press,
// release and hold timelines, and the meter that shows the progress of the hold.
BaseElement* confirmButton(ButtonDelegate* delegate) {
  // Centred on the button face, where the text box of the short button sits.
  Text* caption = Text::createWithFont(SettingsPage::kBigFont, gameString(kConfirmEntry));
  caption->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  caption->setAlign(Text::kCenter);
  // Long translations are fitted to the text box's width so that they stay on the button face.
  caption->fitToWidth(getQuadSize(kShortTextBox).x);
  BaseElement* animation = createElementFromResource(UIFactory::kShortButton, 1);
  // Without the animation resource an empty element takes its place, so the button always gets an
  // element to work with.
  AnimatedTimedButton* button =
      AnimatedTimedButton::createWithAnimation(animation ? animation : BaseElement::create(), caption, kPressTimeline,
                                               kReleaseTimeline, kHoldTimeline, ResetController::kConfirmId);
  button->holdDuration = ResetController::kHoldSeconds;
  // The hold fills a bar under the caption, so a player sees that holding is what it asks.
  RectangleElement* meter = RectangleElement::create();
  meter->setSize(getQuadSize(kShortTextBox).x, kMeterHeight);
  // The bar's top centre sits on the caption's bottom centre, which hangs it right below the text.
  meter->setAnchors(BaseElement::TOP | BaseElement::HCENTER, BaseElement::BOTTOM | BaseElement::HCENTER);
  meter->ownColor = kMeterColour;
  meter->visible = false;
  // The caption holds the bar in the tree, while holdMeter is the button's own pointer to the same
  // element.
  caption->addChild(meter);
  button->holdMeter = meter;
  button->setName(U"confirm"_qs);
  button->delegate = delegate;
  return button;
}

}  // namespace

ResetController* ResetController::create() { return new ResetController(); }

View* ResetController::initWithParent(View* parent) {
  Krel2View::initWithParent(parent);
  buildView();
  return this;
}

void ResetController::buildView() {
  addBackdrop();
  // The texts wrap at nine tenths of the extended screen width: 900 for a width of 1000.
  const float width = 0.9f * ScreenSizeMgr::instance().extendedSize.x;
  VBox* column = VBox::create()->initWithOffsetAlignWidth(16, HCENTER, width);
  column->setAnchors(CENTER, CENTER);
  column->addChild(warningText(kWarningEntry, kWarningColour, width));
  Text* question = warningText(kQuestionEntry, kQuestionColour, width);
  // Enlarged before the column receives it, so that the extra 16 count as part of the question's
  // height.
  question->height += 16;
  column->addChild(question);
  // Moves the column's running position, which sets the confirm button, added next, further from
  // the question.
  column->nextY += 10;
  column->addChild(confirmButton(this));
  column->addChild(UIFactory::createAnimatedButton74WithText(gameString(kCancelEntry), kCancelId, this));
  column->layout();
  addChild(column);
  addBackButton(kBackId);
}

void ResetController::onButtonPressed(int32_t id) {
  switch (id) {
    case kConfirmId: resetProgress(); break;
    case kCancelId:
    case kBackId: deactivate(); break;
    default: break;
  }
}

// Both stores are cleared before the pack view is rebuilt, since that view would otherwise show
// the old progress.
void ResetController::resetProgress() {
  // The cast gives null for a missing or different preferences object, and this step is then
  // skipped.
  if (auto* prefs = dynamic_cast<Krel2Preferences*>(Preferences::sharedInstance)) prefs->resetProgress();
  Krel2LocalAchievements::instance()->reset();
  // Closing can make the parent page drop this one. SettingsPage::onChildViewHidden keeps it alive
  // until the autorelease pool drains, so the remaining steps still run on a live object.
  deactivate();
  playTap();
  MenuController::rebuildMenuPackSelectView();
  AnalyticsSupervisor::instance()->logEventF2p("SETSCR_RESET_APPLIED");
}
