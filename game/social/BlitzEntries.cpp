// The pieces every Blitz screen shares: a player's avatar and name, and the 600 x 100 rows of
// the Blitz lists cut from the Blitz element file.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/resources/GameStrings.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "game/social/FacebookNetworkManager.h"
#include "game/social/Players.h"
#include "game/social/SocialProgressProvider.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"

namespace {

// Rows (panels 6 to 9) and top buttons (panels 0 to 3) are all filtered out of this one element
// file.
constexpr int32_t kBlitzElements = 8;
constexpr int32_t kFont = 110;
constexpr int32_t kBigFont = 106;
constexpr int32_t kLoopTimeline = 10;
constexpr float kEntryWidth = 600, kEntryHeight = 100;
// Where the rows sit in the element file's frame.
constexpr float kPanelX = -20, kPanelY = -475;
constexpr float kTopBandLeft = 20, kTopBandTop = 110;
constexpr float kNameScale = 0.7f;
// Between the small name band and the row's right cap.
constexpr float kRoomBeside = 170;

int32_t tile(int32_t quad) { return makeImageId(128, quad); }
int32_t common(int32_t quad) { return makeImageId(124, quad); }

const RGBAColor kBlue{0 / 255.f, 148 / 255.f, 228 / 255.f, 1};
const RGBAColor kOrange{1, 102 / 255.f, 0, 1};
const RGBAColor kGreen{4 / 255.f, 119 / 255.f, 47 / 255.f, 1};

// The look of a row: which panels of the element file, which pictures where.
struct EntryStyle {
  // Used twice: as the filter list for createFilteredElement and as the button's timelines. A
  // number changed here changes both what is loaded and what is played.
  int32_t press, release;
  bool loops;  // the row idles on timeline 10
  int32_t side, mask, body, frame;
  // Appended to marker names, so it has to match a suffix in the element file: "small" looks up
  // _fb_friend_tile_mask_marker_small and _facebook_friend_text_small.
  const char* size;  // "small", "medium" or "large": the mask and text markers
  RGBAColor textColour;
  // -1 leaves the flag out, because putImage skips negative ids.
  int32_t flag1 = -1, flag2 = -1;
};

const EntryStyle kBlueFriend{6, 7, false, tile(1), tile(2), tile(3), common(10), "small", kBlue};
const EntryStyle kOrangeInvite{6, 7, false, tile(4), tile(5), tile(6), common(12), "large", kOrange};

// Callers must cope with a null marker, since a panel need not hold every name asked for;
// putCentred and putImage do so themselves.
BaseElement* marker(BaseElement* panel, const std::string& name) {
  return panel->getChildWithName(QvString::createWithStdString(name));
}

// Does nothing when either side is null, so callers can pass a marker lookup straight in.
void putCentred(BaseElement* on, BaseElement* element) {
  if (!on || !element) return;
  element->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  element->ignoreParentTimelineCommands = true;
  on->addChild(element);
}

void putImage(BaseElement* on, int32_t imageId) {
  if (imageId >= 0 && on) putCentred(on, Image::createWithResIDQuad(imageId));
}

// Stretches each axis on its own, so proportions are not kept: a 50 x 50 picture in a 100 x 80 box
// gets scales 2 and 1.6. The size test prevents a division by zero. The element's width and height
// stay unscaled, which is why later layout has to multiply by the scale.
void scaleInto(BaseElement* element, const BaseElement* box) {
  if (element->width > 0 && element->height > 0) element->setScale(box->width / element->width, box->height / element->height);
}

Text* smallText(QvString* text, const RGBAColor& colour) {
  Text* label = Text::createWithFont(kFont, text ? text : QvString::createWithStdString(""));
  label->color = colour;
  return label;
}

// The panel of a row with its pictures, the avatar and the name clipped to the text marker.
// The text marker is handed back for rows that add to it.
FlashAnimation* buildPanel(const EntryStyle& style, BaseElement* avatar, BaseElement* name, BaseElement** textArea) {
  // Only the two panels of this style are asked for. On failure *textArea is left unwritten, so
  // callers must start it at nullptr.
  FlashAnimation* panel = createFilteredElement(kBlitzElements, true, {style.press, style.release});
  if (!panel) return nullptr;
  // Set before any picture is added, so the recursion meets just the panel's own elements. It
  // depends on the timeline being there, not on style.loops.
  if (panel->getTimeline(kLoopTimeline)) panel->setTimelineLoopTypeRecursively(kLoopTimeline, 1);
  putImage(marker(panel, "_fb_friend_tile_side_marker"), style.side);
  putImage(marker(panel, "_fb_friend_tile_side_marker2"), style.side);
  putImage(marker(panel, "_fb_friend_tile_body_marker"), style.body);
  const std::string size = style.size;
  // The mask is fitted to its marker because the three sizes share one mask picture per colour;
  // the side, body and frame pictures are placed unscaled.
  if (BaseElement* maskMarker = marker(panel, "_fb_friend_tile_mask_marker_" + size)) {
    Image* mask = Image::createWithResIDQuad(style.mask);
    scaleInto(mask, maskMarker);
    putCentred(maskMarker, mask);
  }
  putImage(marker(panel, "_facebook_friend_marker2"), style.frame);
  putImage(marker(panel, "_icon_flag_marker"), style.flag1);
  putImage(marker(panel, "_icon_flag_marker2"), style.flag2);
  if (BaseElement* avatarMarker = marker(panel, "_fb_friend_marker"); avatarMarker && avatar) {
    scaleInto(avatar, avatarMarker);
    putCentred(avatarMarker, avatar);
  }
  BaseElement* textMarker = marker(panel, "_facebook_friend_text_" + size);
  if (textMarker && name) {
    name->color = style.textColour;
    // The name arrives as a plain BaseElement; alignment exists on Text alone, so other elements
    // are just coloured and placed.
    if (auto* text = dynamic_cast<Text*>(name)) text->setAlign(Text::kLeft);
    name->setAnchors(BaseElement::LEFT | BaseElement::VCENTER, BaseElement::LEFT | BaseElement::VCENTER);
    // With a 200 wide name the drawn width is 140, leaving 30 free on each side of the unscaled
    // box; the shift below is 200 * 0.3 / 2 = 30.
    name->setScale(kNameScale);
    // Scaled about its centre: moved back so that it starts at the marker's left edge.
    name->x -= name->width * (1 - kNameScale) / 2;
    name->ignoreParentTimelineCommands = true;
    // The name hangs inside a clip as large as the marker, so a long name is cut at the band's
    // edge instead of running over what stands beside it.
    ScissorElementEx* clip = ScissorElementEx::create();
    clip->setName(QvString::createWithStdString("scissorElement"));
    clip->setSize(textMarker->width, textMarker->height);
    clip->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    clip->ignoreParentTimelineCommands = true;
    clip->addChild(name);
    textMarker->addChild(clip);
  }
  // Hands back the marker, not the clip: pieces added to it lie outside the band and would be cut
  // off inside the clip.
  if (textArea) *textArea = textMarker;
  return panel;
}

AnimatedButtonEx* buttonOf(const EntryStyle& style, FlashAnimation* panel) {
  // An empty animation stands in for a missing panel, so the row builders still return a button of
  // full size and lists keep their spacing.
  if (!panel) panel = FlashAnimation::create();
  AnimatedButtonEx* button =
      style.loops ? AnimatedButtonEx::createWithAnimationAndExtraTimeline(panel, nullptr, style.press, kLoopTimeline,
                                                                          style.release, -1)
                  : AnimatedButtonEx::createWithAnimation(panel, nullptr, style.press, style.release, -1);
  button->setSize(kEntryWidth, kEntryHeight);
  // The panel keeps the coordinates of its whole frame. Moving it by (-20, -475) brings frame
  // point (20, 475) to the button's top left corner, so the drawn row and the 600 x 100 button
  // coincide.
  panel->setPosition(kPanelX, kPanelY);
  return button;
}

AnimatedButtonEx* entry(const EntryStyle& style, BaseElement* avatar, BaseElement* name, BaseElement** textArea) {
  return buttonOf(style, buildPanel(style, avatar, name, textArea));
}

// Pieces in a row right of the name's band (the wins, or the random player's sign), each
// placed by its drawn (scaled) width, gap units apart.
void placeBesideTextArea(BaseElement* textArea, std::initializer_list<BaseElement*> pieces, float gap) {
  // Scales must be set before this call, as the layout reads scaleX, and no piece may be null. For
  // a 100 wide piece at 0.7 and gap 4: drawn width 70, x = 16 - 15 = 1, and the next piece starts
  // at 16 + 70 + 4 = 90.
  if (!textArea) return;
  float x = 16;
  for (BaseElement* piece : pieces) {
    const float drawnWidth = piece->width * piece->scaleX;
    piece->setAnchors(BaseElement::LEFT | BaseElement::VCENTER, BaseElement::RIGHT | BaseElement::VCENTER);
    // Scaled about its centre: moved back by what the scale took off its left side.
    piece->x = x - (piece->width - drawnWidth) / 2;
    piece->ignoreParentTimelineCommands = true;
    textArea->addChild(piece);
    x += drawnWidth + gap;
  }
}

int32_t avatarOfHat(int32_t hat) {
  // Hats 4..10 have their pictures from quad 7 down to 1.
  return makeImageId(122, hat >= 4 && hat <= 10 ? 11 - hat : 7);
}

}  // namespace

// Tries the bot's picture, then the Facebook friend's, then the hat. The friend's picture is one
// shared element that can hang under one parent only, so while another row shows it this row falls
// back to the hat.
BaseElement* BlitzHelper::createPlayerAvatar(const Blitz::Player& player) {
  if (player.bot) return Image::createWithResIDQuad(makeImageId(122, 8));
  if (!Blitz::Player::getSocialAccountId(player, SocialAccountType::kFacebook).empty()) {
    if (FacebookPlayer* friendPlayer = findFacebookFriend(player)) {
      BaseElement* picture = friendPlayer->getAvatarImage();
      if (picture && !picture->parent) return picture;
    }
  }
  Image* hat = Image::createWithResIDQuad(avatarOfHat(player.customData));
  hat->setName(U"default"_qs);
  return hat;
}

// Has no hat to fall back on: the result is null when logged out, without a picture, or while the
// picture already hangs elsewhere. Callers have to handle that.
BaseElement* BlitzHelper::createLocalPlayerAvatar() {
  FacebookNetworkManager* network = FacebookNetworkManager::instance();
  const Player* local = network->isLoggedIn() ? network->getLocalPlayer() : nullptr;
  BaseElement* picture = local ? local->getAvatarImage() : nullptr;
  return picture && !picture->parent ? picture : nullptr;
}

// A bot's name is used even when empty, so a bot is never looked up among friends. For others the
// order is own name, friend's name, fallback, and an empty text as the last resort; the result is
// always a Text.
BaseElement* BlitzHelper::createPlayerName(const Blitz::Player& player, QvString* fallback) {
  if (player.bot || !player.name.empty()) return Text::createWithFont(kFont, QvString::createWithStdString(player.name));
  if (const FacebookPlayer* friendPlayer = findFacebookFriend(player); friendPlayer && !friendPlayer->getName().empty()) {
    return Text::createWithFont(kFont, QvString::createWithStdString(friendPlayer->getName()));
  }
  return Text::createWithFont(kFont, fallback ? fallback : QvString::createWithStdString(""));
}

AnimatedButtonEx* BlitzHelper::createFriendEntry(BaseElement* avatar, BaseElement* name, bool enabled,
                                                 BaseElement** textArea) {
  AnimatedButtonEx* button = entry(kBlueFriend, avatar, name, textArea);
  // The flag affects the tint alone; the button is built the same way in both cases.
  if (!enabled) button->color = RGBAColor{0.8f, 0.8f, 0.8f, 1};
  return button;
}

AnimatedButtonEx* BlitzHelper::createRandomOpponentEntry(BaseElement* avatar, BaseElement* name) {
  BaseElement* textArea = nullptr;
  AnimatedButtonEx* button = createFriendEntry(avatar, name, true, &textArea);
  Image* icon = Image::createWithResIDQuad(common(65));
  BaseElement* box = BaseElement::create();
  // Five units of margin on each side of the icon; the box's width, not the icon's, counts in the
  // layout below.
  box->setSize(icon->width + 10, icon->height + 10);
  putCentred(box, icon);
  Text* random = smallText(gameString(506), kBlue);
  // Fitted into the room beside the band, whatever the language.
  const float room = kRoomBeside - 16 - box->width - 10;
  // The 16 and 10 taken off the room repeat the start and gap of placeBesideTextArea and must
  // change with them. With a 40 wide icon the box is 50 and the room 94: a 200 wide text gets
  // scale 0.47 and ends at 16 + 50 + 10 + 94 = 170, while a 100 wide one stays at 0.7.
  random->setScale(random->width > 0 ? std::min(kNameScale, room / random->width) : kNameScale);
  placeBesideTextArea(textArea, {box, random}, 10);
  return button;
}

AnimatedButtonEx* BlitzHelper::createOpponentEntry(BaseElement* avatar, BaseElement* name, bool enabled, int32_t wins) {
  BaseElement* textArea = nullptr;
  AnimatedButtonEx* button = createFriendEntry(avatar, name, enabled, &textArea);
  // Negative means the win count is unknown and nothing is added; 0 is a real count and is shown.
  if (wins < 0) return button;
  Text* count = smallText(QvString::createWithStdString(std::to_string(wins)), kBlue);
  count->setScale(kNameScale);
  Image* cup = Image::createWithResIDQuad(common(63));
  cup->setScale(kNameScale);
  placeBesideTextArea(textArea, {count, cup}, 4);
  return button;
}

AnimatedButtonEx* BlitzHelper::createSocialFriendEntry(FacebookPlayer* friendPlayer) {
  // A missing friend still yields a blank row of the usual size, so the caller gets no null.
  if (!friendPlayer) {
    AnimatedButtonEx* empty = AnimatedButtonEx::createWithAnimation(FlashAnimation::create(), nullptr, 6, 7, -1);
    empty->setSize(kEntryWidth, kEntryHeight);
    return empty;
  }
  const ProgressData* progress = friendPlayer->getProgressData();
  BaseElement* picture = friendPlayer->getAvatarImage();
  // A picture already in use elsewhere is dropped, and buildPanel then leaves the avatar place
  // empty; no hat is put there.
  if (picture && picture->parent) picture = nullptr;
  return createOpponentEntry(picture, Text::createWithFont(kFont, QvString::createWithStdString(friendPlayer->getName())),
                             canChallengeFriend(friendPlayer), progress ? progress->getWinCount() : -1);
}

// Goes through the same path as a friend's row, with a fixed picture as the avatar and a caption
// as the name, which buildPanel colours orange.
AnimatedButtonEx* BlitzHelper::createInviteEntry() {
  return entry(kOrangeInvite, Image::createWithResIDQuad(common(13)), Text::createWithFont(kFont, gameString(304)),
               nullptr);
}

AnimatedButtonEx* BlitzHelper::createActiveGameEntry(const Blitz::Game& game, BaseElement** idleElement) {
  // Starts from the look for neither case: blue and not looping. My turn is tested before a
  // pending reward, so it wins if both hold.
  EntryStyle style{8, 9, false, tile(1), tile(2), tile(3), common(10), "medium", kBlue, common(25), common(30)};
  if (isMyTurn(game)) {
    style = EntryStyle{8, 9, true, tile(4), tile(5), tile(6), common(12), "medium", kOrange, common(24), common(29)};
  } else if (isRewardPending(game)) {
    style = EntryStyle{8, 9, true, tile(7), tile(8), tile(9), common(11), "medium", kGreen, common(27), common(28)};
  }
  FlashAnimation* panel =
      buildPanel(style, createPlayerAvatar(game.opponent), createPlayerName(game.opponent, gameString(502)), nullptr);
  // Taken before buttonOf swaps in an empty animation, so the caller gets either the real panel or
  // null.
  if (idleElement) *idleElement = isRewardPending(game) ? panel : nullptr;
  return buttonOf(style, panel);
}

BaseElement* BlitzHelper::createHistoryEntry(const Blitz::Game& game, int32_t buttonId, ButtonDelegate* delegate) {
  // Decided first because it also picks the text band: "small" when a rematch button is to be
  // placed, "medium" otherwise.
  const bool rematch = canRematch(game, BlitzDataProvider::instance()->getActiveGames());
  const int32_t my = game.me.blitzScore, their = game.opponent.blitzScore;
  // Won, lost, tie.
  const int32_t flag1 = my > their ? common(23) : my < their ? common(26) : common(25);
  const int32_t flag2 = my > their ? common(32) : my < their ? common(31) : common(33);
  const EntryStyle style{6, 6, false, tile(1), tile(2), tile(3), common(10), rematch ? "small" : "medium",
                         kBlue, flag1, flag2};
  FlashAnimation* panel =
      buildPanel(style, createPlayerAvatar(game.opponent), createPlayerName(game.opponent, gameString(289)), nullptr);
  BaseElement* row = BaseElement::create();
  row->setSize(kEntryWidth, kEntryHeight);
  // Without a panel the row is blank but keeps its size.
  if (!panel) return row;
  // The row is a plain element and not a button, so no press or release will start a timeline; the
  // panel is put at the start of timeline 6 here. That is also why press and release are the same
  // number.
  panel->showTimelineStart(style.press);
  // Centred on the row: the frame's centre lies above the row's.
  panel->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  // The row's middle lies at 475 + 50 = 525 in the frame. For a frame 800 high, y = 400 - 525 =
  // -125, which puts the frame's top at 50 - 125 - 400 = -475, the same offset buttonOf uses.
  panel->y = panel->height / 2 - (-kPanelY + kEntryHeight / 2);
  row->addChild(panel);
  if (!rematch) return row;
  if (BaseElement* place = marker(panel, "_btn_revenge_marker")) {
    Button* again = Button::createWithElements(Image::createWithResIDQuad(common(36)),
                                               Image::createWithResIDQuad(common(35)), buttonId);
    again->delegate = delegate;
    again->setName(U"rematch"_qs);
    putCentred(place, again);
  }
  return row;
}

namespace {

// A button of the Blitz screens' top (new match, log in): the element file draws it in a band of
// its whole frame; the button is that band, so that it is laid out, touched and bounced as drawn.
AnimatedButtonEx* topButton(int32_t press, int32_t release, BaseElement** captionPlace, const char* placeName) {
  // Same scheme as buildPanel and buttonOf, but shifted by the top band's corner (20, 110) and
  // sized to that band. The caption is left to the caller, since the two buttons fit their text
  // differently.
  FlashAnimation* panel = createFilteredElement(kBlitzElements, true, {press, release});
  if (!panel) panel = FlashAnimation::create();
  AnimatedButtonEx* button = AnimatedButtonEx::createWithAnimation(panel, nullptr, press, release, -1);
  button->setSize(BlitzHelper::kTopButtonWidth, BlitzHelper::kTopButtonHeight);
  panel->setPosition(-kTopBandLeft, -kTopBandTop);
  *captionPlace = marker(panel, placeName);
  return button;
}

}  // namespace

AnimatedButtonEx* BlitzHelper::createNewBlitzButton() {
  BaseElement* place = nullptr;
  AnimatedButtonEx* button = topButton(0, 1, &place, "_new_blitz_text_marker");
  putCentred(place, Text::createWithFont(kBigFont, gameString(259)));
  return button;
}

AnimatedButtonEx* BlitzHelper::createFacebookLoginButton() {
  BaseElement* place = nullptr;
  AnimatedButtonEx* button = topButton(2, 3, &place, "_fb_login_text_marker");
  // The test is needed here, although putCentred accepts null, because the marker's width is read
  // to wrap the text.
  if (place) putCentred(place, Text::createWithFontAlignWidth(kFont, gameString(494), Text::kCenter, place->width));
  return button;
}
