/*
 * Builds the promotion's popups and links three of them into a chain: confirmation, contact
 * choice, share invitation. The final popup stands apart and ends in a store page or a plain
 * close. Each builder loads the atlases, stacks its content in a column, and only then makes the
 * frame, because the frame's height comes from the measured content. A button that leads on sets a
 * flag and closes the popup; when the hide timeline finishes, timelineFinished reads the flag and
 * shows the next popup with the same delegate. Presses are ignored while a popup is still flying
 * in.
 */
#include "game/menus/popups/PromoPopups.h"

#include <string>

#include "game/menus/Krel2RootController.h"
#include "game/menus/popups/PopupWidgets.h"
#include "game/play/UIFactory.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/GameStrings.h"
#include "platform/Sheets.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/AlertPresenter.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/RichText.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/visual/View.h"

namespace {

constexpr int32_t kFrame = Krel2Popup::kFrameResource;
constexpr int32_t kAtlas = PromoPopup::kAtlas;
constexpr int32_t kFinalAtlas = 224;
constexpr int32_t kOrderAtlas = 221;
// Quads 9, 11, 14, 15 and 16 are only measured here, not drawn: their offsets and sizes say where
// the other pictures and the badge text go.
constexpr int32_t kContactHeader = 0, kMysteryBox = 6, kQuestion = 7, kTeaser = 8, kMysteryBoxPlace = 9, kBadge = 10,
                  kBadgeText = 11, kBannerTop = 12, kSparkle = 13, kTeaserPlace = 14, kSparkleShift = 15,
                  kSecondSparkle = 16;
constexpr int32_t kBoxedGame = 15;
constexpr RGBAColor kTextColour{0, 0.341f, 0.498f, 1};
constexpr float kTextScale = 0.8f;
constexpr float kContentWidth = 0.8f;
constexpr float kBadgeTurn = 4.2f;
// Shared by the popups that name their share button and by shareFromButton, which looks it up by
// this name.
QvString* shareButtonName() { return U"shareButton"_qs; }

int32_t promo(int32_t quad) { return makeImageId(kAtlas, quad); }
float screenWidth() { return ScreenSizeMgr::instance().designSize.x; }

bool restricted() { return ProgressPrefs::isCoppaRestricted(); }

// No screen's list holds the promotion's atlases: each popup loads them when it is made.
void loadAtlases() {
  ResourceMgr* manager = Krel2ResourceMgr::running();
  if (!manager) return;
  for (int32_t id : {kAtlas, kFinalAtlas}) {
    manager->loadNowUnlessLoaded(id);
  }
}

// The five-key scale wobble of a picture, looping from the moment it is added.
struct Wobble {
  // Each time counts from the key before it, so one loop lasts their sum: 1.2 for the box, 1.4 for
  // the sparkle.
  float d1, d2, d3, d4;
  // The scales at the second and fourth keys. They oppose each other: first slightly narrow and
  // tall, then wide and low.
  float x1, y1, x2, y2;
};
constexpr Wobble kBoxWobble{0.3f, 0.3f, 0.3f, 0.3f, 0.98f, 1.02f, 1.02f, 0.98f};
constexpr Wobble kTeaserWobble{0.4f, 0.4f, 0.3f, 0.3f, 0.99f, 1.02f, 1.02f, 0.98f};
constexpr Wobble kSparkleWobble{0.4f, 0.4f, 0.4f, 0.2f, 0.95f, 1.05f, 1.05f, 0.95f};
constexpr Wobble kFinalWobble{0.3f, 0.3f, 0.3f, 0.3f, 0.99f, 1.01f, 1.01f, 0.99f};

// The first and last keys are both at scale 1, so the loop restarts without a jump. The timeline
// is returned for callers that want to shift its phase.
Timeline* wobble(BaseElement* picture, const Wobble& w) {
  Timeline* timeline = Timeline::createWithMaxKeyFrames(5);
  timeline->setLoopType(LOOP_REPLAY);
  timeline->addKeyFrame(0, keyFrameType(TRACK_SCALE, TRANSITION_IMMEDIATE), 1, 1);
  timeline->addKeyFrame(w.d1, keyFrameType(TRACK_SCALE, TRANSITION_EASE_OUT), w.x1, w.y1);
  timeline->addKeyFrame(w.d2, keyFrameType(TRACK_SCALE, TRANSITION_EASE_IN), 1, 1);
  timeline->addKeyFrame(w.d3, keyFrameType(TRACK_SCALE, TRANSITION_EASE_OUT), w.x2, w.y2);
  timeline->addKeyFrame(w.d4, keyFrameType(TRACK_SCALE, TRANSITION_EASE_IN), 1, 1);
  picture->addTimelineAndPlay(timeline);
  return timeline;
}

// A picture in a holder of its size, moved inside it by offset (the holder is what columns stack).
BaseElement* placed(Image* picture, Vector offset) {
  // The holder keeps the picture's plain size, so the offset moves the picture without changing
  // the room the column gives it.
  BaseElement* holder = PopupWidgets::spacer(picture->width, picture->height);
  picture->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  picture->x = offset.x;
  picture->y = offset.y;
  holder->addChild(picture);
  return holder;
}

Image* image(int32_t imageId) { return Image::createWithResIDQuad(imageId); }

// The main text, drawn smaller in a holder of its drawn size (what the columns stack); fitBox
// first fits it into a box of that drawn size.
BaseElement* mainText(const QvString* string, Vector fitBox = {0, 0}) {
  // Laid out at the full screen width because it is drawn at 0.8 afterwards: on a screen 1000 wide
  // the lines are drawn within 800, which is also the width of the columns.
  Text* text = Text::createWithFontAlignWidth(PopupWidgets::kSmallFont, string, Text::kCenter, screenWidth());
  text->color = kTextColour;
  // The box is given in drawn size, so it is divided by the scale first: a height of 270 allows
  // 337.5 before scaling. The default box of zero width skips the fitting.
  if (fitBox.x > 0) text->fitToBoxIteratively(fitBox.x / kTextScale, fitBox.y / kTextScale, 2);
  return PopupWidgets::drawnAt(text, kTextScale);
}

// The gap may be negative, which pulls the rows over each other.
VBox* column(float gap) {
  VBox* box = VBox::create();
  box->initWithOffsetAlignWidth(gap, BaseElement::HCENTER, kContentWidth * screenWidth());
  return box;
}

BaseElement* textButton(int32_t entry, int32_t id, ButtonDelegate* popup) {
  return UIFactory::createAnimatedButton70WithText(gameString(entry), id, popup);
}

QvString* joined(int32_t first, int32_t second) { return QvString::format(U"%1 %2", gameString(first), gameString(second)); }

bool applicationActive() {
  auto* root = dynamic_cast<Krel2RootController*>(View::rootView());
  // A root of another kind, or none at all, counts as active.
  return !root || !root->suspended;
}

}  // namespace

// ---- Common ---------------------------------------------------------------------------------

BaseElement* PromoPopup::frameWith(int32_t topImage, float frameHeight) {
  initWithFrameImages(topImage, makeImageId(kFrame, kMiddlePiece), makeImageId(kFrame, kBottomPiece), frameHeight);
  setAnchor(CENTER);
  addDimBackground(this);
  BaseElement* close = UIFactory::createAnimatedButton87(kCloseButtonId, this);
  addChild(close);
  return close;
}

void PromoPopup::addContent(BaseElement* content) {
  content->setAnchors(TOP | HCENTER, TOP | HCENTER);
  addChild(content);
}

bool PromoPopup::flyingIn() const {
  // The index check covers a popup that has no show timeline yet: it counts as not flying in, and
  // its buttons work.
  return showTimelineIndex < timelinesCount() && getTimeline(showTimelineIndex)->state == TIMELINE_PLAYING;
}

bool PromoPopup::hiddenBy(const Timeline* timeline) const {
  // Compares the timeline itself, so the end of the show animation or another one does not open
  // the next popup.
  return hideTimelineIndex < timelinesCount() && timeline == getTimeline(hideTimelineIndex);
}

void PromoPopup::showNext(Popup* next) {
  // The next popup takes over the delegate, so whoever listens to this popup goes on hearing from
  // its successor.
  next->delegate = delegate;
  next->showInCurrentView();
}

// Passes on the middle of the share button as drawn: at 100 with a width of 200 the x is 200.
// Without a button of that name the point is 0, 0. Does nothing while the application is
// suspended. The popup stays open.
void PromoPopup::shareFromButton(const QvString* text) {
  if (!applicationActive()) return;
  const BaseElement* button = getChildWithName(shareButtonName());
  const float x = button ? button->drawX + button->width / 2 : 0;
  const float y = button ? button->drawY + button->height / 2 : 0;
  // Nothing follows a completed share.
  PromoConfig::instance()->shareText(x, y, text, nullptr);
}

// ---- Confirmation ----------------------------------------------------------------------------

PromoConfirmPopup* PromoConfirmPopup::create() { return qvAutorelease(new PromoConfirmPopup()); }

// create does not call this, so the caller has to before showing the popup. The type with the
// badge shows the box, the rosette and a button that leads on; any other type shows the teaser
// with its question mark and sparkles.
PromoConfirmPopup* PromoConfirmPopup::initWithType(int32_t kind) {
  loadAtlases();
  type = kind;
  proceed = false;
  VBox* content = column(0);
  content->addChild(PopupWidgets::spacer(1, 10));
  QvString* text = nullptr;
  if (type == kTypeWithBadge) {
    Image* picture = image(promo(kMysteryBox));
    wobble(picture, kBoxWobble);
    content->addChild(placed(picture, getRelativeQuadOffset(promo(kMysteryBox), promo(kMysteryBoxPlace))));
    text = joined(459, 460);
  } else {
    Image* picture = image(promo(kTeaser));
    wobble(picture, kTeaserWobble);
    Image* question = image(promo(kQuestion));
    question->setAnchors(LEFT | TOP, LEFT | TOP);
    question->x = getRelativeQuadOffset(promo(kTeaser), promo(kQuestion)).x;
    question->y = getRelativeQuadOffset(promo(kTeaser), promo(kQuestion)).y;
    picture->addChild(question);
    // Both sparkles use the same picture and the same shift; only their places on the teaser
    // differ.
    const Vector shift = getRelativeQuadOffset(promo(kSparkle), promo(kSparkleShift));
    for (int32_t place : {kSparkle, kSecondSparkle}) {
      Image* sparkle = image(promo(kSparkle));
      sparkle->setAnchors(LEFT | TOP, LEFT | TOP);
      const Vector at = getRelativeQuadOffset(promo(kTeaser), promo(place));
      sparkle->x = at.x + shift.x;
      sparkle->y = at.y + shift.y;
      wobble(sparkle, kSparkleWobble);
      // As children of the teaser they follow its wobble on top of their own.
      picture->addChild(sparkle);
    }
    BaseElement* holder = placed(picture, getRelativeQuadOffset(promo(kTeaser), promo(kTeaserPlace)));
    // Only the holder grows, not the picture: for a teaser 200 high the text below starts at 216,
    // which leaves room for the picture's offset.
    holder->height *= 1.08f;
    content->addChild(holder);
    text = gameString(460);
  }
  content->addChild(mainText(text));

  VBox* buttons = column(0);
  // A restricted player gets neither button, so the column may stay empty and only the close
  // button is left. Sharing also needs a platform share sheet.
  if (type == kTypeWithBadge && !restricted()) buttons->addChild(textButton(461, kFirstButton, this));
  if (!restricted() && Platform::hasShareSheet()) {
    BaseElement* share = textButton(462, kSecondButton, this);
    share->setName(shareButtonName());
    buttons->addChild(share);
  }
  content->addChild(buttons);
  // The extra 15 percent is the margin below the content: 600 high content gets a frame of 690.
  frameWith(makeImageId(kFrame, kTopPiece), 1.15f * content->height);
  addContent(content);

  if (type == kTypeWithBadge) {
    Image* badge = image(promo(kBadge));
    badge->setAnchors(TOP | HCENTER, TOP | HCENTER);
    Text* release = Text::createWithFont(PopupWidgets::kSmallFont, PromoConfig::instance()->getReleaseBadgeText());
    release->color = RGBAColor{0, 0, 0, 1};
    release->setAlign(Text::kCenter);
    release->fitToWidth(0.95f * getQuadSize(promo(kBadgeText)).x);
    // At the middle of its place on the rosette.
    const Vector place = getRelativeQuadOffset(promo(kBadge), promo(kBadgeText)) + getQuadSize(promo(kBadgeText)) / 2;
    // The text's own centre hangs from the badge's top left corner, so its position is given in
    // the badge's coordinates: a place at 30, 40 of size 100 by 20 puts the centre at 80, 50.
    release->setAnchors(CENTER, LEFT | TOP);
    release->x = place.x;
    release->y = place.y;
    release->rotation = kBadgeTurn;
    badge->addChild(release);
    // Added last so that the badge lies over the frame and the content.
    addChild(badge);
  }
  setName(U"PromoConfirmPopup"_qs);
  return this;
}

void PromoConfirmPopup::onButtonPressed(int32_t buttonId) {
  if (flyingIn()) return;
  if (buttonId == kFirstButton) {
    // Only noted here: the contact popup opens once this one has finished hiding. Closing by the
    // close button leaves the flag false and ends the chain.
    proceed = true;
    Krel2Popup::onButtonPressed(kCloseButtonId);
  } else if (buttonId == kSecondButton) {
    PromoConfig* config = PromoConfig::instance();
    shareFromButton(type == kTypeWithBadge ? config->getShareTextReleased() : config->getShareTextDays());
  } else {
    Krel2Popup::onButtonPressed(buttonId);
  }
}

void PromoConfirmPopup::timelineFinished(Timeline* timeline) {
  // Runs before the base class handles the end of the hide, while this popup's delegate is
  // certainly still in place to hand on.
  if (proceed && hiddenBy(timeline)) showNext(PromoNotifyMePopup::create());
  Krel2Popup::timelineFinished(timeline);
}

// ---- Contact choice ------------------------------------------------------------------------

PromoNotifyMePopup* PromoNotifyMePopup::create() { return qvAutorelease(new PromoNotifyMePopup())->init(); }

PromoNotifyMePopup* PromoNotifyMePopup::init() {
  loadAtlases();
  submitted = false;
  // The alert answers after this popup may have gone: the delegate reaches it only while it lives.
  alertDelegate = std::make_unique<UIAlertViewDelegateImpl>([this] {
    // Set before the close starts, since timelineFinished reads it to decide whether the share
    // popup follows.
    submitted = true;
    Krel2Popup::onButtonPressed(kCloseButtonId);
  });
  VBox* content = column(10);
  Image* header = image(promo(kContactHeader));
  // Leaves room for the header, which is added later and hangs 85 above the top edge. A header 200
  // high reaches down to 115, while the spacer of 120 and the column's gap of 10 start the text at
  // 130.
  content->addChild(PopupWidgets::spacer(1, 0.6f * header->height));
  const QvString* locale = Preferences::sharedInstance ? Preferences::sharedInstance->getString(PREFS_LOCALE) : nullptr;
  const bool japanese = locale && locale->toStdString() == "ja";
  // Only the Japanese text is squeezed into a box of limited height; other locales, or missing
  // preferences, keep the normal size.
  content->addChild(mainText(joined(464, 465), japanese ? Vector{kContentWidth * screenWidth(), 270} : Vector{0, 0}));
  VBox* buttons = column(-10);
  buttons->addChild(textButton(466, kFirstButton, this));
  buttons->addChild(textButton(467, kSecondButton, this));
  content->addChild(buttons);
  frameWith(makeImageId(kFrame, kTopPiece), 1.05f * content->height);
  // The header stands over the top edge, behind the content.
  header->setAnchors(TOP | HCENTER, TOP | HCENTER);
  header->y = -85;
  addChild(header);
  addContent(content);
  setName(U"PromoNotifyMePopup"_qs);
  return this;
}

void PromoNotifyMePopup::onButtonPressed(int32_t buttonId) {
  if (flyingIn()) return;
  if (buttonId == kFirstButton) return openEntryAlert(UIAlertViewDelegateImpl::kEmailTag);
  if (buttonId == kSecondButton) return openEntryAlert(UIAlertViewDelegateImpl::kPhoneTag);
  // Every other id, whatever its number, closes the popup without a submission.
  Krel2Popup::onButtonPressed(kCloseButtonId);
}

// The tag chooses the message, the placeholder and the rule the typed text must pass. The popup
// stays open behind the alert and closes only if the delegate accepts the entry.
void PromoNotifyMePopup::openEntryAlert(int32_t tag) {
  const bool phone = tag == UIAlertViewDelegateImpl::kPhoneTag;
  Platform::Alert alert;
  alert.message = gameString(phone ? 469 : 468)->toStdString();
  // The order matters: cancel is index 0 and OK is index 1, the numbers later given to the
  // delegate.
  alert.buttons = {gameString(209)->toStdString(), "OK"};
  alert.textField = true;
  alert.placeholder = phone ? "+1 555 555 5555" : "chompel@example.com";
  // Both callbacks below hold this reference, so the popup stays in memory until the alert lets go
  // of them, even if it has left the screen.
  QvRef<PromoNotifyMePopup> self(this);
  // The last callback is true only while nothing has been submitted and the popup is still
  // attached and not marked for removal.
  presentSystemAlert(
      alert,
      [self, tag, phone](const Platform::AlertAnswer& answer) {
        std::string field;
        if (answer.typed) {
          field = *answer.typed;
          // The phone field only changes through its formatter, as if the text were typed at once.
          if (phone) {
            // Starts from an empty field and inserts the whole text at position 0, so the rule
            // below judges the formatted number and not the raw input.
            field.clear();
            UIAlertViewDelegateImpl::textFieldShouldChangeCharactersInRange(field, 0, 0, *answer.typed);
          }
        }
        // OK stays disabled for a text its rule refuses: the alert can only be cancelled.
        const bool confirmed = answer.typed && UIAlertViewDelegateImpl::alertViewShouldEnableFirstOtherButton(tag, field);
        // An answer without text, or with a text its rule refuses, is reported as index 0, the
        // same as a cancel.
        self->alertDelegate->alertViewDidDismissWithButtonIndex(tag, confirmed ? 1 : 0, field);
      },
      [self] { return !self->submitted && !self->isMarkedForRemoval() && self->parent; });
}

void PromoNotifyMePopup::timelineFinished(Timeline* timeline) {
  // Without a share sheet, or for a restricted player, the chain ends here because the next popup
  // has nothing to offer but sharing.
  if (submitted && hiddenBy(timeline) && Platform::hasShareSheet() && !restricted()) showNext(PromoSharePopup::create());
  Krel2Popup::timelineFinished(timeline);
}

// ---- Share invitation --------------------------------------------------------------------------

PromoSharePopup* PromoSharePopup::create() { return qvAutorelease(new PromoSharePopup())->init(); }

PromoSharePopup* PromoSharePopup::init() {
  loadAtlases();
  // Drawn anew for each popup: the base of 50000 plus a random part below 50000 gives 50000 to
  // 99999, so the number has five digits.
  placeInLine = 50000 + static_cast<int32_t>(QvF::Random::uniform(50000));
  // The markup switches colour and size around the number only, then returns to the text colour
  // for the string after it.
  QvString* invitation = QvString::format(
      U"[#ffffffff][h]%1\n[#00577fff][/h][s:70:70]%2[#ffffffff][h][s:65:65] %3 [s:70:70][#00577fff][/h]\n%4",
      gameString(472), gameString(473), QvString::createWithStdString(std::to_string(placeInLine)), gameString(474));
  QvString* markup = QvString::format(U"%1\n%2", invitation, gameString(475));
  const float width = kContentWidth * screenWidth();
  RichText* text = PopupWidgets::fittingText(markup, PopupWidgets::kBigFont, PopupWidgets::kSmallFont, width, 0, 0.1f, 1);
  const float top = getQuadSize(promo(kBannerTop)).y;
  VBox* content = column(1);
  content->addChild(text);
  content->addChild(PopupWidgets::spacer(1, 30));
  BaseElement* share = textButton(462, kFirstButton, this);
  share->setName(shareButtonName());
  content->addChild(share);
  // The banner's height comes on top of the content's: a banner 200 high and content of 600 make
  // 200 + 660 = 860.
  BaseElement* close = frameWith(promo(kBannerTop), top + 1.1f * content->height);
  // Moves the button from where frameWith put it to 50 above the banner's lower edge, on top of
  // its usual distance.
  close->y += top - 50;
  content->y += top;
  addContent(content);
  setName(U"PromoSharePopup"_qs);
  return this;
}

void PromoSharePopup::onButtonPressed(int32_t buttonId) {
  if (flyingIn()) return;
  // Sharing leaves the popup open, so it can be repeated.
  if (buttonId == kFirstButton) return shareFromButton(PromoConfig::instance()->getShareTextReleased());
  Krel2Popup::onButtonPressed(kCloseButtonId);
}

// ---- Final ------------------------------------------------------------------------------------

PromoFinalPopup* PromoFinalPopup::create() { return qvAutorelease(new PromoFinalPopup())->init(); }

// Has two forms, chosen by whether the configuration holds an order: with one, the order's picture
// in a plain frame; without one, the boxed game under the banner.
PromoFinalPopup* PromoFinalPopup::init() {
  loadAtlases();
  PromoConfig* config = PromoConfig::instance();
  const bool ordered = config->hasOrder();
  VBox* content = column(0);
  // The order's pictures lie in a row starting at quad 12, so order id 2 shows quad 14.
  Image* picture = image(ordered ? makeImageId(kOrderAtlas, 12 + config->getOrderId()) : makeImageId(kFinalAtlas, kBoxedGame));
  Timeline* motion = wobble(picture, kFinalWobble);
  // Out of step with the other pictures.
  motion->update(1.2f * static_cast<float>(QvF::Random::uniform(1001)) / 1000);
  if (ordered) {
    content->addChild(picture);
  } else {
    // Half the picture's height is reserved on purpose: a picture 400 high, centred in a room of
    // 200, reaches 100 beyond it above and below.
    BaseElement* room = PopupWidgets::spacer(kContentWidth * screenWidth(), picture->height / 2);
    picture->setAnchors(CENTER, CENTER);
    room->addChild(picture);
    content->addChild(room);
  }
  content->addChild(mainText(ordered ? gameString(480) : joined(477, 478)));
  content->addChild(textButton(ordered ? 481 : 479, kFirstButton, this));
  // Starts the content 25 above the banner's lower edge: a banner 200 high gives 175. The plain
  // frame needs no such shift, so the close button then stays where it was.
  const float top = ordered ? 0 : getQuadSize(promo(kBannerTop)).y - 25;
  BaseElement* close = frameWith(ordered ? makeImageId(kFrame, kTopPiece) : promo(kBannerTop), top + 1.1f * content->height);
  close->y += top;
  content->y += ordered ? 20 : top;
  addContent(content);
  // Counts when the popup is built, not when it appears, so making one without showing it counts
  // too.
  ProgressPrefs::incrementInt(PREFS_PROMO_FINAL_POPUP_SHOWN_TIMES);
  setName(U"PromoFinalPopup"_qs);
  return this;
}

void PromoFinalPopup::onButtonPressed(int32_t buttonId) {
  if (flyingIn()) return;
  if (buttonId == kFirstButton) {
    // Overwrites the count kept by init, whatever it had reached, once the player has pressed the
    // button.
    Preferences::sharedInstance->setInt(3, PREFS_PROMO_FINAL_POPUP_SHOWN_TIMES, false);
    // No store id in this edition: there is no page to open, and the popup just closes.
    if (QvString* appId = PromoConfig::instance()->getAppId()) QvNative::ApplicationFunctionality::openAppStoreProduct(appId);
  }
  // Reached by the main button as well, so the popup closes whether or not a store page was
  // opened.
  Krel2Popup::onButtonPressed(kCloseButtonId);
}
