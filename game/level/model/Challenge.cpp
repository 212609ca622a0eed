/*
 * Holds a level's challenge: the conditions read from a map node, the result of a play, and the
 * test of one against the other. initWithNode fills the conditions, markElementUsed and setResult
 * record the play, and isCompleted then compares them; -1 means an unset number throughout. The
 * forbidden and used elements are bit masks over the same element indexes. For the screens,
 * describe turns each set condition into an icon and a caption, with one art table for each
 * edition.
 */
#include "game/level/model/Challenge.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/level/model/GameState.h"
#include "game/level/model/TimeText.h"
#include "game/resources/GameStrings.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/Image.h"

Challenge Challenge::starsChallenge;
Challenge Challenge::fruitChallenge;
Challenge Challenge::levelChallenge;

// The index of a name is its bit in the element masks and its row in kElementLooks, so the orders
// must stay in step. The spelling is what level files are matched against, "baloon" included.
const char* const Challenge::kElementNames[kElementCount] = {
    "baloon", "helicopter", "pump", "frog", "baloonGenerator", "gremlin", "magnet", "thrower", "trigger", "booka", "fireball"};

namespace {

// The attribute as a whole number when it is one inside 0 ... highest; else -1 (unset), so that
// a typing slip in a level never turns into a condition of 0.
int32_t conditionOf(XMLNode* node, const char32_t* key, int32_t highest) {
  const QvString* text = node->getAttribute(QvString::createWithUtf32(key, -1));
  if (!text) return -1;
  const std::string digits = text->toStdString();
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old error would
  // otherwise reject a good number.
  errno = 0;
  const long value = std::strtol(digits.c_str(), &end, 10);
  // No digits at all, or a number too large for a long. With the checks below, "12 " reads as 12,
  // while "12a" and an empty text give -1.
  if (end == digits.c_str() || errno == ERANGE) return -1;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') return -1;
  // Compared unsigned, so a negative number is out of range as well.
  return static_cast<unsigned long>(value) <= static_cast<unsigned long>(highest) ? static_cast<int32_t>(value) : -1;
}

// What the screens show for a forbidden element, by its index: the icon of each atlas and the
// caption.
struct ElementLook {
  int32_t ftpQuad;
  int32_t paidQuad;
  int32_t caption;
};
// One row per element in the order of kElementNames: "pump", at index 2, has quads 9 and 47 and
// caption 125.
constexpr ElementLook kElementLooks[Challenge::kElementCount] = {
    {12, 50, 123}, {19, 57, 126}, {9, 47, 125},  {15, 53, 127}, {18, 56, 128}, {13, 51, 129},
    {10, 48, 130}, {16, 54, 131}, {11, 49, 124}, {14, 52, 132}, {17, 55, 485},
};

// The quads of the free-to-play description ("mission_info") and of the paid edition's.
struct DescriptionArt {
  int32_t image;
  int32_t starsQuad;  // + the number of stars
  int32_t numberQuad, numberValueQuad;
  int32_t ropesQuad, ropesValueQuad;
  bool paid;
};
// The stars icon is the base quad plus the count: three stars are quad 3 here and quad 42 in the
// paid art.
constexpr DescriptionArt kFtpArt = {IMAGE_MISSION_INFO, 0, 7, 8, 4, 6, false};
constexpr DescriptionArt kPaidArt = {IMAGE_RESULT_SCREEN, 39, 43, 44, 45, 46, true};

constexpr float kFtpValueScale = 0.7f;

// The top-left corner and size of a quad of the image's atlas in the image's frame; false when
// the atlas is not loaded or has no such quad.
bool quadBox(const Image* image, int32_t quad, Vector* corner, Vector* size) {
  const Texture2D* texture = image->texture;
  // Checked here because quads come from fixed tables while the atlas may be absent. A quad
  // without a stored offset is taken to sit at the frame's origin.
  if (!texture || quad < 0 || quad >= static_cast<int32_t>(texture->quadRects.size())) return false;
  const auto index = static_cast<std::size_t>(quad);
  *corner = index < texture->quadOffsets.size() ? texture->quadOffsets[index] : Vector{};
  *size = {texture->quadRects[index].width, texture->quadRects[index].height};
  return true;
}

Image* iconOf(const DescriptionArt& art, int32_t quad) {
  Image* icon = Image::createWithResIDQuad(makeImageId(art.image, quad));
  icon->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  if (!icon->texture) {
    // One flag for all images: only the first missing atlas is reported, so a second one stays
    // silent.
    static bool said = false;
    if (!said) {
      std::fprintf(stderr, "krel2: challenge icons: image %d is not in this build: its icons draw nothing\n", art.image);
      said = true;
    }
  }
  return icon;
}

// An icon with a value written on it, centred on the value quad (placed against the icon's quad
// in the atlas's frame).
Image* iconWithValue(const DescriptionArt& art, int32_t quad, int32_t valueQuad, QvString* value) {
  Image* icon = iconOf(art, quad);
  Text* text = Text::createWithFont(FONT_SMALL, value);
  // The text's centre is placed from the icon's top-left corner, which lets the position below be
  // a plain difference of atlas coordinates.
  text->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
  Vector iconCorner, iconSize, valueCorner, valueSize;
  const bool placed = quadBox(icon, quad, &iconCorner, &iconSize) && quadBox(icon, valueQuad, &valueCorner, &valueSize);
  if (placed) {
    // With the icon's corner at (10, 20) and a value quad at (30, 25) of size 40 by 16, the text
    // is centred at (40, 13).
    text->setPosition(valueCorner.x + valueSize.x / 2 - iconCorner.x, valueCorner.y + valueSize.y / 2 - iconCorner.y);
  }
  // Both editions shrink a value wider than its quad: a four-digit score ran past its field.
  float scale = art.paid ? 1.0f : kFtpValueScale;
  // A text 80 wide over a quad 40 wide takes 56 at the 0.7 scale, so it drops to 0.5 and just
  // fits. Without a placed quad the edition's scale stays.
  if (placed && text->getTextWidth() * scale > valueSize.x) scale = valueSize.x / text->getTextWidth();
  text->setScale(scale);
  icon->addChild(text);
  return icon;
}

QvString* formatted(int32_t entry, int32_t value) { return QvString::format(gameString(entry), value); }

// Builds the lines in a fixed order: stars, clover, score, fruits, ropes, time, then the forbidden
// elements by index. An unset condition adds none.
ChallengeDescription describe(const Challenge& challenge, const DescriptionArt& art) {
  ChallengeDescription items;
  if (challenge.desiredStars != -1) {
    // One character is enough only for 0 to 9; initWithNode lets through at most 3.
    const char digit[2] = {static_cast<char>('0' + challenge.desiredStars), '\0'};
    items.push_back({iconOf(art, art.starsQuad + challenge.desiredStars),
                     QvString::format(gameString(122), std::string(digit))});
  }
  if (challenge.cloverRequired) {
    // The clover line has no icon or string of its own yet: a placeholder word and caption.
    Text* clover = Text::createWithFont(FONT_SMALL, U"CLVR"_qs);
    clover->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    items.push_back({clover, U"collect clever"_qs});
  }
  if (challenge.minScore != -1) {
    items.push_back({iconWithValue(art, art.numberQuad, art.numberValueQuad, QvString::stringWithInt(challenge.minScore)),
                     formatted(120, challenge.minScore)});
  }
  // The paid art gets no fruit line, although isCompleted still checks the fruits.
  if (challenge.minFruits != -1 && !art.paid) {
    items.push_back({iconWithValue(art, art.numberQuad, art.numberValueQuad, QvString::stringWithInt(challenge.minFruits)),
                     formatted(244, challenge.minFruits)});
  }
  if (challenge.maxRopes != -1) {
    items.push_back({iconWithValue(art, art.ropesQuad, art.ropesValueQuad, QvString::stringWithInt(challenge.maxRopes)),
                     formatted(121, challenge.maxRopes)});
  }
  if (challenge.getTimer() != -1) {
    const int32_t timer = challenge.getTimer();
    // The time is written on the icon as minutes and seconds; its caption carries no number.
    items.push_back({iconWithValue(art, art.numberQuad, art.numberValueQuad, QvString::createWithStdString(minutesAndSeconds(timer))),
                     gameString(239)});
  }
  for (int32_t i = 0; i < Challenge::kElementCount; ++i) {
    // A mask of 64 has only bit 6 set, so it gives one line, the magnet's.
    if ((challenge.forbiddenElements & (1u << i)) == 0) continue;
    const ElementLook& look = kElementLooks[i];
    items.push_back({iconOf(art, art.paid ? look.paidQuad : look.ftpQuad), gameString(look.caption)});
  }
  return items;
}

}  // namespace

// Marks the game state's current challenge, whichever object the caller has at hand. The bit must
// be 1 shifted by the element's index.
void Challenge::markElementUsed(uint32_t elementBit) { GameState::instance().getCurrentChallenge().usedElements |= elementBit; }

// Assigning a fresh object clears the conditions together with the results, used elements and
// counters of the last play.
void Challenge::reset() { *this = Challenge(); }

void Challenge::resetToThreeStars() {
  reset();
  desiredStars = 3;
}

void Challenge::initWithNode(XMLNode* node) {
  // Done before the null check, so a missing node leaves a challenge without conditions rather
  // than the previous level's.
  reset();
  if (!node) return;
  // The last argument is the highest value accepted; anything above it counts as unset, not as the
  // limit.
  minScore = conditionOf(node, U"minScore", 6000);
  minFruits = conditionOf(node, U"minFruits", 125);
  desiredStars = conditionOf(node, U"desiredStars", 3);
  maxRopes = conditionOf(node, U"maxRopes", 30);
  timer = conditionOf(node, U"timer", 120);
  if (const QvString* list = node->getAttribute(U"forbiddenElements"_qs)) {
    const std::string names = list->toStdString();
    std::size_t start = 0;
    // "frog,magnet" gives "frog" (bit 3), then "magnet" (bit 6), a mask of 72; start then becomes
    // 12, past the length of 11, and the loop ends. With a trailing comma start equals the length,
    // which substr accepts, and the empty name matches nothing.
    while (start <= names.size()) {
      const std::size_t end = std::min(names.find(',', start), names.size());
      const std::string name = names.substr(start, end - start);
      for (int32_t i = 0; i < kElementCount; ++i) {
        // The match is exact: a name with a space around it, or an unknown one, is skipped without
        // notice.
        if (name != kElementNames[i]) continue;
        forbiddenElements |= 1u << i;
        break;
      }
      start = end + 1;
    }
  }
  if (const QvString* present = node->getAttribute(U"gift"_qs)) {
    const std::string text = present->toStdString();
    gift = text == "balloon" ? kGiftBalloons : text == "teleport" ? kGiftTeleport : text == "bomb" ? kGiftBomb : kGiftNone;
  }
}

// Passing stars and score other than -1 is what marks the play as finished for isCompleted.
void Challenge::setResult(int32_t stars, int32_t score, bool clover, int32_t fruits) {
  resultStars = stars;
  resultScore = score;
  resultClover = clover;
  resultFruits = fruits;
}

// Every condition that is set must hold; the first one broken decides.
bool Challenge::isCompleted() const {
  // Without a result nothing is completed, not even a challenge with no conditions.
  if (resultStars == -1 || resultScore == -1) return false;
  if ((forbiddenElements & usedElements) != 0) return false;
  // Limits are inclusive: with maxRopes 3, three cuts pass and four fail. The minimums and the
  // timer likewise accept the exact value.
  if (maxRopes != -1 && ropesCut > maxRopes) return false;
  if (minScore != -1 && resultScore < minScore) return false;
  if (minFruits != -1 && resultFruits < minFruits) return false;
  // The stars must match exactly: a challenge for one star fails with three.
  if (desiredStars != -1 && resultStars != desiredStars) return false;
  if (cloverRequired && !resultClover) return false;
  return !(timer != -1 && elapsedTime > timer);
}

// Looks at the conditions only, so a node that brings just a gift counts as having none.
bool Challenge::hasConditions() const {
  return forbiddenElements != 0 || minScore != -1 || maxRopes != -1 || desiredStars != -1 || timer != -1 ||
         minFruits != -1 || cloverRequired;
}

ChallengeDescription Challenge::createDescriptionFtp(const Challenge* challenge) {
  // No challenge gives an empty list, the same as a challenge without conditions.
  return challenge ? describe(*challenge, kFtpArt) : ChallengeDescription();
}

ChallengeDescription Challenge::createDescription(const Challenge* challenge) {
  return challenge ? describe(*challenge, kPaidArt) : ChallengeDescription();
}
