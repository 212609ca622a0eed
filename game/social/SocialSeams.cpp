#include "game/social/SocialSeams.h"

#include "game/social/FacebookNetworkManager.h"
#include "qvframework/ui/ClickSound.h"

#include <string>

#include "game/media/SeamLog.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/ResourceLookup.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"

void ReviewRequest::show(QvString* title, QvString* text, QvString*, QvString*, QvString*,
                         const std::function<void()>& onDismissed) {
  SeamLog::record("ReviewRequest", "show");
  QvNative::ApplicationFunctionality::showPopup(title, text);
  if (onDismissed) onDismissed();
}

namespace {
constexpr int32_t kStringsTable = 376;
constexpr int32_t kBigFont = 106, kSmallFont = 110;
constexpr int32_t kInviteString = 313;   // "Connect to see your friends' scores."
constexpr int32_t kConnectString = 169;  // "Connect"
}  // namespace

FBLevelLeaderboard* FBLevelLeaderboard::create() { return qvAutorelease(new FBLevelLeaderboard()); }

FBLevelLeaderboard* FBLevelLeaderboard::initWithFlag(bool flag) {
  BaseElement::init();
  underHub = flag;
  setAnchors(HCENTER | BOTTOM, HCENTER | BOTTOM);
  if (underHub) {
    // The map's hub stands high enough for the whole strip under its plank.
    setSize(600, 120);
    y = -10;
  } else {
    // The result screen keeps only the band under its button plank.
    setSize(600 * kResultScale, 120 * kResultScale);
    setScale(kResultScale);
    y = -2;
  }
  return this;
}

void FBLevelLeaderboard::enable() {
  SeamLog::record("FBLevelLeaderboard", "enable");
  setEnabled(true);
  if (invitation) return;
  FlashAnimation* look = createFilteredElement(kElementFile, true, {0});
  if (!look) return;
  look->setAnchors(CENTER, CENTER);
  auto caption = [look](const char32_t* part, int32_t fontId, int32_t entry, float scale) {
    BaseElement* slot = look->getChildWithName(QvString::createWithUtf32(part, -1));
    QvString* text = getResourceString((kStringsTable << 16) | entry);
    if (!slot || !text) return;
    // Wrapped at the slot's width at the wanted scale, then shrunk further when still too big.
    Text* label = Text::createWithFontAlignWidth(fontId, text, HCENTER, slot->width / scale);
    label->setAnchors(CENTER, CENTER);
    label->fitToSize(slot->width, slot->height);
    if (label->scaleX > scale) label->setScale(scale);
    slot->addChild(label);
  };
  caption(U"_invite_text", kSmallFont, kInviteString, 0.75f);
  caption(U"_connect_text", kBigFont, kConnectString, 0.6f);
  invitation = look;
  addChild(look);
  look->playTimeline(0);
  // The invitation is the network's Connect button: it sinks while pressed and, let go on it,
  // asks for the login.
  setTouchMode(kOwnTouchNeedsHit, true);
  setTouchHandler(kTouchDown, [this](float, float, int32_t) {
    if (invitation) invitation->setScale(kPressedScale);
    pressed_ = true;
    return true;
  });
  setTouchHandler(kTouchUp, [this](float x, float y, int32_t) {
    if (!pressed_) return false;
    pressed_ = false;
    if (invitation) invitation->setScale(1);
    playClickSound();
    if (isPointInside(x, y)) FacebookNetworkManager::instance()->login();
    return true;
  });
}

void FBLevelLeaderboard::disable() {
  SeamLog::record("FBLevelLeaderboard", "disable");
  setEnabled(false);
}

void FBLevelLeaderboard::setLevel(int32_t pack, int32_t level) {
  SeamLog::record("FBLevelLeaderboard", "setLevel " + std::to_string(pack) + " " + std::to_string(level));
}
