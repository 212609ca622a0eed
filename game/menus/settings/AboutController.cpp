/*
 * Builds the about page as one tall column inside a scroller and moves it along by itself until
 * the player touches the screen. buildView runs once from initWithParent and adds the backdrop
 * first, then the scroller, the two decorations and the back button. From then on update advances
 * the scroll while autoScroll is set, and each touch handler clears that flag after the base class
 * has had the touch. Button presses either open an address from the string table or close the
 * page.
 */
#include "game/menus/settings/AboutController.h"

#include <algorithm>

#include "game/ads/Edition.h"
#include "game/play/UIFactory.h"
#include "game/progress/AchievementNotifications.h"
#include "game/resources/GameStrings.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/RichText.h"
#include "qvframework/text/Strings.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/ScrollableContainer.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

// Packs the atlas into the high 16 bits and the quad into the low ones: atlas 2, quad 5 gives
// 0x20005. The quad must stay below 65536 or it would spill into the atlas number.
constexpr int32_t menuQuad(int32_t quad) { return (SettingsPage::kMenuAssets << 16) | quad; }
constexpr int32_t mainQuad(int32_t quad) { return (SettingsPage::kMainAssets << 16) | quad; }

constexpr int32_t kTopSpacerQuad = menuQuad(22);
constexpr int32_t kClosingPicture = menuQuad(19);
constexpr int32_t kTitle = mainQuad(25);
constexpr int32_t kCandy = mainQuad(31);
constexpr int32_t kVersionEntry = 12;
constexpr int32_t kTermsEntry = 15;
constexpr int32_t kPrivacyEntry = 16;
constexpr int32_t kTermsUrlEntry = 17;
constexpr int32_t kPrivacyUrlEntry = 18;
// Each edition thanks its players in its own words.
constexpr int32_t kFreeCreditsEntry = 14, kPaidCreditsEntry = 13;
constexpr int32_t kMoreCreditsEntry = 253;
constexpr RGBAColor kVersionColour{0.901961f, 0.619608f, 0.117647f, 1};

BaseElement* spacer(float width, float height) {
  BaseElement* element = BaseElement::create();
  element->setSize(width, height);
  return element;
}

// The candy is placed by the offset between the two quads in their atlas, so the art keeps its
// drawn arrangement. The group's size is set by hand for the column: a title 200 high and a candy
// 80 high make 240.
BaseElement* titleGroup() {
  BaseElement* group = BaseElement::create();
  Image* candy = Image::createWithResIDQuad(kCandy);
  candy->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  setPositionRelativeToQuad(candy, kTitle, kCandy);
  Image* title = Image::createWithResIDQuad(kTitle);
  title->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  group->addChild(candy);
  group->addChild(title);
  group->setSize(title->width, title->height + candy->height / 2);
  return group;
}

}  // namespace

// For "he" the English string is looked up by locale; if the table or that string is not there, or
// for a null or other language, the current language's entry is used.
QvString* AboutController::creditsText(int32_t entry, const QvString* language) {
  if (language && language->toStdString() == "he") {
    if (auto* table = dynamic_cast<Strings*>(getResource(STRINGS_TABLE))) {
      if (QvString* english = table->getStringForLocale(entry, U"en"_qs)) return english;
    }
  }
  return gameString(entry);
}

AboutController* AboutController::create() { return new AboutController(); }

View* AboutController::initWithParent(View* parent) {
  Krel2View::initWithParent(parent);
  // Building the page turns the automatic scroll on; after a touch nothing else in this class does
  // so again.
  autoScroll = true;
  buildView();
  return this;
}

void AboutController::buildView() {
  addBackdrop();
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  const float width = screen.designSize.x;
  VBox* column = VBox::create()->initWithOffsetAlignWidth(-10, HCENTER, width);
  column->addChild(spacer(width, 1.2f * getQuadSize(kTopSpacerQuad).y));
  column->addChild(titleGroup());
  column->addChild(spacer(width, 92));

  QvString* version =
      QvString::stringWithFormat(gameString(kVersionEntry), QvNative::ApplicationFunctionality::getAppVersion(true));
  Text* versionLine = Text::createWithFontAlignWidth(kSmallFont, version, Text::kCenter, 0.9f * width);
  versionLine->setScale(0.7f);
  versionLine->color = kVersionColour;
  column->addChild(versionLine);
  column->addChild(spacer(width, 35));

  // Each caption is paired with the button id that onButtonPressed maps to its address.
  for (auto [entry, id] : {std::pair{kTermsEntry, kTermsId}, std::pair{kPrivacyEntry, kPrivacyId}}) {
    AnimatedButtonEx* link = UIFactory::createAnimatedButton70WithText(gameString(entry), id, this);
    link->setScale(0.8f);
    column->addChild(link);
  }

  QvString* language = Krel2ResourceMgr::currentLanguage();
  RichText* credits = RichText::createFittingWithImages(creditsText(isPaidBuild() ? kPaidCreditsEntry : kFreeCreditsEntry, language), kBigFont, kSmallFont,
                                                        screen.extendedSize.x, 0, 0, 1, {});
  credits->setScale(0.85f);
  // The scale does not change the height the column works with, so it is shrunk by the same factor
  // before the text is added.
  credits->height *= 0.85f;
  column->addChild(credits);
  // The scaled text keeps its centre, so it is moved up to close the gap above it. This must
  // follow addChild, which places it. For a text 1000 high the height becomes 850 and the shift
  // 63.75.
  credits->y -= credits->height * 0.15f * 0.5f;
  // Leaves 20 units more before the next child, on top of the column's own spacing.
  column->nextY += 20;

  // The wrap width is divided by 0.7 because the text is scaled to 0.7 below: with a width of 700
  // the lines wrap at 850 and are drawn 595 wide, which is 0.85 of the column.
  RichText* more = RichText::createFittingWithImages(creditsText(kMoreCreditsEntry, language), kSmallFont,
                                                     kSmallFont, width * 0.85f / 0.7f, screen.extendedSize.y, 0.5f,
                                                     1, {});
  more->color = kVersionColour;
  more->setScale(0.7f);
  // The extra 100 reserves empty room in the column: a text 1000 high counts as 800.
  more->height = more->height * 0.7f + 100;
  column->addChild(more);
  // The same correction as for the credits, less 30 units that stay as a gap: for a height of 800
  // the text moves up 120 - 30 = 90.
  more->y -= more->height * 0.3f * 0.5f - 30;

  column->addChild(Image::createWithResIDQuad(kClosingPicture));
  column->addChild(spacer(width, 140));

  scroller = ScrollableContainer::create()->initWithWidthHeightContainer(width, screen.extendedSize.y, column);
  scroller->setAnchors(CENTER, CENTER);
  addChild(scroller);

  addDecoration(false);
  addDecoration(true);
  addBackButton(kBackId);
}

void AboutController::addDecoration(bool atBottom) {
  BaseElement* decoration = createElementFromResource(kAboutAssets, 1);
  // The decoration is only ornament; if its resource gives nothing, the page goes without it.
  if (!decoration) return;
  const int32_t edge = atBottom ? BOTTOM : TOP;
  decoration->setAnchors(HCENTER | edge, HCENTER | edge);
  // Flipping both axes turns the top decoration by half a turn, so one resource serves both edges.
  if (atBottom) decoration->setScale(-1, -1);
  decoration->setTimelineLoopTypeRecursively(0, 1);
  decoration->playTimelineRecursively(0);
  ScreenSizeMgr::instance().anchorElement(decoration, atBottom ? ScreenSizeMgr::kBottom : ScreenSizeMgr::kTop);
  addChild(decoration);
}

void AboutController::onActivated() { AchievementNotifications::showPending(); }

void AboutController::update(float dt) {
  Krel2View::update(dt);
  if (!autoScroll || !scroller) return;
  const Vector scroll = scroller->getScroll();
  // At 30 units a second a frame of 0.02 seconds moves the column 0.6 units. The inner min stops
  // it at the end; the outer max keeps it at 0 should the maximum be negative.
  const float y = std::max(0.0f, std::min(scroll.y + kScrollSpeed * dt, scroller->getMaxScroll().y));
  scroller->setScroll(scroll.x, y);
}

// The base class goes first and its answer is returned unchanged. The automatic scroll stops
// whether or not anything took the touch, so it never works against the player's finger.
bool AboutController::onTouchDown(float x, float y, int32_t touchIndex) {
  const bool taken = Krel2View::onTouchDown(x, y, touchIndex);
  autoScroll = false;
  return taken;
}

bool AboutController::onTouchUp(float x, float y, int32_t touchIndex) {
  const bool taken = Krel2View::onTouchUp(x, y, touchIndex);
  autoScroll = false;
  return taken;
}

bool AboutController::onTouchMove(float x, float y, int32_t touchIndex) {
  const bool taken = Krel2View::onTouchMove(x, y, touchIndex);
  autoScroll = false;
  return taken;
}

void AboutController::onButtonPressed(int32_t id) {
  switch (id) {
    // The address is a string table entry like the captions, so it can differ from language to
    // language.
    case kTermsId: QvNative::ApplicationFunctionality::openUrl(gameString(kTermsUrlEntry)); break;
    case kPrivacyId: QvNative::ApplicationFunctionality::openUrl(gameString(kPrivacyUrlEntry)); break;
    case kBackId: deactivate(); break;
    default: break;
  }
}
