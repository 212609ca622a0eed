#pragma once

#include <cstdint>
#include <functional>

#include "qvframework/ui/Popup.h"
#include "qvframework/ui/TimerElement.h"

class Challenge;
class PopupCloser;
class QvString;

// What the gates popups show of a gate: the medals still missing, the seconds until its wait
// ends and its price in coins (negative: not for sale).
struct GatesOffer {
  int32_t medalsMissing = 0;
  int64_t secondsLeft = 0;
  int32_t cost = -1;
};

// The game's popup: the engine's popup in the standard frame (atlas 215 "popup"), named
// "Krel2Popup" so that a screen can count its open popups, deaf to buttons while it flies in.
// Its static factories build every ready-made message, question and offer; each returns an
// autoreleased popup not yet shown: the caller sets the delegate and calls showInCurrentView.
class Krel2Popup : public Popup {
 public:
  // The standard frame: top, middle (tiled) and bottom pieces, and the layout markers whose
  // offsets give the margins, the usable width and the button row's shift.
  static constexpr int32_t kFrameResource = 215;
  static constexpr int32_t kBottomPiece = 0, kMiddlePiece = 1, kTopPiece = 2;
  static constexpr int32_t kCloseButtonId = 0;

  static Krel2Popup* create();
  // Frame builder: the standard frame that high, the close button if asked, the dim ground.
  static Krel2Popup* createWithHeight(float height, bool withCloseButton);
  // The content under the top margin, the button row (may be null) on the bottom edge, the
  // frame as high as both margins and the content; a negative margin takes the default. With
  // fitWidth the content shrinks (never grows) to the usable width.
  static Krel2Popup* createWithContent(BaseElement* content, BaseElement* buttonRow, bool withCloseButton,
                                       float topMargin, float bottomMargin, bool fitWidth);
  // The same on a fresh popup of another class (a stand-in that shows itself in the game's frame).
  static void frame(Popup* popup, float height, bool withCloseButton);
  static void frameWithContent(Popup* popup, BaseElement* content, BaseElement* buttonRow, bool withCloseButton,
                               float topMargin, float bottomMargin, bool fitWidth);
  // A black half-transparent cover of the whole screen, under the frame.
  static void addDimBackground(Popup* popup);

  static float defaultTopMargin();
  static float defaultBottomMargin();
  static float usableWidth();
  static float buttonRowShift();

  Popup* initWithFrameImages(int32_t topImageId, int32_t middleImageId, int32_t bottomImageId,
                             float frameHeight) override;
  Krel2Popup* initWithWidth(float height, bool isModal);
  void onButtonPressed(int32_t buttonId) override;

  // ---- Ready-made popups ----------------------------------------------------------------
  // One short button (string 43): id 0 when it closes, else id 1.
  static Krel2Popup* createMessagePopup(const QvString* text, bool closes, bool withCloseButton);
  static Krel2Popup* createDebugPopup();
  static Krel2Popup* createNoVideoPopup(PopupCloser* delegate);
  static Krel2Popup* createAdNotCompletedPopup(PopupCloser* delegate);
  // Yes (string 9) 1, no (string 10) 2.
  static Krel2Popup* createQuestionPopup(const QvString* text);
  static Krel2Popup* createCloudChoicePopup();
  static Krel2Popup* createCloudResultPopup(bool succeeded);
  static Krel2Popup* createForceUpdatePopup();
  static Krel2Popup* createPackLockedPopup(int32_t missing);
  static Krel2Popup* createBonusLevelsLockedPopup(int32_t missing);
  static Krel2Popup* createLogoutDonePopup(PopupDelegate* delegate);
  static Krel2Popup* createLevelPopup6(PopupDelegate* delegate);
  static Krel2Popup* createLevelPopup7(PopupDelegate* delegate);
  static Krel2Popup* createCartoonRewardPopup(int32_t energy, int32_t coins, PopupDelegate* delegate);
  // Yes 2 for a coin offer (no energy), else 1; no 3.
  static Krel2Popup* createVideoOfferPopup(int32_t energy, int32_t coins, PopupDelegate* delegate);
  static Krel2Popup* createRewardReceivedPopup(int32_t energy, int32_t coins, PopupDelegate* delegate);
  static Krel2Popup* createAdsGiftPopup(int32_t energy, int32_t coins, PopupDelegate* delegate);
  static Krel2Popup* createBlitzUnavailablePopup();
  static Krel2Popup* createFacebookConnectPopup(PopupDelegate* delegate);
  static Krel2Popup* createPurchasesWarningPopup();
  static Krel2Popup* createChallengePopup(const Challenge* challenge);
  static Krel2Popup* createGameCompletedPopup();
  static Krel2Popup* createHatOfferPopup(int32_t price, const QvString* hatProductId);
  static Krel2Popup* createBlitzHatPopup(int32_t wins);
  static Krel2Popup* createPauseOfferPopup();
  // The square pay button (id 1) is handed back through payButton when it is not null.
  static Krel2Popup* createBlitzResultPopup(int32_t count, int32_t price, BaseElement** payButton);
  static Krel2Popup* createBuyMoreCoinsPopup(BaseElement* element);
  // Medals (id 2) or coins (id 1, only for a price of zero or more); onTimeUp runs once when the
  // countdown ends while the popup lives.
  static Krel2Popup* createGatesUnlockPopup(const GatesOffer& gates, std::function<void()> onTimeUp);
  static Krel2Popup* createSideGatesPopup(const GatesOffer& gates);

  // The id of the last button press the popup took (-1: none), reported when it closes.
  int32_t lastButtonId = -1;
};

// A countdown text that runs its callback once when it reaches zero.
class TimerElementEx : public TimerElement, public TimerElementDelegate {
 public:
  static TimerElementEx* create();
  void timerFinished(TimerElement* timer) override;

  std::function<void()> onFinished;
};
