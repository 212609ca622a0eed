// The ready-made popups that put a content and a button row into the standard frame.
#include <algorithm>

#include "game/play/UIFactory.h"
#include "game/menus/popups/GiftPopups.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/menus/popups/PopupWidgets.h"
#include "game/resources/GameStrings.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/RichText.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/PopupCloser.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"

using namespace PopupWidgets;

namespace {

constexpr RGBAColor kBlueText = {0, 0.3412f, 0.498f, 1};
// String entries for the button captions, not button ids; the ids are chosen separately by each
// factory.
constexpr int32_t kOk = 43, kYes = 9, kNo = 10, kContinue = 45;
constexpr int32_t kCoinIcon = makeImageId(kMapCommon, 2);
constexpr int32_t kEnergyIcon = makeImageId(kMapCommon, 12);
constexpr float kRewardTextHeight = 150;
constexpr float kDefault = -1;  // the builder's default margin

float screenHeight() { return ScreenSizeMgr::instance().designSize.y; }

// The frame around the content, every button reporting to the popup.
Krel2Popup* framed(BaseElement* content, BaseElement* buttons, bool withClose, float top = kDefault,
                   float bottom = kDefault, bool fit = true) {
  // The popup must exist before the buttons can report to it, hence the two steps. The content is
  // connected as well, since it may hold buttons of its own.
  Krel2Popup* popup = Krel2Popup::createWithContent(content, buttons, withClose, top, bottom, fit);
  reportTo(popup, buttons);
  reportTo(popup, content);
  return popup;
}

// A message in the big and small fonts, fitted to the usable width.
// Wrapped at the popup's usable width first; shrunk only when the lines still do not fit.
RichText* messageText(const QvString* text, const std::vector<int32_t>& imageIds = {}) {
  std::vector<BaseElement*> images;
  // The images keep the order of the ids, which is the order the text's image marks count in.
  for (int32_t id : imageIds) images.push_back(Image::createWithResIDQuad(id));
  return fittingText(text, kBigFont, kSmallFont, Krel2Popup::usableWidth(), screenHeight(), 0, 1, images);
}

Krel2Popup* okPopup(int32_t entry, int32_t buttonId) {
  return framed(messageText(gameString(entry)), shortButton(kOk, buttonId), false);
}

Krel2Popup* longOkPopup(BaseElement* content, int32_t buttonEntry, int32_t buttonId, bool withClose) {
  return framed(content, longButton(buttonEntry, buttonId), withClose);
}

// The cartoon's and the video offer's question: the amount (coins whenever there are any) with
// its icon.
RichText* rewardQuestion(int32_t entry, int32_t energy, int32_t coins) {
  // Coins win over energy: energy 5 with coins 0 asks about 5 energy, while energy 5 with coins 10
  // asks about 10 coins and leaves the energy out.
  const bool offersCoins = coins != 0;
  Image* icon = Image::createWithResIDQuad(offersCoins ? kCoinIcon : kEnergyIcon);
  RichText* text = fittingText(stringWithAmount(entry, offersCoins ? coins : energy), kBigFont, kSmallFont,
                               Krel2Popup::usableWidth(), kRewardTextHeight, 0.6f, 1, {icon});
  return text;
}

// Hands the popup back so that a factory can build it and set its delegate in one expression. Null
// is accepted, as the out-of-energy popup passes for its no-video message.
Krel2Popup* withDelegate(Krel2Popup* popup, PopupDelegate* delegate) {
  popup->delegate = delegate;
  return popup;
}

}  // namespace

Krel2Popup* Krel2Popup::createMessagePopup(const QvString* text, bool closes, bool withCloseButton) {
  // The button's id carries the choice: the close id closes the popup, while 1 is passed on as a
  // press.
  return framed(messageText(text), shortButton(kOk, closes ? kCloseButtonId : 1), withCloseButton);
}

Krel2Popup* Krel2Popup::createDebugPopup() { return okPopup(220, 0); }

Krel2Popup* Krel2Popup::createNoVideoPopup(PopupCloser* delegate) { return withDelegate(okPopup(218, 0), delegate); }

Krel2Popup* Krel2Popup::createAdNotCompletedPopup(PopupCloser* delegate) {
  return withDelegate(okPopup(219, 0), delegate);
}

Krel2Popup* Krel2Popup::createQuestionPopup(const QvString* text) {
  // Wrapped at the usable width but not shrunk, unlike messageText, so a long question makes the
  // popup taller.
  Text* question = Text::createWithFontAlignWidth(kBigFont, text, Text::kCenter, usableWidth());
  return framed(question, buttonPair(shortButton(kYes, 1), shortButton(kNo, 2)), false);
}

Krel2Popup* Krel2Popup::createCloudChoicePopup() {
  // No negative spacing: with our fonts the title's line would cover the body's first line.
  VBox* box = VBox::create()->initWithOffsetAlignWidth(0, BaseElement::HCENTER, usableWidth());
  // Laid out wider than the room and then drawn smaller. With a usable width of 500 the title
  // wraps at 600 and shows 480 wide; the body wraps at 625 and shows about 469.
  RichText* title = fittingText(gameString(39), kSmallFont, kSmallFont, usableWidth() * 1.2f, 200, 0.5f, 1);
  title->color = kBlueText;
  title->setScale(0.8f);
  RichText* body = fittingText(gameString(40), kBigFont, kBigFont, usableWidth() * 1.25f, 200, 0.5f, 1);
  body->setScale(0.75f);
  box->addChild(title);
  box->addChild(body);
  return framed(box, buttonPair(shortButton(kYes, 1), shortButton(kNo, 2)), false);
}

Krel2Popup* Krel2Popup::createCloudResultPopup(bool succeeded) {
  return longOkPopup(messageText(gameString(succeeded ? 42 : 44)), kOk, 1, true);
}

// There is no close button, so OK with id 1 is the one way on that the popup offers.
Krel2Popup* Krel2Popup::createForceUpdatePopup() {
  return longOkPopup(messageText(gameString(83)), kOk, 1, false);
}

Krel2Popup* Krel2Popup::createPackLockedPopup(int32_t missing) {
  // The lock picture lives in an atlas of the paid edition only.
  std::vector<int32_t> images;
  // This only tests for the picture; messageText makes its own image from the id. Without the
  // picture the list stays empty and the message is built from text alone.
  if (imageIfPresent(makeImageId(202, 4))) images.push_back(makeImageId(202, 4));
  return longOkPopup(messageText(stringWithAmount(94, missing), images), kContinue, 1, true);
}

Krel2Popup* Krel2Popup::createBonusLevelsLockedPopup(int32_t missing) {
  std::vector<int32_t> images;
  // One test answers for both pictures, since they share an atlas.
  if (imageIfPresent(makeImageId(202, 5))) images = {makeImageId(202, 5), makeImageId(202, 6)};
  return longOkPopup(messageText(stringWithAmount(95, missing), images), kContinue, 1, true);
}

Krel2Popup* Krel2Popup::createLogoutDonePopup(PopupDelegate* delegate) {
  return withDelegate(longOkPopup(messageText(gameString(195)), kOk, 0, false), delegate);
}

Krel2Popup* Krel2Popup::createLevelPopup6(PopupDelegate* delegate) {
  Image* icon = Image::createWithResIDQuad(makeImageId(kStore, 99));
  // The same limits as messageText, but with a ready image in place of an id.
  RichText* text = fittingText(gameString(243), kBigFont, kSmallFont, usableWidth(), screenHeight(), 0, 1, {icon});
  return withDelegate(longOkPopup(text, kOk, 1, false), delegate);
}

Krel2Popup* Krel2Popup::createCartoonRewardPopup(int32_t energy, int32_t coins, PopupDelegate* delegate) {
  return withDelegate(framed(rewardQuestion(206, energy, coins), buttonPair(shortButton(kYes, 1), shortButton(kNo, 2)),
                             false),
                      delegate);
}

Krel2Popup* Krel2Popup::createVideoOfferPopup(int32_t energy, int32_t coins, PopupDelegate* delegate) {
  // The id tells the delegate what was accepted: 1 when energy is on offer, 2 when the energy is
  // 0. Refusal moves to 3 for that reason, while the cartoon's question uses 2 for it.
  const int32_t yes = energy == 0 ? 2 : 1;
  return withDelegate(
      framed(rewardQuestion(207, energy, coins), buttonPair(shortButton(kYes, yes), shortButton(kNo, 3)), false),
      delegate);
}

Krel2Popup* Krel2Popup::createAdsGiftPopup(int32_t energy, int32_t coins, PopupDelegate* delegate) {
  return withDelegate(AdsGiftPopup::create()->initWithEnergyOrCoins(energy, coins), delegate);
}

// The amount given with its icon, and an OK that closes.
Krel2Popup* Krel2Popup::createRewardReceivedPopup(int32_t energy, int32_t coins, PopupDelegate* delegate) {
  const bool givesCoins = coins != 0;
  // 20 coins become "+20 [i:0]", where the mark takes the first image of the list, the icon made
  // next. As in rewardQuestion, coins that are not 0 hide the energy.
  QvString* amount = QvString::createWithStdString("+" + std::to_string(givesCoins ? coins : energy) + " [i:0]");
  Image* icon = Image::createWithResIDQuad(givesCoins ? kCoinIcon : kEnergyIcon);
  RichText* text = fittingText(amount, kBigFont, kBigFont, usableWidth(), kRewardTextHeight, 0.6f, 1, {icon});
  return withDelegate(framed(text, shortButton(kOk, kCloseButtonId), true), delegate);
}

Krel2Popup* Krel2Popup::createBlitzUnavailablePopup() {
  BaseElement* container = BaseElement::create();
  RichText* text = fittingText(gameString(298), kSmallFont, kSmallFont, usableWidth(), 200, 0.5f, 1);
  text->setAnchors(TOP | HCENTER, TOP | HCENTER);
  Image* picture = Image::createWithResIDQuad(makeImageId(124, 25));
  picture->setAnchors(TOP | HCENTER, TOP | HCENTER);
  // Measured with the drawn height, since the text may have been shrunk: 100 high at 0.8 puts the
  // picture at 90.
  picture->y = text->height * text->scaleY + 10;
  Image* badge = Image::createWithResIDQuad(makeImageId(124, 30));
  // The badge takes its place from the offsets of the two quads in their atlas, and as the
  // picture's child it moves along with it.
  setPositionRelativeToQuad(badge, makeImageId(124, 25), makeImageId(124, 30));
  badge->setAnchor(LEFT | TOP);
  picture->addChild(badge);
  // A plain element does not grow with its children, and the frame is sized from this height, so
  // it is set by hand: a picture at 90 that is 200 high gives 290.
  container->setSize(usableWidth(), picture->y + picture->height);
  container->addChild(text);
  container->addChild(picture);
  return framed(container, shortButton(kOk, kCloseButtonId), false);
}
