// The game's popups on the generated bundle (strings, fonts, the popup, button and map atlases),
// without a GL context: the frame builder, every ready-made popup's buttons, the busy overlay's
// counting and the character intro.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/prefs/PreferenceKeys.h"
#include "game/menus/Processing.h"
#include "game/menus/popups/CharacterIntroPopup.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/play/PreviewChompel.h"
#include "game/store/ProductIds.h"
#include "qvframework/core/RoadTrace.h"
#include "game/level/model/Challenge.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/RichText.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/PopupCloser.h"
#include "qvframework/ui/TimerElement.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/View.h"
#include "tests/game/menus/PopupTapping.h"
#include "tests/support/TestSupport.h"

using ::testing::ElementsAre;
using PopupTapping::drawnRect;

namespace {

// Popups come autoreleased from their factories, so a test may use one only until the next drain;
// TearDown drains whatever is left. The preferences and the trace are fresh for each test.
class PopupsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    resources->speak("en");
    // These are the resources most popups here need. Tests that look at particular art load the
    // rest themselves, since some popups show different pieces depending on what is loaded.
    resources->load({STRINGS_TABLE, FONT_SMALL, FONT_BIG, IMAGE_POPUP, IMAGE_MAP_COMMON, IMAGE_BUTTON_LONG,
                     IMAGE_BUTTON_SHORT, IMAGE_CHARACTER_INTRO, IMAGE_PROCESSING_ASSETS, 17, 70, 74, 75, 87});
    prefs = (new Preferences())->init();
    // Game code reaches the preferences through the shared pointer, so a test can set a value here
    // before a call and read back what the call stored.
    Preferences::sharedInstance = prefs;
    // The watcher holds the fixture's address, so it has to be taken off before the fixture goes.
    traceWatch = RoadTrace::watch([this](const std::string& line) { trace.push_back(line); });
  }
  // The order matters: the watch ends first, then the pool lets go of the popups while their
  // resources and preferences still exist. The shared pointer is cleared before the preferences
  // are released, so nobody is left holding a dead object.
  void TearDown() override {
    RoadTrace::unwatch(traceWatch);
    QvAutoreleasePool::drainAndRelease();
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    resources.reset();
    EngineTest::TearDown();
  }

  std::unique_ptr<GameResourcesOnBundle> resources;
  Preferences* prefs = nullptr;
  std::vector<std::string> trace;
  int32_t traceWatch = 0;
};

// Id 0 alone is not enough, as the "debug" popup's ordinary button has it too. The close button is
// also anchored to the top right corner and is a direct child of the popup, not of its content.
bool isCloseButton(const BaseElement* popup, const BaseElement* element) {
  const auto* button = dynamic_cast<const Button*>(element);
  // The const_cast only satisfies indexOfObject, which takes a plain pointer; the search compares
  // and changes nothing.
  return button && button->buttonID == 0 && element->parentAnchor == (BaseElement::RIGHT | BaseElement::TOP) &&
         popup->getChildren()->indexOfObject(const_cast<BaseElement*>(element)) >= 0;
}

// Ids are added in tree order, so the caller sorts them before comparing. The flag is only ever
// set, never cleared, so it must start false for each popup. Nothing below the close button is
// visited.
void collectButtonIds(const BaseElement* popup, const BaseElement* element, std::vector<int32_t>& ids, bool& close) {
  if (isCloseButton(popup, element)) {
    close = true;
    return;
  }
  if (const auto* button = dynamic_cast<const Button*>(element)) ids.push_back(button->buttonID);
  for (int32_t i = 0; i < element->childrenCount(); ++i) collectButtonIds(popup, element->getChild(i), ids, close);
}

// The popup is made by a function rather than stored, so each one is built inside the test's loop,
// in the language and with the resources of that moment, and can be drained before the next.
struct FactoryCase {
  const char* factory;
  std::function<Krel2Popup*()> make;
  std::vector<int32_t> buttonIds;  // sorted, the close button apart
  bool close;
  const char* name;
};

// Every ready-made factory with what it is expected to hold. The challenge and the pay button
// out-parameter must outlive the calls.
std::vector<FactoryCase> readyMadeCases(const Challenge& challenge, BaseElement*& payButton) {
  return {
      {"message, closing", [] { return Krel2Popup::createMessagePopup(U"Hello"_qs, true, false); }, {0}, false,
       "Krel2Popup"},
      {"message, custom", [] { return Krel2Popup::createMessagePopup(U"Hello"_qs, false, true); }, {1}, true,
       "Krel2Popup"},
      {"debug", [] { return Krel2Popup::createDebugPopup(); }, {0}, false, "Krel2Popup"},
      {"no video", [] { return Krel2Popup::createNoVideoPopup(&PopupCloser::instance()); }, {0}, false, "Krel2Popup"},
      {"ad not completed", [] { return Krel2Popup::createAdNotCompletedPopup(&PopupCloser::instance()); }, {0}, false,
       "Krel2Popup"},
      {"question", [] { return Krel2Popup::createQuestionPopup(U"Quit?"_qs); }, {1, 2}, false, "Krel2Popup"},
      {"cloud choice", [] { return Krel2Popup::createCloudChoicePopup(); }, {1, 2}, false, "Krel2Popup"},
      {"cloud result", [] { return Krel2Popup::createCloudResultPopup(true); }, {1}, true, "Krel2Popup"},
      {"force update", [] { return Krel2Popup::createForceUpdatePopup(); }, {1}, false, "Krel2Popup"},
      {"pack locked", [] { return Krel2Popup::createPackLockedPopup(3); }, {1}, true, "Krel2Popup"},
      {"bonus levels locked", [] { return Krel2Popup::createBonusLevelsLockedPopup(3); }, {1}, true, "Krel2Popup"},
      {"logout done", [] { return Krel2Popup::createLogoutDonePopup(nullptr); }, {0}, false, "Krel2Popup"},
      {"level popup 6", [] { return Krel2Popup::createLevelPopup6(nullptr); }, {1}, false, "Krel2Popup"},
      {"level popup 7", [] { return Krel2Popup::createLevelPopup7(nullptr); }, {1}, false, "Krel2Popup"},
      {"cartoon reward", [] { return Krel2Popup::createCartoonRewardPopup(0, 50, nullptr); }, {1, 2}, false,
       "Krel2Popup"},
      {"video offer, coins", [] { return Krel2Popup::createVideoOfferPopup(0, 50, nullptr); }, {2, 3}, false,
       "Krel2Popup"},
      {"video offer, energy", [] { return Krel2Popup::createVideoOfferPopup(1, 50, nullptr); }, {1, 3}, false,
       "Krel2Popup"},
      {"reward received", [] { return Krel2Popup::createRewardReceivedPopup(0, 50, nullptr); }, {0}, true,
       "Krel2Popup"},
      {"blitz unavailable", [] { return Krel2Popup::createBlitzUnavailablePopup(); }, {0}, false, "Krel2Popup"},
      {"facebook", [] { return Krel2Popup::createFacebookConnectPopup(nullptr); }, {1}, true, "facebook"},
      {"purchases warning", [] { return Krel2Popup::createPurchasesWarningPopup(); }, {1}, false, "Krel2Popup"},
      {"challenge", [&challenge, &payButton] { return Krel2Popup::createChallengePopup(&challenge); }, {}, true, "Krel2Popup"},
      {"game completed", [] { return Krel2Popup::createGameCompletedPopup(); }, {}, true, "Krel2Popup"},
      {"hat offer", [] { return Krel2Popup::createHatOfferPopup(100, U"hat6"_qs); }, {}, true, "Krel2Popup"},
      {"blitz hat", [] { return Krel2Popup::createBlitzHatPopup(5); }, {1}, true, "blitzHat"},
      {"pause offer", [] { return Krel2Popup::createPauseOfferPopup(); }, {1, 2}, false, "Krel2Popup"},
      {"blitz result", [&challenge, &payButton] { return Krel2Popup::createBlitzResultPopup(3, 20, &payButton); }, {1, 2}, false,
       "Krel2Popup"},
      {"buy more coins", [] { return Krel2Popup::createBuyMoreCoinsPopup(nullptr); }, {1}, true, "buy_more_coins"},
      {"gates unlock", [] { return Krel2Popup::createGatesUnlockPopup({5, 3600, 40}, nullptr); }, {1, 2}, true,
       "Krel2Popup"},
      {"gates unlock, not for sale", [] { return Krel2Popup::createGatesUnlockPopup({5, 3600, -1}, nullptr); }, {2},
       true, "Krel2Popup"},
      {"side gates", [] { return Krel2Popup::createSideGatesPopup({2, 0, 30}); }, {1}, true, "Krel2Popup"},
  };
}

// Only the goals are set; the challenge's other fields keep their defaults.
Challenge sampleChallenge() {
  Challenge challenge;
  challenge.desiredStars = 3;
  challenge.maxRopes = 2;
  return challenge;
}

TEST_F(PopupsTest, EveryReadyMadePopupHasItsButtonsCloseButtonAndName) {
  const Challenge challenge = sampleChallenge();
  BaseElement* payButton = nullptr;
  const std::vector<FactoryCase> cases = readyMadeCases(challenge, payButton);
  for (const FactoryCase& c : cases) {
    SCOPED_TRACE(c.factory);
    // The pointer is good only until the drain at the end of this turn.
    Krel2Popup* popup = c.make();
    ASSERT_NE(popup, nullptr);
    std::vector<int32_t> ids;
    bool close = false;
    collectButtonIds(popup, popup, ids, close);
    // A popup's ids follow the order its children were added in, which is not what the table
    // describes, so both sides are compared sorted.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, c.buttonIds);
    EXPECT_EQ(close, c.close);
    EXPECT_EQ(popup->name->toStdString(), c.name);
    EXPECT_TRUE(popup->modal);
    QvAutoreleasePool::drainAndRelease();
  }
  // The blitz result's factory filled this through the reference captured in the table. Its popup
  // has been drained since, so the pointer may be compared with null but not followed.
  EXPECT_NE(payButton, nullptr);
}

// A parent is tried before its children, and the children in the order they were added. The tree
// must have no empty child slots, which holds for a popup just made; PopupTapping's version copes
// with slots left by removed children.
Button* buttonWithId(BaseElement* element, int32_t id) {
  if (auto* button = dynamic_cast<Button*>(element); button && button->buttonID == id) return button;
  for (int32_t i = 0; i < element->childrenCount(); ++i) {
    if (Button* found = buttonWithId(element->getChild(i), id)) return found;
  }
  return nullptr;
}

// Every picture and text under `element`, the button's own art included.
void collectDrawn(BaseElement* element, std::vector<BaseElement*>& drawn) {
  if (dynamic_cast<Image*>(element) || dynamic_cast<Text*>(element)) drawn.push_back(element);
  for (int32_t i = 0; i < element->childrenCount(); ++i) collectDrawn(element->getChild(i), drawn);
}

// Two boxes overlap only if they do so on both axes by more than kTouch. With a box from 0 to 10,
// another starting at 9.6 is clear of it (10.1 < 10 fails), while one starting at 9.4 overlaps
// (9.9 < 10).
bool overlap(const ElementRect& a, const ElementRect& b) {
  constexpr float kTouch = 0.5f;  // pieces that only meet do not overlap
  return a.x + kTouch < b.x + b.width && b.x + kTouch < a.x + a.width && a.y + kTouch < b.y + b.height &&
         b.y + kTouch < a.y + a.height;
}

// The search starts at the parent, so a button passed in gives the button around it, not itself.
// Null means the element is not part of any button.
Button* buttonAround(BaseElement* element) {
  for (BaseElement* e = element->parent; e; e = e->parent) {
    if (auto* button = dynamic_cast<Button*>(e)) return button;
  }
  return nullptr;
}

// An element that is no Text and a Text without a string both give an empty string, so callers can
// pass any element and skip the empty ones.
std::string textOf(BaseElement* element) {
  const auto* text = dynamic_cast<Text*>(element);
  return text && text->getString() ? text->getString()->toStdString() : "";
}

// The gates' pay buttons show the coin and the price inside the button, however long the price.
TEST_F(PopupsTest, ThePriceStaysInsideThePayButton) {
  resources->load({IMAGE_BUTTON_ROUND, IMAGE_GATES_UNLOCK, IMAGE_STORE_F2P});
  // In both popups the pay button has id 1, so one loop serves the two; only the cost varies.
  const std::function<Krel2Popup*(int32_t)> factories[] = {
      [](int32_t cost) { return Krel2Popup::createGatesUnlockPopup({5, 3600, cost}, nullptr); },
      [](int32_t cost) { return Krel2Popup::createSideGatesPopup({2, 0, cost}); }};
  // A usual price and one of eight digits, which fits only if the button's content gives way.
  for (const int32_t cost : {40, 99999999}) {
    for (const auto& make : factories) {
      SCOPED_TRACE(cost);
      Krel2Popup* popup = make(cost);
      Button* pay = buttonWithId(popup, 1);
      ASSERT_NE(pay, nullptr);
      // Rectangles are taken in the root's space with all scales applied. A button inside content
      // that was shrunk can therefore be compared directly with what it holds.
      const ElementRect frame = drawnRect(pay);
      ASSERT_GT(frame.width, 0);
      std::vector<BaseElement*> drawn;
      collectDrawn(pay, drawn);
      bool sawPrice = false;
      for (BaseElement* element : drawn) {
        const ElementRect r = drawnRect(element);
        if (const auto* text = dynamic_cast<Text*>(element)) {
          // The price has to be a Text of its own with plain digits, without separators or a unit.
          // The |= keeps a match found earlier when later texts differ.
          sawPrice |= text->getString()->toStdString() == std::to_string(cost);
        }
        // Half a pixel on each side absorbs rounding from the scales.
        EXPECT_GE(r.x, frame.x - 0.5f);
        EXPECT_GE(r.y, frame.y - 0.5f);
        EXPECT_LE(r.x + r.width, frame.x + frame.width + 0.5f);
        EXPECT_LE(r.y + r.height, frame.y + frame.height + 0.5f);
      }
      EXPECT_TRUE(sawPrice);
      // A caption beside the price keeps clear of the price's coin.
      for (BaseElement* caption : drawn) {
        // Only captions go on from here: pictures are skipped, and so is the price, which belongs
        // beside its coin.
        if (!dynamic_cast<Text*>(caption) || textOf(caption) == std::to_string(cost)) continue;
        for (BaseElement* coin : drawn) {
          const auto* image = dynamic_cast<Image*>(coin);
          // The coin is known by its image id alone. If its art moves to another quad, the id here
          // has to follow, or the loop finds no coin to compare with.
          if (image && Image::getImageIdOf(image) == makeImageId(235, 113)) {
            EXPECT_FALSE(overlap(drawnRect(caption), drawnRect(coin))) << textOf(caption);
          }
        }
      }
      QvAutoreleasePool::drainAndRelease();
    }
  }
}

// In English and German, every text of every ready-made popup stays inside the popup, clear of
// every other text; a text broken into lines uses at least half the popup's room, not a narrow
// column.
TEST_F(PopupsTest, EveryTextStaysInsideItsPopupAndClearOfTheOthers) {
  const Challenge challenge = sampleChallenge();
  BaseElement* payButton = nullptr;
  for (const char* language : {"en", "de"}) {
    resources->speak(language);
    // The language is set in the preferences as well as in the resources, so code that asks either
    // one gets the same answer.
    prefs->setString(QvString::createWithStdString(language), PREFS_LOCALE, false);
    // The fonts are dropped and loaded again after the switch, so the German texts are not
    // measured with what the English turn loaded.
    for (int32_t font : {FONT_SMALL, FONT_BIG}) resources->manager->unloadResource(font);
    resources->load({FONT_SMALL, FONT_BIG, 171, IMAGE_BUTTON_ROUND, IMAGE_BUTTON_SQUARE, IMAGE_GATES_UNLOCK,
                     IMAGE_STORE_F2P, IMAGE_BLITZ_COMMON, IMAGE_CHOMPEL_HATS, IMAGE_MISSION_INFO, IMAGE_ENDGAME_POPUP,
                     IMAGE_POPUP_FACEBOOK_PICTURE, 75});
    for (const FactoryCase& c : readyMadeCases(challenge, payButton)) {
      SCOPED_TRACE(std::string(language) + " " + c.factory);
      Krel2Popup* popup = c.make();
      const ElementRect frame = drawnRect(popup);
      std::vector<BaseElement*> drawn;
      collectDrawn(popup, drawn);
      std::vector<std::pair<BaseElement*, ElementRect>> texts;
      for (BaseElement* element : drawn) {
        auto* text = dynamic_cast<Text*>(element);
        // Empty texts are left out because they show nothing, yet their boxes could still touch
        // another text's.
        if (!text || textOf(text).empty()) continue;
        const ElementRect r = drawnRect(text);
        // The rectangle is kept with its text so that the pairs can be compared once all are
        // known.
        texts.emplace_back(text, r);
        SCOPED_TRACE(textOf(text));
        // A caption's box is its button (buttons may sit across the frame's edge).
        const ElementRect box = buttonAround(text) ? drawnRect(buttonAround(text)) : frame;
        constexpr float kSlack = 1.5f;  // a line's box may pass its button's by a pixel
        EXPECT_GE(r.x, box.x - kSlack);
        EXPECT_GE(r.y, box.y - kSlack);
        EXPECT_LE(r.x + r.width, box.x + box.width + kSlack);
        EXPECT_LE(r.y + r.height, box.y + box.height + kSlack);
        // (A countdown keeps the width of its widest count, as every timer does.)
        const bool wrapped = text->lineCount() > 1 && !dynamic_cast<TimerElement*>(text);
        // The width is the one drawn, after every scale. A text that was wrapped narrowly, or
        // wrapped and then shrunk a lot, fails alike.
        if (wrapped) EXPECT_GE(r.width, Krel2Popup::usableWidth() * 0.5f);
      }
      // Starting j at i + 1 takes each pair once and never compares a text with itself. This has
      // to come before the drain, since textOf still reads the texts.
      for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
          EXPECT_FALSE(overlap(texts[i].second, texts[j].second))
              << "\"" << textOf(texts[i].first) << "\" and \"" << textOf(texts[j].first) << "\"";
        }
      }
      QvAutoreleasePool::drainAndRelease();
    }
  }
  resources->speak("en");
}

// Content at half the usable width keeps its scale of 1, as min(1, 2) gives; at twice the width it
// is scaled to 0.5. The frame's height comes from the unscaled content in both cases, 120 plus the
// two margins.
TEST_F(PopupsTest, TheFrameIsAsHighAsTheContentAndBothMarginsAndOnlyShrinksTheContent) {
  ASSERT_GT(Krel2Popup::usableWidth(), 0);
  ASSERT_GT(Krel2Popup::defaultTopMargin(), 0);
  ASSERT_GT(Krel2Popup::defaultBottomMargin(), 0);
  const float usable = Krel2Popup::usableWidth();
  for (const float width : {usable * 0.5f, usable * 2}) {
    BaseElement* content = BaseElement::create();
    content->setSize(width, 120);
    // A margin of -1 asks for the default one; the call at the end of the test passes real margins
    // instead.
    Krel2Popup* popup = Krel2Popup::createWithContent(content, nullptr, false, -1, -1, true);
    EXPECT_FLOAT_EQ(popup->height, 120 + Krel2Popup::defaultTopMargin() + Krel2Popup::defaultBottomMargin());
    EXPECT_FLOAT_EQ(content->scaleX, std::min(1.0f, usable / width));
    EXPECT_FLOAT_EQ(content->y, Krel2Popup::defaultTopMargin());
  }
  BaseElement* content = BaseElement::create();
  content->setSize(100, 50);
  // The given margins replace the defaults: 50 of content + 40 above + 50 below = 140.
  EXPECT_FLOAT_EQ(Krel2Popup::createWithContent(content, nullptr, true, 40, 50, false)->height, 140);
}

// Coins win when both are given: energy 3 with 50 coins shows quad 2, and only energy 3 with no
// coins shows quad 12.
TEST_F(PopupsTest, TheRewardQuestionShowsCoinsWheneverThereAreAny) {
  const struct {
    int32_t energy, coins;
    int32_t icon;
  } cases[] = {{0, 50, makeImageId(183, 2)}, {3, 50, makeImageId(183, 2)}, {3, 0, makeImageId(183, 12)}};
  for (const auto& c : cases) {
    Krel2Popup* popup = Krel2Popup::createCartoonRewardPopup(c.energy, c.coins, nullptr);
    std::vector<const Image*> icons;
    // The walk is a std::function captured by reference because a plain lambda has no name to call
    // itself by. The other walks in this file do the same.
    std::function<void(const BaseElement*)> walk = [&](const BaseElement* e) {
      if (const auto* image = dynamic_cast<const Image*>(e)) {
        if (imageResourceId(Image::getImageIdOf(image)) == 183) icons.push_back(image);
      }
      for (int32_t i = 0; i < e->childrenCount(); ++i) walk(e->getChild(i));
    };
    walk(popup);
    // Exactly one picture from that atlas is expected, so an energy icon shown next to the coins
    // would fail as well.
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(Image::getImageIdOf(icons[0]), c.icon);
  }
}

// The Blitz hat popup shows the hat of its number (9 and 10 are the Blitz hats), front piece
// over back piece; a number without a hat shows the plate alone.
TEST_F(PopupsTest, TheBlitzHatPopupShowsItsHat) {
  resources->load({IMAGE_STORE_F2P, IMAGE_CHOMPEL_HATS});
  // The numbers do not map to quads by a single formula: 5 and 8 have two pieces each, 9 and 10
  // have one. Numbers 0 and 11 lie outside the hats and must give no piece rather than a wrong
  // one.
  const struct {
    int32_t number;
    std::vector<int32_t> quads;  // of "chompel_hats", in drawing order
  } cases[] = {{9, {8}}, {10, {10}}, {5, {0, 1}}, {8, {4, 5}}, {11, {}}, {0, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    std::vector<int32_t> quads;
    std::function<void(const BaseElement*)> walk = [&](const BaseElement* e) {
      if (const auto* image = dynamic_cast<const Image*>(e)) {
        // An image id holds the quad in its low 16 bits and the resource above them, so the mask
        // leaves the quad. A parent is visited before its children and siblings in order, which
        // gives the pieces from back to front.
        if (imageResourceId(Image::getImageIdOf(image)) == IMAGE_CHOMPEL_HATS) quads.push_back(Image::getImageIdOf(image) & 0xFFFF);
      }
      for (int32_t i = 0; i < e->childrenCount(); ++i) walk(e->getChild(i));
    };
    walk(Krel2Popup::createBlitzHatPopup(c.number));
    EXPECT_EQ(quads, c.quads);
    QvAutoreleasePool::drainAndRelease();
  }
}

// With the hero's file loaded, the hat popups stand the hero on the plate wearing the hat: the
// hero's body is drawn between the hat's back and front pieces, all from the hero's sheet. Without
// it, the hat alone.
TEST_F(PopupsTest, HatPopupsShowTheHeroUnderItsHat) {
  resources->load({IMAGE_STORE_F2P, IMAGE_CHOMPEL_HATS});
  // Each hat is listed twice because the two sheets cut it differently: hat 5 has two pieces of
  // its own but four on the hero's sheet, with 55 and 57 behind the body and 56 and 54 in front.
  const struct {
    const char* name;
    std::function<Krel2Popup*()> make;
    std::vector<int32_t> hatQuads;    // of "chompel_hats", in drawing order
    std::vector<int32_t> heroQuads;   // of the hero's sheet, in drawing order
    const char* heroOrder;            // "b" the body, "h" a hat piece
  } cases[] = {
      {"blitz hat 5", [] { return Krel2Popup::createBlitzHatPopup(5); }, {0, 1}, {55, 57, 56, 54}, "hhbhh"},
      {"blitz hat 9", [] { return Krel2Popup::createBlitzHatPopup(9); }, {8}, {66, 67}, "bhh"},
      {"hat offer", [] { return Krel2Popup::createHatOfferPopup(100, makeProductId(U"hat3"_qs)); }, {2, 3}, {65, 64, 62, 63}, "hhbhh"},
  };
  // The turn without the hero has to come first, because the hero's files stay loaded once they
  // are in.
  for (bool heroLoaded : {false, true}) {
    if (heroLoaded) resources->load({IMAGE_CHOMPEL, ELEMENT_CHOMPEL});
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (heroLoaded ? " with the hero" : " without the hero"));
      std::string order;
      std::vector<int32_t> quads;
      const PreviewChompel* preview = nullptr;
      std::function<void(const BaseElement*)> walk = [&](const BaseElement* e) {
        if (const auto* p = dynamic_cast<const PreviewChompel*>(e)) preview = p;
        if (const auto* image = dynamic_cast<const Image*>(e)) {
          const int32_t id = Image::getImageIdOf(image), quad = id & 0xFFFF;
          // A hat piece comes either from the hats' own sheet or from the hero's, where quads from
          // 54 on are hats and the lower ones the body.
          const bool hatPiece = imageResourceId(id) == IMAGE_CHOMPEL_HATS ||
                                (imageResourceId(id) == IMAGE_CHOMPEL && quad >= 54);
          if (hatPiece) quads.push_back(quad);
          // One letter is added for each picture, so "hhbhh" also demands that the body is a
          // single picture. Pictures from other sheets, such as the plate, add nothing.
          if (hatPiece || imageResourceId(id) == IMAGE_CHOMPEL) order += hatPiece ? "h" : "b";
        }
        for (int32_t i = 0; i < e->childrenCount(); ++i) walk(e->getChild(i));
      };
      walk(c.make());
      if (heroLoaded) {
        ASSERT_NE(preview, nullptr);
        EXPECT_NE(preview->hero, nullptr);
        EXPECT_EQ(quads, c.heroQuads);
        EXPECT_EQ(order, c.heroOrder);
      } else {
        EXPECT_EQ(quads, c.hatQuads);
        // One h for each hat piece and no b: without the hero's file no part of the body may
        // appear.
        EXPECT_EQ(order, std::string(c.hatQuads.size(), 'h'));
      }
      QvAutoreleasePool::drainAndRelease();
    }
  }
}

// Long messages wrap inside the frame at their full size instead of shrinking into one line.
TEST_F(PopupsTest, LongMessagesWrapBeforeTheyShrink) {
  const struct {
    const char* name;
    std::function<Krel2Popup*()> make;
  } cases[] = {
      {"force update", [] { return Krel2Popup::createForceUpdatePopup(); }},
      {"cloud result, done", [] { return Krel2Popup::createCloudResultPopup(true); }},
      {"cloud result, failed", [] { return Krel2Popup::createCloudResultPopup(false); }},
      {"pack locked", [] { return Krel2Popup::createPackLockedPopup(3); }},
      {"bonus levels locked", [] { return Krel2Popup::createBonusLevelsLockedPopup(3); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Krel2Popup* popup = c.make();
    // Only the first RichText found is measured; the search stops there, so a later text in the
    // popup cannot take its place.
    const RichText* message = nullptr;
    std::function<void(const BaseElement*)> find = [&](const BaseElement* e) {
      if (!message) message = dynamic_cast<const RichText*>(e);
      for (int32_t i = 0; i < e->childrenCount() && !message; ++i) find(e->getChild(i));
    };
    find(popup);
    ASSERT_NE(message, nullptr);
    // Every piece as it is drawn: its own scale times those of the text and the frame's fitting.
    float smallest = 2;
    std::function<void(const BaseElement*)> measure = [&](const BaseElement* e) {
      if (dynamic_cast<const Text*>(e)) {
        float scale = 1;
        // The scales are multiplied from the piece up to the popup, which is itself left out so
        // that its own show animation does not count. A text at 0.98 in content at 0.97 gives
        // about 0.951 and just passes.
        for (const BaseElement* a = e; a && a != popup; a = a->parent) scale *= a->scaleX;
        smallest = std::min(smallest, scale);
      }
      for (int32_t i = 0; i < e->childrenCount(); ++i) measure(e->getChild(i));
    };
    measure(message);
    // A text that stayed on one line would have a single piece, and could then have met the width
    // only by shrinking.
    EXPECT_GT(message->childrenCount(), 1) << "one line";
    EXPECT_GE(smallest, 0.95f);
    EXPECT_LE(message->width * message->scaleX, Krel2Popup::usableWidth() + 0.5f);
    QvAutoreleasePool::drainAndRelease();
  }
}

// The Blitz result's retry button wears its own face and arrow, the pay button its face under
// the price.
TEST_F(PopupsTest, TheBlitzResultsButtonsShowRetryAndPrice) {
  resources->load({IMAGE_STORE_F2P, IMAGE_BUTTON_SQUARE, 124});
  // Null is allowed for the pay button when the caller has no use for it; the table of factories
  // passes a real address.
  Krel2Popup* popup = Krel2Popup::createBlitzResultPopup(3, 20, nullptr);
  std::map<int32_t, std::vector<int32_t>> imagesByButton;
  // The id of the nearest button travels down by value, so it reaches all that lies inside that
  // button and is forgotten on the way back to its siblings. -1 means outside any button.
  std::function<void(const BaseElement*, int32_t)> walk = [&](const BaseElement* e, int32_t button) {
    if (const auto* b = dynamic_cast<const Button*>(e)) button = b->buttonID;
    if (const auto* image = dynamic_cast<const Image*>(e)) {
      const int32_t id = Image::getImageIdOf(image);
      // Only the square buttons' atlas is collected, which keeps the price's coin and other art
      // out of the lists.
      if (button >= 0 && imageResourceId(id) == IMAGE_BUTTON_SQUARE) imagesByButton[button].push_back(id);
    }
    for (int32_t i = 0; i < e->childrenCount(); ++i) walk(e->getChild(i), button);
  };
  walk(popup, -1);
  // The order counts: the face comes first and the arrow is drawn over it.
  EXPECT_THAT(imagesByButton[2], ElementsAre(makeImageId(IMAGE_BUTTON_SQUARE, 3), makeImageId(IMAGE_BUTTON_SQUARE, 5)));
  EXPECT_THAT(imagesByButton[1], ElementsAre(makeImageId(IMAGE_BUTTON_SQUARE, 4)));
}

TEST_F(PopupsTest, TheGatesCountdownRunsItsCallbackOnce) {
  int runs = 0;
  TimerElementEx* timer = TimerElementEx::create();
  timer->onFinished = [&] { ++runs; };
  // The end is reported twice by hand, without waiting for a real countdown. The second report
  // must find the callback already used, or the gates' action would run again.
  timer->timerFinished(timer);
  timer->timerFinished(timer);
  EXPECT_EQ(runs, 1);
}

TEST_F(PopupsTest, ButtonsAreSwallowedWhileTheShowTimelinePlaysAndTracedWhenClosed) {
  // This message has a custom button with id 1 and a close button, so both kinds of press can be
  // tried on one popup.
  Krel2Popup* popup = Krel2Popup::createMessagePopup(U"Hi"_qs, false, true);
  struct Listener : PopupDelegate {
    std::vector<int32_t> custom;
    int closed = 0;
    void popupClosed(Popup*) override { ++closed; }
    void popupClosePressed(Popup*) override {}
    void popupCustomButtonPressed(Popup*, int32_t id) override { custom.push_back(id); }
  } listener;
  popup->delegate = &listener;
  popup->show();
  // No frame has run since show, so the timeline is still at its start and the press has to be
  // dropped, not saved for later.
  popup->onButtonPressed(1);
  EXPECT_TRUE(listener.custom.empty());
  // Forty frames, two thirds of a second, outlast the show timeline.
  for (int i = 0; i < 40; ++i) popup->update(1.0f / 60);
  popup->onButtonPressed(1);
  EXPECT_THAT(listener.custom, ElementsAre(1));
  // Closing is not immediate: the hide timeline needs the frames below before the delegate hears
  // of it.
  popup->onButtonPressed(0);
  for (int i = 0; i < 30; ++i) popup->update(1.0f / 60);
  EXPECT_EQ(listener.closed, 1);
  // The whole trace is two lines: the custom press leaves none, and the closing line carries the
  // id of the button that closed the popup.
  EXPECT_THAT(trace, ElementsAre("popup shown Krel2Popup", "popup closed Krel2Popup button 0"));
}

// ---- Busy overlay ------------------------------------------------------------------------

class ProcessingTest : public PopupsTest {
 protected:
  // The base fixture comes first because the overlay needs its resources. The view is retained
  // since frames() drains the pool after every update, which would otherwise free it.
  void SetUp() override {
    PopupsTest::SetUp();
    view = View::create();
    view->retain();
    current = view;
    // The lambda captures nothing, so the view has to be reachable through the static member.
    View::setRootViewProvider([] { return current; });
  }
  // The provider is taken away before the view is released, so that nothing can ask for a root
  // view that is gone.
  void TearDown() override {
    View::setRootViewProvider(nullptr);
    current = nullptr;
    qvClear(view);
    PopupsTest::TearDown();
  }
  // Draining after each update gives autoreleased objects the life of one frame, so a pointer kept
  // across frames is good only if something else retains it.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      view->update(1.0f / 60);
      QvAutoreleasePool::drainAndRelease();
    }
  }
  static View* current;
  View* view = nullptr;
};
View* ProcessingTest::current = nullptr;

// Two shows make one overlay with a count of 2. The first hide brings it to 1 and the same overlay
// stays; the second brings it to 0 and starts the fade.
TEST_F(ProcessingTest, TheSupervisorCountsShowsAndHides) {
  // The supervisor is one object for the whole process, so each of these tests has to hide as
  // often as it shows, or the next one would start with a count left over.
  Krel2ProcessingSupervisor& supervisor = Krel2ProcessingSupervisor::instance();
  supervisor.show();
  supervisor.show();
  frames(20);
  Processing* overlay = Processing::current();
  ASSERT_NE(overlay, nullptr);
  supervisor.hide();
  frames(20);
  EXPECT_TRUE(supervisor.isShown());
  EXPECT_EQ(Processing::current(), overlay);
  supervisor.hide();
  EXPECT_TRUE(supervisor.isShown());  // fading out
  // One hide too many must leave the count at 0. At -1, the next show would only bring it back to
  // 0 and no overlay would appear.
  supervisor.hide();
  EXPECT_EQ(supervisor.count(), 0);
  // Half a second of frames lets the fade end and the overlay leave the view.
  frames(30);
  EXPECT_FALSE(supervisor.isShown());
  EXPECT_EQ(view->childrenCount() > 0 ? view->getChild(0) : nullptr, nullptr);  // removed children leave empty slots
}

TEST_F(ProcessingTest, ATapIsSwallowedAndDismissesNothing) {
  Krel2ProcessingSupervisor& supervisor = Krel2ProcessingSupervisor::instance();
  supervisor.show();
  frames(20);
  Processing* overlay = Processing::current();
  ASSERT_NE(overlay, nullptr);
  // Returning true tells the caller that the touch was used, so it is not offered to what lies
  // beneath the overlay.
  EXPECT_TRUE(overlay->onTouchDown(10, 10, 0));
  EXPECT_TRUE(overlay->onTouchUp(10, 10, 0));
  frames(20);
  EXPECT_TRUE(supervisor.isShown());
  supervisor.hide();
  frames(30);
  EXPECT_FALSE(supervisor.isShown());
}

TEST_F(ProcessingTest, AShowDuringTheFadeOutKeepsTheNewerOverlayReachable) {
  Krel2ProcessingSupervisor& supervisor = Krel2ProcessingSupervisor::instance();
  supervisor.show();
  frames(20);
  Processing* older = Processing::current();
  // No frame runs between this hide and the next show, so the older overlay is still in the view,
  // fading, when the newer one is made.
  supervisor.hide();
  supervisor.show();
  Processing* newer = Processing::current();
  EXPECT_NE(newer, older);
  frames(30);  // the older one has faded out and gone
  // The older overlay's removal must not clear the current one. If it did, the hide below would
  // have no overlay to reach and the newer would stay on the screen.
  EXPECT_EQ(Processing::current(), newer);
  supervisor.hide();
  frames(30);
  EXPECT_FALSE(supervisor.isShown());
}

// ---- Character intro -------------------------------------------------------------------------

struct IntroListener : CharacterIntroPopupDelegate {
  // Counters rather than flags, so that a second call shows as 2.
  int started = 0, closed = 0;
  void characterIntroStarted(CharacterIntroPopup*) override { ++started; }
  void popupClosed(Popup*) override { ++closed; }
  void popupClosePressed(Popup*) override {}
  void popupCustomButtonPressed(Popup*, int32_t) override {}
};

// Both values are passed as strings, the delay too; it is turned into a number on the popup's
// side.
CharacterIntroPopup* introOf(const char* name, const char* delay) {
  QvDictionary* request = QvDictionary::create();
  request->setObjectForKey(QvString::createWithStdString(name), U"name"_qs);
  request->setObjectForKey(QvString::createWithStdString(delay), U"delay"_qs);
  return CharacterIntroPopup::create()->initWithDictionary(request);
}

// Names are matched by exact case, so "Frog" is unknown and gives 0. That is also the id of
// "chompel", so an unknown name cannot be told from the hero by its id.
TEST_F(PopupsTest, CharacterNamesGiveTheirIdsAndOtherNamesTheHero) {
  const struct {
    const char* name;
    int32_t id;
  } cases[] = {{"chompel", 0}, {"frog", 2}, {"Frog", 0}, {"fireball", 7}, {"snail", 6}, {"nobody", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(introOf(c.name, "0")->characterId, c.id) << c.name;
}

TEST_F(PopupsTest, ADelayOfZeroStartsOnTheSecondUpdateAndTheIntroClosesOnce) {
  IntroListener listener;
  CharacterIntroPopup* popup = introOf("frog", "0");
  popup->setDelegate(&listener);
  // Before the intro has started it already takes touches, so a tap during the delay does not
  // reach the screen behind.
  EXPECT_TRUE(popup->onTouchDown(1, 1, 0));
  EXPECT_TRUE(popup->onTouchUp(1, 1, 0));
  popup->update(1.0f / 60);
  EXPECT_EQ(listener.started, 0);
  popup->update(1.0f / 60);
  EXPECT_EQ(listener.started, 1);
  // Frog has id 2, so bit 2 is set and the value is 4. It is stored at the start, not at the
  // close, so an intro cut short still counts as shown.
  EXPECT_EQ(prefs->getInt(CHARACTER_SHOWN), 1 << 2);
  // 400 frames are about 6.7 s, longer than the whole intro, so the counts below would also catch
  // a second start or close.
  for (int i = 0; i < 400; ++i) popup->update(1.0f / 60);
  EXPECT_EQ(listener.started, 1);
  EXPECT_EQ(listener.closed, 1);
  // The popup only marks itself; taking it out is left to whoever holds it.
  EXPECT_TRUE(popup->isMarkedForRemoval());
}

TEST_F(PopupsTest, ShownCharactersStartWithTheHero) {
  // Read from the lowest bit, 1, 2, 5 and 7 are set. Bit 0 is not, and yet the result begins with
  // 0, because the hero is listed without having been stored.
  prefs->setInt(0b10100110, CHARACTER_SHOWN, false);
  EXPECT_THAT(CharacterIntroPopup::shownCharacterIds(), ElementsAre(0, 1, 2, 5, 7));
  prefs->setInt(0, CHARACTER_SHOWN, false);
  EXPECT_THAT(CharacterIntroPopup::shownCharacterIds(), ElementsAre(0));
}

}  // namespace
