/*
 * Plays a short intro for one character over the level and then removes itself. initWithDictionary
 * reads the request and builds a dimming sheet and an animation, both at rest; update counts the
 * delay down and then calls start, which tells the delegate, runs both timelines and records the
 * character in the CHARACTER_SHOWN bit mask. The end of the animation's timeline 0 comes back
 * through timelineFinished to finish, which marks the popup for removal and reports the close.
 */
#include "game/menus/popups/CharacterIntroPopup.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/RoadTrace.h"
#include "game/resources/GameStrings.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {

// A row's position in the table is the character's id and also its bit in the saved mask, so
// moving a row would change what existing saves mean.
struct Character {
  const char* name;
  int32_t pictureQuad;
  int32_t nameString;
};

// By id.
constexpr Character kCharacters[] = {
    {"chompel", 10, 49}, {"helicopter", 6, 50}, {"frog", 7, 51},    {"gremlin", 5, 52},
    {"thrower", 9, 53},  {"booka", 8, 54},      {"snail", 11, 55}, {"fireball", 3, 383},
};
// Bounds the loops over the table, so it must match the number of rows.
constexpr int32_t kCharacterCount = 8;
constexpr float kShadeAlpha = 0.4f;
constexpr float kShadeFade = 0.2f;
constexpr int32_t kBigFont = 106;

// Takes a number object or a numeric string: "2.5" gives 2.5 and "1.5s" gives 1.5, while null,
// another type or text without leading digits gives 0.
float numberIn(const QvObject* value) {
  if (const auto* number = dynamic_cast<const QvNumber*>(value)) return static_cast<float>(number->doubleValue());
  if (const auto* text = dynamic_cast<const QvString*>(value)) {
    const std::string digits = text->toStdString();
    char* end = nullptr;
    const double parsed = std::strtod(digits.c_str(), &end);
    if (end != digits.c_str()) return static_cast<float>(parsed);
  }
  return 0;
}

}  // namespace

CharacterIntroPopup* CharacterIntroPopup::create() { return qvAutorelease(new CharacterIntroPopup()); }

int32_t CharacterIntroPopup::characterIdOf(const QvString* name) {
  if (!name) return 0;
  const std::string text = name->toStdString();
  for (int32_t id = 0; id < kCharacterCount; ++id) {
    if (text == kCharacters[id].name) return id;
  }
  return 0;
}

CharacterIntroPopup* CharacterIntroPopup::initWithDictionary(const QvDictionary* request) {
  BaseElement::init();
  const Vector screen = ScreenSizeMgr::instance().designSize;
  initCommon(screen);
  started = false;
  delay = request ? numberIn(request->objectForKey(U"delay"_qs)) : 0;
  characterId = characterIdOf(request ? dynamic_cast<const QvString*>(request->objectForKey(U"name"_qs)) : nullptr);

  shade = RectangleElement::create();
  shade->setSize(screen.x, screen.y);
  shade->setAnchor(CENTER);
  shade->ownColor = RGBAColor{1, 1, 1, 0};
  addChild(shade);

  animation = createElementFromResource(kAnimation, 0);
  // The empty animation keeps the pointer usable in the calls below; with zero timelines it makes
  // start close the popup.
  if (!animation) animation = FlashAnimation::create();
  animation->retain();
  animation->setAnchor(CENTER);
  if (Timeline* intro = animation->timelinesCount() > 0 ? animation->getTimeline(0) : nullptr) intro->delegate = this;
  const Character& character = kCharacters[characterId];
  // Picture and name hang in named holders inside the animation, so they move with it; a holder
  // the art lacks just leaves its piece out.
  if (BaseElement* holder = animation->getChildWithName(U"container_character"_qs)) {
    Image* picture = Image::createWithResIDQuad(makeImageId(kPictures, character.pictureQuad));
    picture->setAnchor(CENTER);
    holder->addChild(picture);
  }
  if (BaseElement* holder = animation->getChildWithName(U"text_name"_qs)) {
    Text* name = Text::createWithFont(kBigFont, gameString(character.nameString));
    name->setAnchor(CENTER);
    holder->addChild(name);
  }
  if (auto* flash = dynamic_cast<FlashAnimation*>(animation)) flash->showTimelineStart(0);
  addChild(animation);

  const Timeline* intro = animation->timelinesCount() > 0 ? animation->getTimeline(0) : nullptr;
  const float length = intro ? intro->length : 0;
  Timeline* dimming = Timeline::createWithMaxKeyFrames(4);
  const uint32_t colour = keyFrameType(TRACK_COLOR);
  dimming->addKeyFrame(0, colour, 0, 0, 0, 0);
  dimming->addKeyFrame(kShadeFade, keyFrameType(TRACK_COLOR, TRANSITION_EASE_IN), 0, 0, 0, kShadeAlpha);
  // Key times count from the previous key, so the dimming ends with the intro: for a length of 3 s
  // the steps are 0, 0.2, 2.6 and 0.2. An intro under 0.4 s gets no hold, and the shade then takes
  // 0.4 s.
  dimming->addKeyFrame(std::max(0.0f, length - 2 * kShadeFade), colour, 0, 0, 0, kShadeAlpha);
  dimming->addKeyFrame(kShadeFade, keyFrameType(TRACK_COLOR, TRANSITION_EASE_OUT), 0, 0, 0, 0);
  shade->addTimelineAt(dimming, 0);
  setName(U"CharacterIntroPopup"_qs);
  return this;
}

void CharacterIntroPopup::dealloc() {
  qvClear(animation);
  Popup::dealloc();
}

// start reports through the typed pointer and finish through the base one, so both must name the
// same object.
void CharacterIntroPopup::setDelegate(CharacterIntroPopupDelegate* newDelegate) {
  introDelegate = newDelegate;
  delegate = newDelegate;
}

// Id 0 is listed whatever its bit says; a mask of 10 (bits 1 and 3) gives 0, 1, 3.
std::vector<int32_t> CharacterIntroPopup::shownCharacterIds() {
  const int32_t shown = Preferences::sharedInstance ? Preferences::sharedInstance->getInt(CHARACTER_SHOWN) : 0;
  std::vector<int32_t> ids = {0};
  for (int32_t id = 1; id < kCharacterCount; ++id) {
    if (shown & (1 << id)) ids.push_back(id);
  }
  return ids;
}

void CharacterIntroPopup::start() {
  if (introDelegate) introDelegate->characterIntroStarted(this);
  animation->playTimeline(0);
  shade->playTimeline(0);
  if (Preferences* prefs = Preferences::sharedInstance) {
    prefs->setInt(prefs->getInt(CHARACTER_SHOWN) | (1 << characterId), CHARACTER_SHOWN, true);
  }
  if (QvF::SoundService* sounds = QvF::installedSoundService()) sounds->playSound(kSound, 0, 1.0f);
  started = true;
  RoadTrace::popupShown(roadName());
  // Without its animation (an art file that did not load) nothing would ever close it, and it
  // swallows every touch: it closes at once.
  if (animation->timelinesCount() == 0) finish();
}

// Time moves by the fixed kFrameStep, not by the real frame time. The test precedes the
// subtraction, so a delay of 0 starts on the second call, and the children stand still until then.
void CharacterIntroPopup::update(float) {
  if (!started) {
    if (delay < 0) start();
  } else {
    BaseElement::update(kFrameStep);
  }
  delay -= kFrameStep;
}

void CharacterIntroPopup::timelineFinished(Timeline* timeline) {
  if (!timeline || timeline->owner != animation) return;
  finish();
}

void CharacterIntroPopup::finish() {
  if (finished) return;
  finished = true;
  markForRemoval();
  RoadTrace::popupClosed(roadName(), -1);
  // The delegate may drop the last reference to the popup in its callback; this one keeps it alive
  // until delegate has been cleared.
  QvRef<CharacterIntroPopup> keepAlive(this);
  if (delegate) {
    delegate->popupClosed(this);
    delegate = nullptr;
  }
}
