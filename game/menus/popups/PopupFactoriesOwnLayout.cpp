// The ready-made popups with layouts of their own: offers, the challenge, the gates, the game's end.
#include <algorithm>
#include <string>

#include "game/ads/Edition.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/play/HeroHats.h"
#include "game/play/PreviewChompel.h"
#include "game/play/UIFactory.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/menus/popups/PopupWidgets.h"
#include "game/level/model/Challenge.h"
#include "game/progress/ProgressPrefs.h"
#include "game/social/SocialSeams.h"
#include "game/resources/GameStrings.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/RichText.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/HBox.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/PrimitiveElements.h"

using namespace PopupWidgets;

namespace {

constexpr RGBAColor kBlueText = {0, 0.3412f, 0.498f, 1};
constexpr RGBAColor kSideGatesText = {0.1412f, 0.3843f, 0.5765f, 1};
constexpr int32_t kMedalIcon = makeImageId(kMapCommon, 8);
constexpr int32_t kLightRays = makeImageId(kStore, 140);
constexpr int32_t kPlate = makeImageId(kStore, 121);
// The frames and text boxes of the long and short buttons are measured here, not drawn; they tell
// where a caption or a price may go.
constexpr int32_t kLongFrame = makeImageId(192, 1);
constexpr int32_t kLongTextBox = makeImageId(192, 2);
constexpr int32_t kShortFrame = makeImageId(194, 1);
constexpr int32_t kShortTextBox = makeImageId(194, 9);
constexpr int32_t kSquareFace = makeImageId(195, 0);
constexpr int32_t kRetryFace = makeImageId(195, 3), kRetryArrow = makeImageId(195, 5);
constexpr int32_t kPayFace = makeImageId(195, 4);
constexpr float kHeroOnPlate = 0.55f;

// Connects the buttons found under the given element. Many are created with a null delegate and
// would report to nobody without this step, so it comes after they are added. Passing the popup as
// both arguments covers whatever it holds.
Krel2Popup* finish(Krel2Popup* popup, BaseElement* withButtons) {
  reportTo(popup, withButtons);
  return popup;
}

// The hero wearing the hat, its own pedestal laid over the plate; the hat alone when the hero's
// file is not loaded.
void putHeroOn(BaseElement* plate, const HeroHats::Hat* hat, float scale) {
  PreviewChompel* preview = PreviewChompel::create()->initWithHat(hat);
  // Two fallbacks in turn: without a hero the hat's image is used, and without that image the
  // plate stays empty.
  BaseElement* standing = preview->hero ? preview : HeroHats::createHatImage(hat);
  if (!standing) return;
  standing->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  standing->setScale(scale);
  standing->x = plate->x;
  standing->y = plate->y;
  if (preview->hero) {
    // The offset is in the preview's own units and shrinks with it: 20 at a scale of 0.55 moves
    // the hero by 11. The hat alone has no pedestal and stays at the plate's centre.
    const Vector pedestal = preview->pedestalOffset();
    standing->x -= pedestal.x * scale;
    standing->y -= pedestal.y * scale;
  }
  // The hero becomes the plate's sibling, which is why the plate's x and y can be copied as they
  // are and the plate's own scale does not touch it. The plate must therefore be in the tree
  // before this call.
  plate->parent->addChild(standing);
}

// The light rays behind the plate, the store's offer look; the hat, if any, on the plate.
BaseElement* raysAndPlate(const HeroHats::Hat* hat = nullptr) {
  BaseElement* stage = BaseElement::create();
  const Vector plate = getQuadSize(kPlate);
  // The stage is 65 higher than the plate, and the plate sits half of that, 32.5, below the
  // middle, so the spare room lies above it.
  stage->setSize(plate.x, plate.y + 65);
  Image* rays = Image::createWithResIDQuad(kLightRays);
  rays->setAnchor(BaseElement::CENTER);
  // The rays reach far beyond the stage, but its size was set from the plate, so the box that
  // stacks the stage reserves no room for them.
  rays->setScale(10);
  rays->color = RGBAColor{1, 1, 1, 0.5f};
  Image* plateImage = Image::createWithResIDQuad(kPlate);
  plateImage->setAnchor(BaseElement::CENTER);
  plateImage->y = 65 / 2.0f;
  stage->addChild(rays);
  stage->addChild(plateImage);
  if (hat) putHeroOn(plateImage, hat, kHeroOnPlate);
  return stage;
}

// The content centred on one of the square button's faces, shrunk to fit inside it.
BaseElement* onSquareFace(int32_t faceQuad, BaseElement* content) {
  constexpr float kRoom = 0.85f;
  // The size comes from the plain square face whichever face is drawn, so buttons with different
  // faces come out equally large.
  const Vector face = getQuadSize(kSquareFace);
  BaseElement* holder = BaseElement::create();
  holder->setSize(face.x, face.y);
  Image* faceImage = Image::createWithResIDQuad(faceQuad);
  faceImage->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  holder->addChild(faceImage);
  content->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  // Only the width is limited: on a face 100 wide the room is 85, so a content 170 wide is halved.
  // A smaller one is not enlarged.
  if (content->width > face.x * kRoom && content->width > 0) content->setScale(face.x * kRoom / content->width);
  holder->addChild(content);
  return holder;
}

// The pay button's face: the coin and the price label side by side, centred on the short
// button's text box and shrunk to its width, so that no price runs past the button.
BaseElement* coinAndPrice(int32_t cost) {
  HBox* row = HBox::create()->initWithOffsetAlignHeight(6, BaseElement::VCENTER, 0);
  row->addChild(Image::createWithResIDQuad(makeImageId(193, 18)));
  row->addChild(coinPriceLabel(cost));
  const Vector box = getQuadSize(kShortTextBox);
  // A box 120 wide and a row of 160 give a scale of 0.75. The checks for zero keep an unmeasured
  // row or a missing quad from spoiling the scale.
  if (row->width > 0 && box.x > 0 && row->width > box.x) row->setScale(box.x / row->width);
  row->setAnchor(BaseElement::CENTER);
  // The distance from the frame's centre to the text box's centre. It holds because the face below
  // takes the whole frame's size and the row is anchored at its centre.
  const Vector centre = getRelativeQuadPosition(kShortFrame, BaseElement::CENTER, kShortTextBox, BaseElement::CENTER);
  row->setPosition(centre.x, centre.y);
  BaseElement* face = BaseElement::create();
  const Vector frame = getQuadSize(kShortFrame);
  face->setSize(frame.x, frame.y);
  face->addChild(row);
  return face;
}

}  // namespace

Krel2Popup* Krel2Popup::createFacebookConnectPopup(PopupDelegate* delegate) {
  // The mark is set as soon as the popup is created, whether or not it is shown afterwards.
  if (Preferences::sharedInstance) Preferences::sharedInstance->setBool(true, PREFS_TARGETSALE_FACEBOOK_POPUP, false);
  VBox* box = VBox::create()->initWithOffsetAlignWidth(0, BaseElement::HCENTER, 500);
  box->addChild(Image::createWithResIDQuad(makeImageId(216, 0)));
  // Fitted to 600 and then drawn at 0.8, so it covers at most 480 of the box's 500.
  RichText* text = fittingText(gameString(164), kSmallFont, kSmallFont, 600, 200, 0.5f, 1);
  text->setScale(0.8f);
  box->addChild(text);
  Krel2Popup* popup = createWithContent(box, longButton(169, 1), false, 40, 90, false);
  popup->delegate = delegate;
  popup->setName(U"facebook"_qs);
  // Added by hand because the popup is created without the standard close button; it carries the
  // same close id.
  popup->addChild(UIFactory::createAnimatedButton87(kCloseButtonId, popup));
  return finish(popup, popup);
}

Krel2Popup* Krel2Popup::createPurchasesWarningPopup() {
  Text* title = Text::createWithFont(kBigFont, gameString(222));
  title->setAnchors(TOP | HCENTER, TOP | HCENTER);
  title->y = 30;
  // 642.857 at the scale of 0.7 below is a drawn width of 450.
  RichText* text = fittingText(gameString(223), kSmallFont, kSmallFont, 642.857f, 960, 0.5f, 1);
  text->color = kBlueText;
  text->setScale(0.7f);
  // Scaling around the top centre keeps the drawn text starting at its y; around the middle it
  // would slip down and the height worked out below would no longer match.
  text->setRotationCenterByAnchor(TOP | HCENTER);
  text->setAnchors(TOP | HCENTER, TOP | HCENTER);
  text->y = title->y + title->height + 20;
  // A title of 60 and a text of 200 give 60 + 30 + 140 + 115 = 345. The text then runs from 110 to
  // 250, and the remaining 95 keeps it clear of the button, whose centre lies on the bottom edge.
  Krel2Popup* popup = createWithHeight(title->height + 30 + text->height * 0.7f + 115, false);
  BaseElement* button = longButton(43, 1);
  button->setAnchors(CENTER, BOTTOM | HCENTER);
  popup->addChild(title);
  popup->addChild(text);
  popup->addChild(button);
  return finish(popup, button);
}

namespace {

// A row of scaled pieces, as high as the tallest and as wide as they are drawn, so that the
// popup's box stacks and centres the rows by what shows.
HBox* scaledRow(std::initializer_list<BaseElement*> pieces) {
  float height = 0;
  for (BaseElement* piece : pieces) {
    // Pieces may be null, and both loops pass over them, so callers can hand in an optional
    // picture without a check.
    if (piece) height = std::max(height, piece->height * piece->scaleY);
  }
  HBox* row = HBox::create()->initWithOffsetAlignHeight(10, BaseElement::VCENTER, height);
  for (BaseElement* piece : pieces) {
    if (piece) row->addChild(piece);
  }
  // Laid out at once, because the width compared next has to include the pieces. With 500 usable,
  // a row of 625 is drawn at 0.8.
  row->layout();
  // Never wider than the popup's room, whatever the language.
  if (row->width > Krel2Popup::usableWidth()) row->setScale(Krel2Popup::usableWidth() / row->width);
  return row;
}

Text* scaledText(const QvString* string, float scale) {
  Text* text = Text::createWithFont(kBigFont, string);
  text->setScale(scale);
  return text;
}

}  // namespace

// This edition's challenge icons are in the mission_info atlas (the paid description's atlas
// 167 is absent), so the lines come from the free edition's description.
Krel2Popup* Krel2Popup::createChallengePopup(const Challenge* challenge) {
  VBox* box = VBox::create()->initWithOffsetAlignWidth(6, BaseElement::HCENTER, usableWidth());
  // A missing picture leaves the title alone in its row. When it is there, the right side needs a
  // second image of its own, since one element cannot stand in two places of the tree.
  Image* icon = imageIfPresent(makeImageId(167, 61));
  box->addChild(scaledRow({icon, scaledText(gameString(119), 0.7f),
                           icon ? mirrored(Image::createWithResIDQuad(makeImageId(167, 61))) : nullptr}));
  bool first = true;
  for (const ChallengeDescriptionItem& item : Challenge::createDescriptionFtp(challenge)) {
    // A plus goes before each item except the first, so three items make five rows.
    if (!first) box->addChild(scaledRow({scaledText(U"+"_qs, 0.8f)}));
    first = false;
    Text* caption = scaledText(item.caption, 0.6f);
    caption->setAlign(Text::kLeft);
    box->addChild(scaledRow({item.icon, caption}));
  }
  // There is no button row and nothing to connect; the close button is the one control requested.
  return createWithContent(box, nullptr, true, 40, 50, false);
}

namespace {

constexpr int32_t kEndgame = 196;
enum EndgameQuad : int32_t {
  kCounterBadge = 1, kCounterBarMiddle = 2, kCounterBarCap = 3,
  kStarsIcon = 5, kMedalsIcon = 6, kCloversIcon = 7, kAchievementsIcon = 8, kGarland = 15,
};
// The clover total is fixed here, while the totals of stars and medals are asked from the
// progress.
constexpr int32_t kCloversInGame = 27;

// The pill across a counter's foot: the cap, the middle stretched between, the cap mirrored.
BaseElement* counterBar(float width) {
  // The caps keep their size and only the middle stretches. A pill of 200 with caps of 30 needs
  // 200 - 60 + 2 = 142, so a middle piece 71 wide gets a scaleX of 2. A pill narrower than its
  // caps gets 0, not a negative scale that would flip the piece.
  const Vector cap = getQuadSize(makeImageId(kEndgame, kCounterBarCap));
  Image* middle = Image::createWithResIDQuad(makeImageId(kEndgame, kCounterBarMiddle));
  middle->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  // One pixel under each cap, so that no seam shows.
  if (middle->width > 0) middle->scaleX = std::max(0.0f, width - 2 * cap.x + 2) / middle->width;
  return pillAround(middle, makeImageId(kEndgame, kCounterBarCap), width, cap.y);
}

// A counter of what the player gathered: the badge, its icon and "have/all" on the pill.
BaseElement* endCounter(int32_t iconQuad, int32_t have, int32_t all) {
  // The badge is the root, and the places of its parts are fractions of its size: the icon's
  // centre lies 36 percent down, the pill is 84 percent as wide and its centre lies 17 percent
  // above the foot.
  Image* badge = Image::createWithResIDQuad(makeImageId(kEndgame, kCounterBadge));
  Image* icon = Image::createWithResIDQuad(makeImageId(kEndgame, iconQuad));
  icon->setAnchors(BaseElement::CENTER, BaseElement::TOP | BaseElement::HCENTER);
  icon->y = badge->height * 0.36f;
  badge->addChild(icon);
  BaseElement* bar = counterBar(badge->width * 0.84f);
  bar->setAnchors(BaseElement::CENTER, BaseElement::BOTTOM | BaseElement::HCENTER);
  bar->y = -badge->height * 0.17f;
  badge->addChild(bar);
  Text* text = Text::createWithFont(kSmallFont, QvString::createWithStdString(std::to_string(have) + "/" + std::to_string(all)));
  text->color = RGBAColor{0, 0, 0, 1};
  // On a pill of 84 with caps of 20 the room is 64. A text 200 wide would take 88 at this scale,
  // so it drops to 0.32.
  float scale = 0.44f;
  // Large totals shrink to stay half a cap clear of the pill's ends.
  const float room = bar->width - getQuadSize(makeImageId(kEndgame, kCounterBarCap)).x;
  if (text->width * scale > room && text->width > 0) scale = room / text->width;
  text->setScale(scale);
  text->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  bar->addChild(text);
  return badge;
}

// The paid edition counts its clovers and stars too.
HBox* endCounters() {
  // A negative count from the bridge is taken as none, so it shows neither in the number nor in
  // the total.
  const int32_t achieved = std::max(0, GameCenterBridge::getUnlockedAchievementsCount());
  // The total is put together from two counts: 3 unlocked and 27 locked read as "3/30".
  BaseElement* achievements = endCounter(kAchievementsIcon, achieved, achieved + GameCenterBridge::countLockedAchievements());
  BaseElement* medals = endCounter(kMedalsIcon, ProgressPrefs::getTotalMedals(), ProgressPrefs::getAvailableMedals());
  if (!isPaidBuild()) return scaledRow({achievements, medals});
  return scaledRow({endCounter(kCloversIcon, ProgressPrefs::getCloverCount(), kCloversInGame), achievements,
                    endCounter(kStarsIcon, ProgressPrefs::getTotalStars(), ProgressPrefs::getMaxStars()), medals});
}

}  // namespace

Krel2Popup* Krel2Popup::createGameCompletedPopup() {
  const float width = getQuadSize(makeImageId(kFrameResource, kMiddlePiece)).x;
  VBox* box = VBox::create()->initWithOffsetAlignWidth(10, BaseElement::HCENTER, width);
  BaseElement* decoration = createSymmetricImage(makeImageId(kEndgame, kGarland));
  box->addChild(decoration);
  // The paid edition's words say that more levels are on the way.
  box->addChild(fittingText(gameString(isPaidBuild() ? 93 : 153), kBigFont, kSmallFont, width * 0.8f, 960 * 0.6f, 0, 1));
  box->addChild(endCounters());
  // An empty strip that keeps the counters off the popup's lower edge, in addition to the bottom
  // margin.
  box->addChild(spacer(width, 55));
  return createWithContent(box, nullptr, true, 35, 45, false);
}

Krel2Popup* Krel2Popup::createHatOfferPopup(int32_t price, const QvString* hatProductId) {
  Krel2Popup* popup = createWithHeight(330, true);
  // Added first, so the title and the text are drawn over the rays. A product id without a hat
  // leaves the plate empty.
  BaseElement* stage = raysAndPlate(HeroHats::hatOf(hatProductId));
  stage->setAnchor(CENTER);
  popup->addChild(stage);
  Text* title = Text::createWithFont(kBigFont, gameString(276));
  title->setAnchors(TOP | HCENTER, TOP | HCENTER);
  title->y = 20;
  popup->addChild(title);
  RichText* text = fittingText(stringWithAmount(277, price), kSmallFont, kSmallFont, 400, 200, 0.5f, 1);
  text->setScale(0.8f);
  text->setAnchors(BOTTOM | HCENTER, BOTTOM | HCENTER);
  text->y = -30;
  popup->addChild(text);
  return finish(popup, popup);
}

Krel2Popup* Krel2Popup::createBlitzHatPopup(int32_t hatNumber) {
  // The text may fill the height from 20 to 130. The popup's middle is at 175 and the plate's
  // centre 70 below it, at 245, which leaves the hero room to stand under the text.
  constexpr float kHeight = 350, kTextTop = 20, kTextHeight = 110, kPlateY = 70;
  Krel2Popup* popup = createWithHeight(kHeight, true);
  Image* plate = Image::createWithResIDQuad(makeImageId(kStore, 115));
  plate->setAnchor(CENTER);
  plate->y = kPlateY;
  // Has to come before putHeroOn, which adds the hero to the plate's parent.
  popup->addChild(plate);
  putHeroOn(plate, HeroHats::hatOfNumber(hatNumber), kHeroOnPlate);
  RichText* text = fittingText(gameString(278), kBigFont, kSmallFont, usableWidth(), kTextHeight, 0.5f, 1);
  text->setAnchors(TOP | HCENTER, TOP | HCENTER);
  text->y = kTextTop;
  popup->addChild(text);
  BaseElement* button = longButton(279, 1);
  button->setScale(0.75f);
  // The button's centre lies on the popup's bottom edge, so half of it hangs out.
  button->setAnchors(CENTER, BOTTOM | HCENTER);
  popup->addChild(button);
  popup->setName(U"blitzHat"_qs);
  return finish(popup, popup);
}

Krel2Popup* Krel2Popup::createPauseOfferPopup() {
  VBox* box = VBox::create()->initWithOffsetAlignWidth(0, BaseElement::HCENTER, usableWidth());
  box->addChild(raysAndPlate());
  box->addChild(fittingText(gameString(280), kBigFont, kSmallFont, 480, 300, 0.5f, 1));
  Krel2Popup* popup = createWithContent(box, buttonPair(shortButton(281, 1), shortButton(282, 2)), false, -1, -1, true);
  // The box is already inside the popup here, so connecting from the popup reaches both buttons.
  return finish(popup, popup);
}

Krel2Popup* Krel2Popup::createBlitzResultPopup(int32_t count, int32_t price, BaseElement** payButton) {
  VBox* box = VBox::create()->initWithOffsetAlignWidth(40, BaseElement::HCENTER, usableWidth());
  box->addChild(raysAndPlate());
  box->addChild(fittingText(gameString(271), kBigFont, kSmallFont, usableWidth(), 200, 0.5f, 1));
  HBox* wins = HBox::create()->initWithOffsetAlignHeight(10, BaseElement::VCENTER, 0);
  wins->addChild(Image::createWithResIDQuad(makeImageId(124, 59)));
  wins->addChild(Text::createWithFont(kSmallFont, QvString::createWithStdString(std::to_string(count))));
  box->addChild(wins);
  // Retry reports 2 and paying reports 1. Both get a null delegate here and are connected by
  // finish at the end.
  BaseElement* retry =
      UIFactory::createAnimatedButton75(onSquareFace(kRetryFace, Image::createWithResIDQuad(kRetryArrow)), 2, nullptr);
  BaseElement* pay = UIFactory::createAnimatedButton75(onSquareFace(kPayFace, coinPriceLabel(price)), 1, nullptr);
  // An optional way for the caller to reach the pay button. The pointer is handed out without a
  // reference of its own, so it is good only as long as the popup's tree holds the button.
  if (payButton) *payButton = pay;
  box->addChild(buttonPair(retry, pay));
  // The buttons are part of the box here, not a row of the frame, and the bottom margin is 30 less
  // than the default.
  Krel2Popup* popup = createWithContent(box, nullptr, false, -1, defaultBottomMargin() - 30, true);
  return finish(popup, popup);
}

Krel2Popup* Krel2Popup::createLevelPopup7(PopupDelegate* delegate) {
  VBox* box = VBox::create()->initWithOffsetAlignWidth(10, BaseElement::HCENTER, usableWidth());
  // The row starts with no height and is raised by the loop to the tallest badge.
  HBox* badges = HBox::create()->initWithOffsetAlignHeight(20, BaseElement::VCENTER, 0);
  for (int32_t quad : {37, 36, 34}) {
    Image* icon = Image::createWithResIDQuad(makeImageId(171, quad));
    icon->setScale(0.9f * 1.2f);
    Text* count = Text::createWithFont(kSmallFont, U"5"_qs);
    count->setScale(0.6f);
    // The count's centre sits on the icon's lower right corner, so half of it hangs outside the
    // icon.
    count->setAnchors(CENTER, BOTTOM | RIGHT);
    icon->addChild(count);
    badges->addChild(icon);
    // The row holds the icons and the counts hanging below their corners.
    badges->height = std::max(badges->height, icon->height * icon->scaleY + count->height * count->scaleY);
  }
  box->addChild(badges);
  box->addChild(fittingText(gameString(299), kBigFont, kSmallFont, 500, 300, 0.5f, 1));
  Krel2Popup* popup = createWithContent(box, longButton(168, 1), false, -1, -1, false);
  popup->delegate = delegate;
  return finish(popup, popup);
}

Krel2Popup* Krel2Popup::createBuyMoreCoinsPopup(BaseElement* element) {
  VBox* box = VBox::create()->initWithOffsetAlignWidth(10, BaseElement::HCENTER, usableWidth());
  // The popup's width: the frame's quad 4 is too narrow for the title in one or two lines.
  box->addChild(Text::createWithFontAlignWidth(kBigFont, gameString(386), Text::kCenter, usableWidth()));
  // The element is optional; once added, it belongs to the popup's tree.
  if (element) box->addChild(element);
  Krel2Popup* popup = createWithContent(box, longButton(387, 1), true, -1, -1, true);
  popup->setName(U"buy_more_coins"_qs);
  return finish(popup, popup);
}

Krel2Popup* Krel2Popup::createGatesUnlockPopup(const GatesOffer& gates, std::function<void()> onTimeUp) {
  const float width = getQuadSize(makeImageId(kFrameResource, kMiddlePiece)).x - 60;
  VBox* box = VBox::create()->initWithOffsetAlignWidth(8, BaseElement::HCENTER, width);
  box->addChild(fittingText(stringWithAmount(273, gates.medalsMissing), kBigFont, kSmallFont, width, 200, 0.5f, 1,
                            {Image::createWithResIDQuad(kMedalIcon)}));
  TimerElementEx* countdown = TimerElementEx::create();
  const int64_t now = static_cast<int64_t>(QvF::Clock::now());
  // A negative time left is raised to 0, so the range ends no earlier than it starts; 90 seconds
  // left run from now to now + 90.
  countdown->initWithTimeRange(countdown, kSmallFont, now, now + std::max<int64_t>(gates.secondsLeft, 0));
  // Moved, so onTimeUp must not be used after this line. The countdown keeps the callback, and
  // whatever it captures has to live as long as the popup.
  countdown->onFinished = std::move(onTimeUp);
  countdown->setFormat(gameString(274));
  countdown->color = kBlueText;
  countdown->setAlign(Text::kCenter);
  countdown->setScale(0.75f);
  box->addChild(countdown);
  RichText* medalsCaption = imageText(gameString(275), kBigFont, kBigFont, {kMedalIcon});
  const float buttonWidth = getQuadSize(makeImageId(192, 2)).x;
  // The caption is fitted to the long button's text box before the button is built around it.
  if (medalsCaption->width > buttonWidth && buttonWidth > 0) medalsCaption->setScale(buttonWidth / medalsCaption->width);
  medalsCaption->setAnchor(CENTER);
  // Opening with medals reports 2, while paying reports 1.
  box->addChild(UIFactory::createAnimatedButton70(medalsCaption, 2, nullptr));
  box->addChild(spacer(width, 10));
  // A gate without a price (cost -1) cannot be bought: no pay button.
  BaseElement* payRow = nullptr;
  // A cost of 0 still gets its button; only a negative one leaves the row null, and the popup is
  // then built without it.
  if (gates.cost >= 0) payRow = UIFactory::createAnimatedButton74(coinAndPrice(gates.cost), 1, nullptr);
  // Half of the top margin is taken off at both ends: defaults of 40 and 60 become 20 and 40.
  const float top = defaultTopMargin() / 2;
  Krel2Popup* popup = createWithContent(box, payRow, true, top, defaultBottomMargin() - top, false);
  return finish(popup, popup);
}

Krel2Popup* Krel2Popup::createSideGatesPopup(const GatesOffer& gates) {
  const float width = getQuadSize(makeImageId(184, 3)).x + 20;
  VBox* box = VBox::create()->initWithOffsetAlignWidth(6, BaseElement::HCENTER, width);
  Text* title = Text::createWithFont(kBigFont, gameString(198));
  title->fitToWidth(getQuadSize(makeImageId(184, 11)).x);
  box->addChild(title);
  box->addChild(spacer(width, 6));
  BaseElement* bar = Image::createWithResIDQuad(makeImageId(184, 3));
  Image* fill = Image::createWithResIDQuad(makeImageId(184, 4));
  fill->setAnchor(CENTER);
  bar->addChild(fill);
  RichText* medals = imageText(stringWithAmount(199, gates.medalsMissing), kSmallFont, kSmallFont, {kMedalIcon});
  medals->setAnchor(CENTER);
  // Kept inside the bar, whatever the language.
  const float barRoom = bar->width - bar->height;
  if (medals->width > barRoom && barRoom > 0) medals->setScale(barRoom / medals->width);
  bar->addChild(medals);
  box->addChild(bar);
  Text* text = Text::createWithFontAlignWidth(kSmallFont, gameString(200), Text::kCenter, width);
  text->color = kSideGatesText;
  box->addChild(text);
  if (gates.cost >= 0) {
    // The price at the right end of the long button's text box, the caption in the room left of it.
    BaseElement* price = coinPriceLabel(gates.cost);
    const float boxWidth = getQuadSize(kLongTextBox).x;
    // The price gets at most half of the text box, so the caption keeps the other half: in a box
    // of 240, a price 160 wide is drawn at 0.75, which is 120.
    if (price->width > boxWidth / 2) price->setScale(boxWidth / 2 / price->width);
    // Scaling from the left edge keeps that edge at x, which the position worked out below relies
    // on.
    price->setRotationCenterByAnchor(LEFT | VCENTER);
    price->setAnchors(LEFT | VCENTER, LEFT | TOP);
    const Vector boxRight = getRelativeQuadPosition(kLongFrame, LEFT | TOP, kLongTextBox, RIGHT | VCENTER);
    // Set by its left edge so that it ends at the box's right side: with that side at 260 and a
    // drawn width of 120, x is 140.
    price->setPosition(boxRight.x - price->width * price->scaleX, boxRight.y);
    // This button stands in the box with the rest of the content, so the popup gets no button row;
    // finish still connects it through the popup.
    box->addChild(UIFactory::createAnimatedButton70WithTextAndElement(gameString(201), 1, price, nullptr));
  }
  const float bottom = getQuadOffset(makeImageId(184, 15)).y - getQuadOffset(makeImageId(184, 14)).y;
  // A distance of 0 or less cannot serve as a margin, so -1 asks for the default one.
  Krel2Popup* popup = createWithContent(box, nullptr, true, -1, bottom > 0 ? bottom : -1, false);
  return finish(popup, popup);
}
