/*
 * Builds a popup that sets the local player against an opponent and passes the answer to a
 * delegate. The opponent comes from a match, a Blitz player or a friend; whichever way is taken
 * fills the hat, win, name and avatar fields and then calls buildView, which lays out what it
 * finds in them. Those fields must therefore be set before buildView runs.
 */
#include "game/menus/blitz/BlitzInvitationPopup.h"

#include <algorithm>

#include "game/menus/blitz/PlayerNameElement.h"
#include "game/play/PreviewChompel.h"
#include "game/play/UIFactory.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/GameStrings.h"
#include "game/social/BlitzHelper.h"
#include "game/social/Players.h"
#include "game/social/SocialProgressProvider.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/HBox.h"
#include "qvframework/visual/Image.h"

namespace {

constexpr int32_t kCommon = 124;  // "blitz_common"
constexpr int32_t kPedestalQuad = 47, kWinsQuad = 63, kVsQuad = 64;
constexpr int32_t kWinsFont = 106, kVsFont = 110;
constexpr int32_t kMyName = 301, kAcceptText = 265, kDeclineText = 266;
const RGBAColor kVsColour{0.0745f, 0.3608f, 0.5294f, 1.0f};
// The heroes stand on pedestals this far down the content, their plates and wins under them.
constexpr float kPedestalTop = 190, kPlateMargin = 20, kPlateBelowPedestal = 10, kWinsBelowPlate = 80, kBadgeTop = 110;

Text* numberText(int32_t value) { return Text::createWithFont(kWinsFont, QvString::stringWithInt(value)); }

}  // namespace

BlitzInvitationPopup* BlitzInvitationPopup::create() { return qvAutorelease(new BlitzInvitationPopup()); }

// Drops the three elements the popup retains itself; the content is a child and is left to the
// base class.
void BlitzInvitationPopup::dealloc() {
  qvClear(myAvatar);
  qvClear(opponentName);
  qvClear(opponentAvatar);
  Krel2Popup::dealloc();
}

// Reads the hat and the wins as they are at this moment, so a popup already built does not follow
// later changes.
void BlitzInvitationPopup::setLocalPlayer() {
  myHatId = ProgressPrefs::getActiveHatId();
  myWins = BlitzHelper::getTimesWon();
  qvAssign(myAvatar, BlitzHelper::createLocalPlayerAvatar());
}

void BlitzInvitationPopup::setGame(const Blitz::Game& match, Button** acceptButton) {
  game = match;
  setPlayer(match.opponent, acceptButton);
  // Must come after setPlayer, which stores the opponent in this field; reset earlier, getPlayer()
  // would return the opponent for a received match too.
  player = Blitz::Player();
}

void BlitzInvitationPopup::setPlayer(const Blitz::Player& opponent, Button** acceptButton) {
  player = opponent;
  setLocalPlayer();
  // An opponent's customData is used as the hat id.
  opponentHatId = opponent.customData;
  opponentWins = opponent.winCount;
  qvAssign(opponentName, BlitzHelper::createPlayerName(opponent, nullptr));
  BaseElement* avatar = BlitzHelper::createPlayerAvatar(opponent);
  // The hat picture named "default" stands for "no picture": the plate goes without.
  if (avatar && QvString::equal(avatar->name, U"default"_qs)) avatar = nullptr;
  qvAssign(opponentAvatar, avatar);
  buildView(acceptButton);
}

BlitzInvitationPopup* BlitzInvitationPopup::initWithFriend(FacebookPlayer* friendPlayerIn, Button** acceptButton) {
  if (!friendPlayerIn) return nullptr;
  friendPlayer = friendPlayerIn;
  setLocalPlayer();
  // Without progress data the hat id and the wins keep the values they had, 0 on a new popup.
  if (const ProgressData* progress = friendPlayer->getProgressData()) {
    opponentHatId = progress->getHatId();
    opponentWins = progress->getWinCount();
  }
  qvAssign(opponentName, Text::createWithFont(UIFactory::kCaptionFont,
                                               QvString::createWithStdString(friendPlayer->getName())));
  qvAssign(opponentAvatar, friendPlayer->getAvatarImage());
  buildView(acceptButton);
  return this;
}

// Both the pedestal and the labels hang from the same side of the content with the same x. With a
// pedestal 200 high the labels start at 190 + 200 + 10 = 400; a wins row 40 high makes them 80 +
// 40 = 120 high, so the result is 520.
float BlitzInvitationPopup::addPlayerColumn(BaseElement* namePlate, int32_t hatId, int32_t wins, bool left) {
  const int8_t side = left ? (LEFT | TOP) : (RIGHT | TOP);
  Image* pedestal = Image::createWithResIDQuad(makeImageId(kCommon, kPedestalQuad));
  pedestal->setAnchors(side, side);
  pedestal->x = left ? -40 : 50;
  pedestal->y = kPedestalTop;

  // The heroes face each other over the badge.
  PreviewChompel* hero = PreviewChompel::create()->initWith(hatId);
  hero->setAnchors(BOTTOM | HCENTER, VCENTER | HCENTER);
  // A negative horizontal scale mirrors the right hero, which makes it look towards the left one.
  hero->setScale(left ? kHeroScale : -kHeroScale, kHeroScale);
  hero->x = left ? 15 : -15;
  hero->y = -10;
  pedestal->addChild(hero);

  // The cast is unchecked, so the caller has to pass a PlayerNameElement, as buildView does for
  // both sides.
  auto* plate = static_cast<PlayerNameElement*>(namePlate);
  // Widened before the labels are sized, because they take their width from the plate.
  plate->setWidth(pedestal->width + kPlateMargin);
  plate->setAnchors(HCENTER | TOP, HCENTER | TOP);

  HBox* winsRow = HBox::create()->initWithOffsetAlignHeight(10, VCENTER, 0);
  winsRow->addChild(Image::createWithResIDQuad(makeImageId(kCommon, kWinsQuad)));
  winsRow->addChild(numberText(wins));
  winsRow->layout();
  winsRow->setAnchors(CENTER, HCENTER | TOP);
  winsRow->x = -20;
  winsRow->y = kWinsBelowPlate;

  BaseElement* labels = BaseElement::create();
  labels->setSize(plate->width, kWinsBelowPlate + winsRow->height);
  labels->setAnchors(side, side);
  labels->x = pedestal->x;
  labels->y = pedestal->y + pedestal->height + kPlateBelowPedestal;
  labels->addChild(plate);
  labels->addChild(winsRow);

  content->addChild(labels);
  content->addChild(pedestal);
  return labels->y + labels->height;
}

// The content takes its width from the frame's middle piece and starts with height 0, since its
// real height is known only once both columns are built.
void BlitzInvitationPopup::buildView(Button** acceptButton) {
  const Vector frameSize = Image::createWithResIDQuad(makeImageId(kFrameResource, kMiddlePiece))->getSize();
  content = BaseElement::create();
  content->setSize(frameSize.x, 0);

  PlayerNameElement* mine = PlayerNameElement::createWithName(gameString(kMyName)->toStdString(), myAvatar);
  // The name is held as a plain BaseElement; when it is no Text, a new one takes its place, so
  // initWithText gets a label either way.
  auto* theirText = dynamic_cast<Text*>(opponentName);
  PlayerNameElement* theirs = PlayerNameElement::create()->initWithText(
      theirText ? theirText : Text::createWithFont(UIFactory::kCaptionFont, U""_qs), opponentAvatar);
  // Both columns are added whichever is taller, and the taller one sets the height: bottoms of 520
  // and 500 give a content 540 high.
  const float bottom = std::max(addPlayerColumn(mine, myHatId, myWins, true),
                                addPlayerColumn(theirs, opponentHatId, opponentWins, false));
  content->height = bottom + 20;

  Image* badge = Image::createWithResIDQuad(makeImageId(kCommon, kVsQuad));
  badge->setAnchors(HCENTER | TOP, HCENTER | TOP);
  badge->setScale(1.2f);
  badge->y = kBadgeTop;
  Text* vs = Text::createWithFont(kVsFont, U"VS"_qs);
  vs->color = kVsColour;
  vs->setAnchors(CENTER, CENTER);
  vs->setScale(0.8333f);
  vs->y = 10;
  badge->addChild(vs);
  content->addChild(badge);

  AnimatedButtonEx* accept = UIFactory::createAnimatedButton74WithText(gameString(kAcceptText), kAccept, this);
  AnimatedButtonEx* decline = UIFactory::createAnimatedButton74WithText(gameString(kDeclineText), kDecline, this);
  HBox* buttons = HBox::create()->initWithOffsetAlignHeight(10, VCENTER, 0);
  buttons->addChild(UIFactory::createCellOf(accept));
  buttons->addChild(UIFactory::createCellOf(decline));
  buttons->layout();

  frameWithContent(this, content, buttons, true, 10, -1, true);
  setName(U"BlitzInvitationPopup"_qs);
  if (acceptButton) *acceptButton = accept;
}

void BlitzInvitationPopup::onButtonPressed(int32_t buttonId) {
  // The delegate hears the answer before the base class handles the press, so its callback can
  // still read the match, player or friend from the popup. A press on kClose skips the delegate
  // and goes straight to the base class.
  if (invitationDelegate) {
    if (buttonId == kAccept) invitationDelegate->onInvitationAccepted(this);
    if (buttonId == kDecline) invitationDelegate->onInvitationDeclined(this);
  }
  Krel2Popup::onButtonPressed(buttonId);
}
