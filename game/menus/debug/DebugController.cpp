/*
 * Opens the game's popups by number, filled with test values, so that their looks can be checked
 * without reaching them in play. Activation shows a scrolling list with one row per action, and
 * each row's button carries its action number as its id. Running an action builds the popup, sets
 * its delegate and shows it in the current view. Popups with several looks take the next one from
 * process-wide toggles each time they are chosen. Closing the list unloads the loaded resources
 * and leaves the screen.
 */
#include "game/menus/debug/DebugController.h"

#include <algorithm>
#include <string>

#include "game/ads/AdSeams.h"
#include "game/ads/Edition.h"
#include "game/map/ChestConfig.h"
#include "game/map/GatesNode.h"
#include "game/map/MapStructure.h"
#include "game/media/SeamLog.h"
#include "game/menus/blitz/BlitzInvitationPopup.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/progress/Rewards.h"
#include "game/resources/GameStrings.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/social/FacebookNetworkManager.h"
#include "game/menus/blitz/BlitzRewardPopup.h"
#include "game/social/SocialSeams.h"
#include "game/menus/popups/GiftPopups.h"
#include "game/menus/popups/OutOfEnergyPopup.h"
#include "game/menus/popups/PromoPopups.h"
#include "game/menus/popups/StorePopups.h"
#include "game/menus/popups/ThanksPopup.h"
#include "game/menus/popups/SalePopups.h"
#include "game/media/SeamLog.h"
#include "game/media/SeamView.h"
#include "game/store/StoreHelper.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/PopupCloser.h"
#include "qvframework/ui/ScrollableContainer.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/PrimitiveElements.h"

namespace {

constexpr int32_t kSmallFont = 110;
constexpr int32_t kRewardSound = 366;
// A bar is drawn 6 shorter than the row height, and the box that stacks the rows is given an
// offset of 6, so a 50 high bar and its gap make up the 56.
constexpr float kRowWidth = 520, kRowHeight = 56;

// Process-wide, as the screen's tests of a popup's two looks go on across visits.
struct Toggles {
  // Flags are flipped before they are read, so the first choice after a reset gets the true
  // variant and the second the false one.
  bool cloudResult = false;
  bool rewardReceived = false;
  bool cartoonReward = false;
  bool videoOffer = false;
  bool adsGift = false;
  bool invitation = false;
  int32_t blitzRewardContext = 0;
  int32_t blitzHats = 0;
  int32_t messageStep = 0;
  int32_t promoConfirmType = 0;
} toggles;

// Flips the flag and answers its new value.
bool flip(bool& flag) { return flag = !flag; }

int32_t randomIn(int32_t low, int32_t high) {
  // Both ends are included: for 4 and 10, uniform(7) gives 0..6 and the result is 4..10. high must
  // not be below low, or the unsigned count becomes zero or wraps to a huge number.
  return low + static_cast<int32_t>(QvF::Random::uniform(static_cast<uint32_t>(high - low + 1)));
}

Rewards::Result randomChestReward() {
  // One of the chest tables 0, 1 and 2 is drawn first, then a reward from within it.
  return Rewards::pickRandom(ChestConfig::instance().table(static_cast<int32_t>(QvF::Random::uniform(3))));
}

Popup* firstGatesPopup() {
  for (GraphNode* node : MapStructure::instance().getAllNodes()) {
    // The cast gives null for other kinds of node, which are skipped. The first gates in the map's
    // node order decide the popup, and a map without gates yields null, so nothing is shown.
    auto* gates = dynamic_cast<GatesNode*>(node);
    if (!gates) continue;
    // May already be negative for gates whose time has run out; the clamp below hands the popup 0
    // instead.
    const int64_t left = gates->getTimeLeft();
    return Krel2Popup::createGatesUnlockPopup({gates->getMedals(), std::max<int64_t>(0, left), -1}, [] {});
  }
  return nullptr;
}

// The two sides are drawn independently, so equal scores or equal fruit counts can come up. The
// other fields keep the defaults of a new game.
Blitz::Game testGame() {
  Blitz::Game game;
  game.me.blitzScore = randomIn(100, 1234);
  game.opponent.blitzScore = randomIn(100, 1234);
  game.me.blitzFruits = randomIn(4, 10);
  game.opponent.blitzFruits = randomIn(4, 10);
  return game;
}

// With friends known, calls alternate between a game left at its defaults and one with a made-up
// opponent. With none known, each call flips the flag on and straight back off, so the made-up
// opponent is used every time.
Popup* blitzInvitation() {
  Blitz::Game game;
  const std::vector<FacebookPlayer*>* friends = FacebookNetworkManager::instance()->getFriends();
  // Without known friends the flag falls back off: the test opponent is made up.
  if (flip(toggles.invitation) && (!friends || friends->empty())) toggles.invitation = false;
  if (!toggles.invitation) {
    game.opponent.blitzFruits = randomIn(4, 10);
    game.opponent.blitzScore = DebugController::kTestAmount;
  }
  BlitzInvitationPopup* popup = BlitzInvitationPopup::create();
  popup->setGame(game);
  return popup;
}

Popup* message(int32_t string, bool closes, bool withCloseButton) {
  return Krel2Popup::createMessagePopup(gameString(string), closes, withCloseButton);
}

// Action 47: four messages in turn, starting at step 1; the last is a platform alert.
Popup* nextMessage() {
  // Counting from 0 the steps run 1, 2, 3, 0, so after a reset the alert is the third message and
  // string 291 the fourth.
  toggles.messageStep = (toggles.messageStep + 1) % 4;
  switch (toggles.messageStep) {
    case 0: return message(291, true, false);
    case 1: return message(290, false, true);
    case 2: return message(300, true, false);
    default:
      QvNative::ApplicationFunctionality::showPopup(gameString(104), gameString(302));
      // The platform draws the alert itself, so there is no popup for runAction to show.
      return nullptr;
  }
}

void playSound(int32_t id) {
  // Without an installed sound service the call is silently skipped.
  if (QvF::SoundService* sounds = QvF::installedSoundService()) sounds->playSound(id, 0, 1.0f);
}

// The action's popup, not shown; null for an alert or nothing.
Popup* buildAction(int32_t index) {
  constexpr int32_t amount = DebugController::kTestAmount;
  // The shared closer goes to the factories that ask for a delegate at creation. Where a factory
  // gets null instead, runAction still sets the closer before showing, except for action 47.
  PopupCloser* closer = &PopupCloser::instance();
  // The case numbers are public in two other places: as the rows' button ids and, less one, as
  // positions in kActionNames. Renumbering a case means moving its name too.
  switch (index) {
    case 1: return message(105, true, false);
    // Outside a paid build this action builds nothing, and runAction returns null.
    case 2: return isPaidBuild() ? WinterSetGiftPopup::create()->init() : nullptr;
    case 3: return Krel2Popup::createBonusLevelsLockedPopup(amount);
    case 4: return Krel2Popup::createPackLockedPopup(amount);
    case 5: return Krel2Popup::createGameCompletedPopup();
    case 6: return Krel2Popup::createCloudChoicePopup();
    case 7: return Krel2Popup::createCloudResultPopup(flip(toggles.cloudResult));
    case 8: return Krel2Popup::createForceUpdatePopup();
    case 9: case 10: case 11: case 12: {
      // Indexed from case 9, so actions 9, 10, 11 and 12 give kinds 3, 2, 5 and 4, matching the
      // numbers in their names.
      constexpr int32_t kinds[] = {3, 2, 5, 4};
      return PowerGiftPopup::create()->initWithType(kinds[index - 9]);
    }
    case 13:
      ReviewRequest::show(gameString(84), gameString(85), gameString(86), gameString(87), gameString(88), [] {});
      // The review request puts up its own dialog, so no popup is returned.
      return nullptr;
    case 14: return FingertraceSalePopup::create()->initWithDelegate(nullptr);
    case 15: return CoinsSalePopup::create()->initWithDelegate(nullptr);
    // The sale kind is the action number less 14: 16 gives 2 and 19 gives 5.
    case 16: case 17: case 18: case 19: return PowerupSalePopup::create()->initWithDelegate(nullptr, index - 14);
    case 20: return HatSalePopup::create()->initWithDelegate(nullptr);
    case 21: return Krel2Popup::createFacebookConnectPopup(nullptr);
    case 22: return OutOfEnergyPopup::create()->init();
    case 23: {
      const Rewards::Result reward = randomChestReward();
      return ChestGiftPopup::create()->initWithReward(reward.type, reward.amount, reward.product);
    }
    // Just one of the two amounts is non-zero, and the flag decides which, so choosing the action
    // twice shows both forms. Actions 25, 29 and 30 work the same way.
    case 24: return flip(toggles.rewardReceived) ? Krel2Popup::createRewardReceivedPopup(amount, 0, closer)
                                                 : Krel2Popup::createRewardReceivedPopup(0, amount, closer);
    case 25: return flip(toggles.cartoonReward) ? Krel2Popup::createCartoonRewardPopup(amount, 0, closer)
                                                : Krel2Popup::createCartoonRewardPopup(0, amount, closer);
    case 26: return firstGatesPopup();
    case 27: return Krel2Popup::createAdNotCompletedPopup(closer);
    case 28: return Krel2Popup::createNoVideoPopup(closer);
    case 29: return flip(toggles.videoOffer) ? Krel2Popup::createVideoOfferPopup(amount, 0, closer)
                                             : Krel2Popup::createVideoOfferPopup(0, amount, closer);
    case 30: return flip(toggles.adsGift) ? Krel2Popup::createAdsGiftPopup(amount, 0, closer)
                                          : Krel2Popup::createAdsGiftPopup(0, amount, closer);
    case 31:
      // The sound starts while the popup is being built, before it is shown, so building this
      // action has an audible effect of its own.
      playSound(kRewardSound);
      return ThanksPopup::create()->init();
    case 32: return StorePopup::create()->initWithDelegate(nullptr);
    case 34: return Krel2Popup::createDebugPopup();
    case 35: return Krel2Popup::createLevelPopup6(closer);
    case 36: return Krel2Popup::createLogoutDonePopup(closer);
    // Two numbers lead to the same popup, which is why its name stands twice in the table.
    case 37: case 38: return Krel2Popup::createPurchasesWarningPopup();
    case 39: return SuperiorBundlePopup::create()->initWith();
    case 40: return blitzInvitation();
    case 41: {
      // Swaps between 1 and 0; from the initial 0 the first choice gives context 1.
      toggles.blitzRewardContext = 1 - toggles.blitzRewardContext;
      return BlitzRewardPopup::create()->initWith(testGame(), nullptr, toggles.blitzRewardContext);
    }
    case 42: return Krel2Popup::createLevelPopup7(closer);
    case 43: return Krel2Popup::createPauseOfferPopup();
    case 44: return Krel2Popup::createBlitzResultPopup(777, 45, nullptr);
    case 45:
      // Starts at 0, so the first choice gives 9, the next 10, then 9 again.
      toggles.blitzHats = toggles.blitzHats == 9 ? 10 : 9;
      return Krel2Popup::createBlitzHatPopup(toggles.blitzHats);
    case 46: return Krel2Popup::createBlitzUnavailablePopup();
    case 47: return nextMessage();
    case 48: {
      const Rewards::Result reward = randomChestReward();
      return MissionGiftPopup::create()->initWithRewardAndDescription(reward.type, reward.amount, reward.product,
                                                                      U"Cut 100 ropes in 10 minutes"_qs);
    }
    case 49:
      // From the initial 0 the types run 1, 2, 1 and so on; 0 itself is not passed.
      toggles.promoConfirmType = toggles.promoConfirmType == 1 ? 2 : 1;
      return PromoConfirmPopup::create()->initWithType(toggles.promoConfirmType);
    case 50: return PromoFinalPopup::create();
    case 51: return PromoNotifyMePopup::create();
    case 52: return PromoSharePopup::create();
    default: return nullptr;  // 33 and anything outside 1..52
  }
}

// Action N has its name at position N - 1, so the order must follow the switch above. Raising
// kActionCount without adding a name still compiles but leaves a null pointer at the end, which
// listRow would then append to a string.
constexpr const char* kActionNames[DebugController::kActionCount] = {
    "message",           "winter set gift",   "bonus levels locked", "pack locked",        "game completed",
    "cloud choice",      "cloud result",      "force update",        "power gift 3",       "power gift 2",
    "power gift 5",      "power gift 4",      "rate me",             "fingertrace sale",   "coins sale",
    "power-up sale 2",   "power-up sale 3",   "power-up sale 4",     "power-up sale 5",    "hat sale",
    "facebook connect",  "out of energy",     "chest gift",          "reward received",    "cartoon reward",
    "gates unlock",      "ad not completed",  "no video",            "video offer",        "ads gift",
    "thanks",            "store",             "(nothing)",           "debug",              "level popup 6",
    "logout done",       "purchases warning", "purchases warning",   "superior bundle",    "blitz invitation",
    "blitz reward",      "level popup 7",     "pause offer",         "blitz result",       "blitz hat",
    "blitz unavailable", "messages in turn",  "mission gift",        "promo confirm",      "promo final",
    "promo notify me",   "promo share"};

// One row of the list: a plain bar with "N name" in the small font.
Button* listRow(int32_t index) {
  // Called twice per row, because the button's two states each need an element tree of their own.
  auto face = [index](RGBAColor colour) {
    RectangleElement* bar = RectangleElement::create();
    bar->setSize(kRowWidth, kRowHeight - 6);
    bar->ownColor = colour;
    std::string caption = std::to_string(index) + "  " + DebugController::actionName(index);
    Text* text = Text::createWithFont(kSmallFont, QvString::createWithStdString(caption));
    text->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    text->fitToWidth(kRowWidth - 40);
    // Caps the size without undoing the fit: a caption shrunk to 0.6 stays at 0.6, while one that
    // fits at 1.0 is drawn at 0.8.
    text->setScale(std::min(text->scaleX, 0.8f));
    bar->addChild(text);
    return bar;
  };
  // The action number doubles as the button's id, which is how a press tells the delegate which
  // row it came from.
  Button* row = Button::createWithElements(face(RGBAColor{0.93f, 0.9f, 0.82f, 1}), face(RGBAColor{0.75f, 0.85f, 0.95f, 1}), index);
  row->setSize(kRowWidth, kRowHeight - 6);
  return row;
}

}  // namespace

// There is no autorelease here, so the caller receives the reference made by new.
DebugController* DebugController::create() { return new DebugController(); }

// Replaces the whole struct with its defaults, so each alternating action starts again from its
// first variant.
void DebugController::resetToggles() { toggles = Toggles{}; }

const char* DebugController::actionName(int32_t index) {
  // An index outside the list gives an empty string instead of null, so callers can append the
  // result without a check.
  return index >= 1 && index <= kActionCount ? kActionNames[index - 1] : "";
}

// Returns the popup it has shown, or null when the action built none or used a platform dialog.
Popup* DebugController::runAction(int32_t index) {
  Popup* popup = buildAction(index);
  if (!popup) return nullptr;
  // The messages of action 47 keep their own delegate.
  if (index != 47) popup->delegate = &PopupCloser::instance();
  // Comes after the delegate is set, so the closer is already in place when the popup appears.
  popup->showInCurrentView();
  return popup;
}

void DebugController::onActivated() {
  Krel2View::onActivated();
  showActionList();
}

void DebugController::showActionList() {
  // Taken from the view's current height, so the view must have its size by now. A view 960 high
  // gives a list of 840 and a scroller of 800.
  const float listHeight = height - 120;
  Popup* list = Popup::create()->initWithSize(Vector{kRowWidth + 40, listHeight});
  list->setName(QvString::createWithUtf8("DebugList", -1));
  RectangleElement* ground = RectangleElement::create();
  ground->setSize(kRowWidth + 40, listHeight);
  ground->ownColor = RGBAColor{0.2f, 0.2f, 0.22f, 0.95f};
  ground->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  // Added before the scroller so that it lies behind the rows.
  list->getContent()->addChild(ground);
  VBox* rows = VBox::create()->initWithOffsetAlignWidth(6, BaseElement::HCENTER, kRowWidth);
  for (int32_t index = 1; index <= kActionCount; ++index) {
    Button* row = listRow(index);
    // Presses go to the list popup, not straight to this controller.
    row->delegate = list;
    rows->addChild(row);
  }
  ScrollableContainer* scroller = ScrollableContainer::create()->initWithWidthHeightContainer(kRowWidth, listHeight - 40, rows);
  scroller->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  scroller->elasticY = true;
  list->getContent()->addChild(scroller);
  list->delegate = this;
  // Stored before the list is shown, because popupClosed recognises the list by this pointer.
  list_ = list;
  list->showInCurrentView();
}

void DebugController::popupClosed(Popup* popup) {
  // Other popups that report here are ignored; only the closing of the list ends the screen.
  if (popup != list_) return;
  // Forgotten before the teardown, so a repeated report for the same popup stops at the check
  // above.
  list_ = nullptr;
  PopupCloser::instance().unloadLoadedResources(Krel2ResourceMgr::running());
  deactivate();
}

void DebugController::onChildViewHidden(int32_t index) {
  // Only the child view at index 0 is removed once hidden; others stay attached.
  if (index == 0) removeChildViewAt(0);
}

bool DebugController::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  // The base view goes first, and if it handles the key the screen stays open. Otherwise only the
  // back key is taken here, and other keys are reported as unhandled.
  if (Krel2View::processButtonDown(event)) return true;
  if (event != QV_BASE_BUTTON_BACK) return false;
  deactivate();
  return true;
}
