/*
 * Draws the friends' leaderboard of one level, or a login panel when nobody is logged in.
 * initWithLocation() builds both the panel and the scrolling row once and registers with
 * FacebookNetworkManager; setLevel() then picks which of the two is enabled. refresh() rebuilds
 * the row from the manager's friends and local player, one LeaderEntry per player, and also runs
 * when the friends' list is updated. Scores are read from the players' progress data at each
 * rebuild, so nothing here caches them.
 */
#include "game/social/LevelLeaderboard.h"

#include <algorithm>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/resources/GameStrings.h"
#include "game/social/BlitzHelper.h"
#include "game/social/FacebookNetworkManager.h"
#include "game/social/PlayerElements.h"
#include "game/social/Players.h"
#include "game/social/SocialProgressProvider.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/ui/HBox.h"
#include "qvframework/ui/ScrollableContainer.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/TiledImages.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kFont = 110;
constexpr int32_t kInviteString = 313;
constexpr int32_t kNoConnectionString = 105;
constexpr float kRowHeight = 150, kSpacing = 30, kRowStart = 50;
constexpr float kSlideSeconds = 0.3f;
// The login panel hangs this far below the screen's bottom edge.
constexpr float kPanelOverhang = 12, kTextLift = 6;

// One holder shared by all leaderboards; it stays null until installMessagePopup() is called, so
// callers check it first.
FBLevelLeaderboard::MessagePopup& messagePopup() {
  static FBLevelLeaderboard::MessagePopup show = nullptr;
  return show;
}

// The entry slides into its place from dx beside it. A position track moves the element by its
// key frames' differences from where it stands when the track starts.
void slideIn(BaseElement* entry, float dx) {
  // The current x is taken as the resting place, so the entry must already stand in the row. With
  // x 200 and dx -100 it starts at 100 and is back at 200 after 0.3 seconds.
  const float place = entry->x;
  entry->x = place + dx;
  Timeline* slide = Timeline::createWithMaxKeyFrames(2);
  slide->addKeyFrame(0, keyFrameType(TRACK_POSITION), place + dx, entry->y);
  slide->addKeyFrame(kSlideSeconds, keyFrameType(TRACK_POSITION), place, entry->y);
  entry->addTimelineAndPlay(slide);
}

// An opaque colour of 0-255 channels.
RGBAColor bytesColour(uint8_t r, uint8_t g, uint8_t b) { return RGBAColor{r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

Text* numberText(int32_t value, float scale, uint8_t r, uint8_t g, uint8_t b) {
  Text* text = Text::createWithFont(kFont, QvString::format(U"%1", value));
  text->color = bytesColour(r, g, b);
  text->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  text->setScale(scale);
  return text;
}

// A player without progress data counts as 0, which refresh() treats like a level never scored on.
int32_t scoreOf(const FacebookPlayer& player, int32_t pack, int32_t level) {
  const ProgressData* data = player.getProgressData();
  return data ? data->getLevelScore(pack, level) : 0;
}

}  // namespace

// ---- LeaderEntry ----

LeaderEntry* LeaderEntry::create() { return qvAutorelease(new LeaderEntry()); }

LeaderEntry* LeaderEntry::initWithRank(int32_t newRank, std::shared_ptr<FacebookPlayer> player, int32_t pack,
                                       int32_t level) {
  BaseElement::init();
  setAnchor(CENTER);
  y = 10;
  rank = newRank;
  frame = createElementKeepingChildren(kElementFile, {0, 1, 2, 3});
  // Without its frame the tile stays empty but is still returned, so code using frame from outside
  // has to check it for null.
  if (!frame) return this;
  frame->setAnchors(CENTER, CENTER);
  addChild(frame);
  setSize(frame->width, frame->height);
  // One draw serves both the shadow and the frame, so the two are flipped together and still
  // match.
  const float mirror = QvF::Random::uniform(2) == 0 ? -1.0f : 1.0f;
  for (const char32_t* part : {U"frame_shadow", U"fb_frame"}) {
    if (BaseElement* piece = frame->getChildWithName(QvString::createWithUtf32(part, -1))) piece->setScale(mirror, 1);
  }
  // Hangs a child on a named slot of the frame; when the frame has no slot of that name, the child
  // is not added.
  auto place = [this](const char32_t* name, BaseElement* child) {
    if (BaseElement* slot = frame->getChildWithName(QvString::createWithUtf32(name, -1))) slot->addChild(child);
  };
  // Read before the player is moved into the avatar below; after the move the pointer is empty and
  // the score would come out as 0.
  const int32_t score = player ? scoreOf(*player, pack, level) : 0;
  place(U"_fb_avatar", AvatarElement::create(std::move(player)));
  place(U"_position", numberText(rank, 0.65f, 65, 167, 249));
  place(U"_fb_score", numberText(score, 0.5f, 46, 79, 143));
  if (rank == 1) {
    crown = createElementKeepingChildren(kElementFile, {4});
    if (crown) {
      crown->setAnchors(CENTER, CENTER);
      crown->playTimeline(kCrownTimeline);
      addChild(crown);
    }
  }
  return this;
}

// The tint is put on here because refresh() sets isLocal after initWithRank() has returned. It is
// set anew at each update.
void LeaderEntry::update(float dt) {
  BaseElement::update(dt);
  if (!isLocal || !frame) return;
  if (BaseElement* tile = frame->getChildWithName(U"fb_frame"_qs)) tile->color = bytesColour(212, 251, 114);
}

// ---- FBLevelLeaderboard ----

void FBLevelLeaderboard::installMessagePopup(MessagePopup show) { messagePopup() = show; }

FBLevelLeaderboard* FBLevelLeaderboard::create() { return qvAutorelease(new FBLevelLeaderboard()); }

std::string FBLevelLeaderboard::locationText(int32_t where) {
  if (where == kLevelWon) return "levwonscr";
  if (where == kStartHub) return "startscr";
  return "";
}

FBLevelLeaderboard* FBLevelLeaderboard::initWithLocation(int32_t where) {
  BaseElement::init();
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  setSize(screen.designSize.x, screen.designSize.y);
  location = where;

  Image* background = Image::createWithResIDQuad(makeImageId(kBackground, 0));
  background->setAnchors(BOTTOM | LEFT, BOTTOM | LEFT);
  background->setScale(-1, 1);
  addChild(background);
  screen.anchorElement(background, ScreenSizeMgr::kBottom | ScreenSizeMgr::kLeft);

  // The strip's left cap and middle sit on its bottom edge; its right cap (the end piece) stays
  // centred across.
  HorizontallyTiledImage* strip = HorizontallyTiledImage::createWithQuads(
      makeImageId(kBackground, 1), makeImageId(kBackground, 1), makeImageId(kBackground, 0), true);
  strip->firstOffset *= 2;
  strip->middleOffset *= 2;
  // The strip takes the width the corner piece leaves: on a screen 1000 wide with a piece of 150
  // it is 850, and the two together span the bottom edge.
  strip->width = screen.extendedSize.x - background->width;
  strip->setAnchors(BOTTOM | RIGHT, BOTTOM | RIGHT);
  addChild(strip);
  screen.anchorElement(strip, ScreenSizeMgr::kBottom | ScreenSizeMgr::kRight);

  AnimatedButtonEx* connect = BlitzHelper::createFacebookLoginButton();
  connect->buttonID = kConnectButton;
  connect->delegate = this;
  connect->setScale(0.7f);
  connect->setAnchors(VCENTER | LEFT, VCENTER | LEFT);
  const float buttonWidth = connect->width * connect->scaleX;
  // Scaling to 0.7 about the centre pulls each side in by 0.15 of the width. For a button 200 wide
  // x becomes -30, so what is seen runs from 0 to 140, the value of buttonWidth.
  connect->x = -connect->width * (1 - connect->scaleX) / 2;  // scaled about its centre
  Text* invite = Text::createWithFontAlignWidth(kFont, gameString(kInviteString), Text::kLeft, strip->width);
  // Wrapped onto lines before it shrinks: on one line beside the button the sentence would be
  // too small to read. Centred on the panel, lifted, its lines keep above the screen's edge.
  const float textHeight = 2 * (strip->height / 2 - kPanelOverhang + kTextLift);
  invite->breakLongWords = true;  // a script without spaces breaks between its letters
  // For a strip 100 high the text's centre stands 50 - 12 + 6 = 44 above the screen's edge, which
  // allows a text 88 high.
  invite->fitWithMinScale(strip->width - 10 - buttonWidth, textHeight, 1);
  invite->setAnchors(VCENTER | LEFT, VCENTER | LEFT);
  // The same correction as for the button, now with the scale the fit chose: a text 400 wide at
  // 0.8 moves left by 40, so its visible edge starts 10 after the button.
  invite->x = buttonWidth + 10 - invite->width * (1 - invite->scaleX) / 2;
  invite->y = -kTextLift;
  loginPanel = BaseElement::create();
  // Sized from the visible widths so that the pair is centred as seen. It must follow the fit,
  // which settles the text's scale.
  loginPanel->setSize(buttonWidth + invite->width * invite->scaleX + 10, strip->height);
  loginPanel->addChild(connect);
  loginPanel->addChild(invite);
  loginPanel->y = kPanelOverhang;
  loginPanel->setAnchors(BOTTOM | HCENTER, BOTTOM | HCENTER);
  addChild(loginPanel);
  screen.anchorElement(loginPanel, ScreenSizeMgr::kBottom);

  row = HBox::create()->initWithOffsetAlignHeight(kSpacing, VCENTER, kRowHeight);
  scroller = ScrollableContainer::create()->initWithWidthHeightContainer(screen.extendedSize.x, kRowHeight, row);
  scroller->setAnchors(BOTTOM | HCENTER, BOTTOM | HCENTER);
  scroller->setEnabled(false);
  addChild(scroller);
  screen.anchorElement(scroller, ScreenSizeMgr::kBottom);

  FacebookNetworkManager::instance()->addDelegate(this);
  return this;
}

// Undoes the addDelegate() of initWithLocation(); without it the manager would keep a pointer to a
// destroyed element.
void FBLevelLeaderboard::dealloc() {
  FacebookNetworkManager::instance()->removeDelegate(this);
  BaseElement::dealloc();
}

// Both numbers count from 0. Logged in, the row is rebuilt at once; otherwise the login panel
// takes its place, and the row comes with a later refresh().
void FBLevelLeaderboard::setLevel(int32_t newPack, int32_t newLevel) {
  pack = newPack;
  level = newLevel;
  if (FacebookNetworkManager::instance()->isLoggedIn()) {
    refresh();
    return;
  }
  loginPanel->setEnabled(true);
  scroller->setEnabled(false);
}

void FBLevelLeaderboard::refresh() {
  loginPanel->setEnabled(false);
  scroller->setEnabled(true);
  row->removeAllChildren();
  row->gap = kSpacing;
  // The row's extent starts over at 50 instead of growing on from the last build. With no players
  // it ends at 80, after the spacing added at the end.
  row->runningWidth = kRowStart;
  row->width = kRowStart;

  FacebookNetworkManager* manager = FacebookNetworkManager::instance();
  std::vector<std::shared_ptr<FacebookPlayer>> players;
  if (manager->isLoggedIn()) {
    for (FacebookPlayer* friendPlayer : *manager->getFriends()) {
      // Friends without a score on this level are left out, while the local player is added below
      // even with 0.
      if (scoreOf(*friendPlayer, pack, level) > 0) {
        players.push_back(std::static_pointer_cast<FacebookPlayer>(friendPlayer->shared_from_this()));
      }
    }
  }
  std::shared_ptr<FacebookPlayer> local;
  if (Player* me = manager->getLocalPlayer()) {
    local = std::static_pointer_cast<FacebookPlayer>(me->shared_from_this());
    players.push_back(local);
  }
  // Ties keep their order, and the local player was added last, so a friend with an equal score
  // stands above. Friends with 500 and 300 and a local 300 give the player rank 3; ranks are plain
  // positions and are not shared.
  std::stable_sort(players.begin(), players.end(), [this](const auto& a, const auto& b) {
    return scoreOf(*a, pack, level) > scoreOf(*b, pack, level);
  });

  std::string traced = "leaderboard " + std::to_string(pack + 1) + "-" + std::to_string(level + 1);
  for (const auto& player : players) traced += " " + player->getId() + ":" + std::to_string(scoreOf(*player, pack, level));
  RoadTrace::line(traced);

  bool localSeen = false;
  LeaderEntry* previous = nullptr;
  for (std::size_t i = 0; i < players.size(); ++i) {
    // With no local player the pointer is null and matches no entry, as the list holds no null.
    const bool isLocal = players[i] == local;
    LeaderEntry* entry = LeaderEntry::create()->initWithRank(static_cast<int32_t>(i + 1), players[i], pack, level);
    row->addChild(entry);
    // Timeline 1 is for the player's own tile, 2 for the one right after it and 0 for the rest;
    // the tile just before is switched to 3 below. With A, B, the player, C and D in the row, the
    // timelines end as 0, 3, 1, 2, 0.
    const int32_t state = isLocal ? 1 : (previous && previous->isLocal) ? 2 : 0;
    if (entry->frame) entry->frame->playTimeline(state);
    if (isLocal) {
      entry->isLocal = true;
      localSeen = true;
      // The friend just above the player steps aside and back: the player has caught up.
      if (previous) {
        if (previous->frame) previous->frame->playTimeline(3);
        slideIn(previous, 10);
      }
    } else if (localSeen) {
      // Those ranked below the player come in from 100 to the left, the side of the player's tile.
      slideIn(entry, -100);
    }
    previous = entry;
  }
  row->width += kSpacing;
}

void FBLevelLeaderboard::onButtonPressed(int32_t buttonId) {
  if (buttonId != kConnectButton) return;
  // Checked before login(), so an offline press starts no login and logs no event.
  if (!QvNative::isInternetReachable()) {
    if (MessagePopup show = messagePopup()) show(kNoConnectionString);
    return;
  }
  FacebookNetworkManager::instance()->login();
  const std::string screen = locationText(location);
  AnalyticsSupervisor::instance()->logEventF2pWithParams("FACEBOOK_BUTTON_PRESSED", [&screen](QvDictionary* params) {
    params->setObjectForKey(QvString::createWithStdString(screen), U"screen"_qs);
  });
}

// Hides the panel but does not show the row: that waits for onFriendsUpdated(), when there are
// friends to list. The event logged here marks a login that succeeded, the one in
// onButtonPressed() just the press.
void FBLevelLeaderboard::onLoggedIn(FacebookNetworkManager*) {
  loginPanel->setEnabled(false);
  const std::string from = locationText(location);
  AnalyticsSupervisor::instance()->logEventF2pWithParams("FACEBOOK_CONNECT_ADDED", [&from](QvDictionary* params) {
    params->setObjectForKey(QvString::createWithStdString(from), U"from"_qs);
  });
}

// The list passed in is not used; refresh() asks the manager for its friends itself.
void FBLevelLeaderboard::onFriendsUpdated(FacebookNetworkManager*, const std::vector<FacebookPlayer*>&) { refresh(); }
