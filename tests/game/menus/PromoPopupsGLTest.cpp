// The sibling game's popups drawn on the bundle's art: each matches its golden (looked at) and a
// tap on its close button closes it.
// Regenerate the goldens with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/menus/popups/PromoPopups.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/text/TextInk.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/Popup.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/game/menus/PopupTapping.h"
#include "tests/support/GoldenImage.h"

namespace {

using namespace PopupTapping;

// Draws the popups outside the running game: just the resources they need, and a fresh set of
// preferences installed as the shared instance.
class PromoPopupsGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) return;
    openBundle({STRINGS_TABLE, FONT_BIG, FONT_SMALL, IMAGE_POPUP, IMAGE_BUTTON_LONG, IMAGE_PROMO_POPUP,
                IMAGE_PROMO_FINAL, ELEMENT_BUTTON_LONG, ELEMENT_POPUP});
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
  }
  void TearDown() override {
    // The shared pointer is cleared before the object is released, so it never points at freed
    // preferences.
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    BundleGLTest::TearDown();
  }

  Preferences* prefs = nullptr;
};

// Holds a factory and not a popup, because each test needs a new one, made after the random seed
// or the language has been set.
struct PopupCase {
  const char* golden;
  std::function<Popup*()> make;
};

const std::vector<PopupCase>& popupCases() {
  static const std::vector<PopupCase> cases = {
      {"promo_confirm_badge.png", [] { return PromoConfirmPopup::create()->initWithType(1); }},
      {"promo_confirm_teaser.png", [] { return PromoConfirmPopup::create()->initWithType(2); }},
      {"promo_notify.png", [] { return PromoNotifyMePopup::create(); }},
      {"promo_share.png", [] { return PromoSharePopup::create(); }},
      {"promo_final.png", [] { return PromoFinalPopup::create(); }},
  };
  return cases;
}

// Gathers the texts that have something to show, parents before children. A text with a null or
// empty string is left out, but its children are still visited.
void collectTexts(BaseElement* element, std::vector<Text*>& texts) {
  if (auto* text = dynamic_cast<Text*>(element); text && text->string && !text->string->toStdString().empty()) {
    texts.push_back(text);
  }
  for (int32_t i = 0; i < element->childrenCount(); ++i) collectTexts(element->getChild(i), texts);
}

// Finds the nearest button above the element, starting at its parent, so a button passed in does
// not count as its own. Null means that the element stands outside any button.
Button* buttonAround(const BaseElement* element) {
  for (BaseElement* e = element->parent; e; e = e->parent) {
    if (auto* button = dynamic_cast<Button*>(e)) return button;
  }
  return nullptr;
}

// Allows 1.5 on each side: against an outer box from 100 to 300, a left edge at 99 passes and a
// right edge at 302 does not.
bool inside(const ElementRect& inner, const ElementRect& outer) {
  constexpr float kSlack = 1.5f;  // a line's box may pass its box by a pixel
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.width <= outer.x + outer.width + kSlack &&
         inner.y + inner.height <= outer.y + outer.height + kSlack;
}

TEST_F(PromoPopupsGLTest, EachPopupDrawsItselfAndItsCloseButtonCloses) {
  KREL2_REQUIRE_GL(gl);
  for (const PopupCase& c : popupCases()) {
    SCOPED_TRACE(c.golden);
    // The share popup draws its place in line at random when it is made, so the seed must come
    // before make(). Seeding again for each case keeps a golden independent of the cases before
    // it.
    QvF::Random::seed(7);
    BaseElement* screen = BaseElement::create();
    screen->setSize(640, 960);
    QvRef<BaseElement> keep(screen);
    Popup* popup = c.make();
    Closer closer;
    popup->delegate = &closer;
    popup->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    screen->addChild(popup);
    popup->show();
    run(screen, 64);  // flown in
    gl.beginFrame();
    screen->draw();
    EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, c.golden));
    Button* close = buttonWithId(popup, 0);
    ASSERT_NE(close, nullptr);
    tapAtItsCentre(screen, close);
    // The press is counted and then the popup needs time to leave; closePressed and closed are
    // counted apart, and both must be exactly 1.
    run(screen, 64);
    EXPECT_EQ(closer.closePressed, 1);
    EXPECT_EQ(closer.closed, 1);
    // The Closer is declared after keep and so is destroyed before the screen is let go; the popup
    // must not keep a pointer to it.
    popup->delegate = nullptr;
  }
}

// In every language the game offers, each popup's words stay inside the popup (a caption inside
// its button) and clear of each other.
TEST_F(PromoPopupsGLTest, TheWordsFitInEveryLanguage) {
  KREL2_REQUIRE_GL(gl);
  for (const char* language : {"en", "de", "fr", "es", "nl", "ja", "it", "br", "tr", "he", "ru"}) {
    resources->speak(language);
    prefs->setString(QvString::createWithStdString(language), PREFS_LOCALE, false);
    // The strings and fonts in memory belong to the language before, so they are unloaded first to
    // make load() fetch them again for this one.
    for (int32_t id : {static_cast<int32_t>(STRINGS_TABLE), FONT_SMALL, FONT_BIG}) resources->manager->unloadResource(id);
    resources->load({STRINGS_TABLE, FONT_SMALL, FONT_BIG}, true);
    for (const PopupCase& c : popupCases()) {
      SCOPED_TRACE(std::string(language) + " " + c.golden);
      BaseElement* screen = BaseElement::create();
      screen->setSize(640, 960);
      QvRef<BaseElement> keep(screen);
      Popup* popup = c.make();
      popup->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
      screen->addChild(popup);
      popup->show();
      run(screen, 64);
      gl.beginFrame();
      screen->draw();
      const ElementRect frame = drawnRect(popup);
      std::vector<Text*> texts;
      collectTexts(popup, texts);
      for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]->string->toStdString());
        Button* button = buttonAround(texts[i]);
        // A text's box: its lines are centred in it.
        const ElementRect ink = drawnRect(texts[i]);
        // A caption is measured against its button, which is the tighter limit; other words only
        // have to stay within the popup.
        const ElementRect box = button ? drawnRect(button) : frame;
        EXPECT_TRUE(inside(ink, box)) << ink.x << "," << ink.y << " " << ink.width << "x" << ink.height << " in " << box.x
                                      << "," << box.y << " " << box.width << "x" << box.height;
        // Starting at i + 1 compares each pair once and no text with itself: three texts give 0-1,
        // 0-2 and 1-2.
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
          EXPECT_FALSE(TextInk::textsCollide(ink, drawnRect(texts[j]))) << texts[j]->string->toStdString();
        }
      }
      // With no texts found, the loops above would pass without having checked anything.
      ASSERT_FALSE(texts.empty());
      // Eleven languages with five popups each make 55 screens, so the pool is emptied after each
      // one and not left to grow until the end. The screen itself is still held by keep here.
      QvAutoreleasePool::drainAndRelease();
    }
  }
}

}  // namespace
