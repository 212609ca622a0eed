/*
 * Shows the languages as flag buttons and carries out a choice in a fixed order. buildView lays
 * the flags out with gaps measured in the menu atlas, and onButtonPressed turns a button id back
 * into a list index or closes the page. chooseLanguage then drops the old fonts, stores the code,
 * loads the new fonts, and tells the delegate before it closes. The position in languages() links
 * button ids, flags and analytics, while the stored locale preference is the state shared with the
 * settings page.
 */
#include "game/menus/settings/LanguageController.h"

#include <string>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/menus/Krel2RootController.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/HBox.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

// A packed image id holds the resource in its upper bits and the quad in the lower 16, so a quad
// must stay below 65536.
constexpr int32_t menuQuad(int32_t quad) { return (SettingsPage::kMenuAssets << 16) | quad; }

struct Flag {
  const char* code;
  int32_t quad;
};

// Three codes ("ko", "zh", "ar") have a flag but no place in the list.
constexpr Flag kFlags[] = {{"en", 8},  {"ja", 9},  {"ko", 10}, {"de", 11}, {"zh", 12}, {"it", 13}, {"fr", 14},
                           {"nl", 15}, {"es", 16}, {"br", 17}, {"ar", 4},  {"tr", 5},  {"he", 6},  {"ru", 7}};
constexpr int32_t kEnglishFlagQuad = 8;
// The flag grid's first flag (2), its right neighbour (1) and the one below it (0).
constexpr int32_t kFirstFlag = menuQuad(2);
constexpr int32_t kRightNeighbour = menuQuad(1);
constexpr int32_t kLowerNeighbour = menuQuad(0);
constexpr int32_t kRowLength = 3;

// The font list a language change swaps.
constexpr int32_t kInterfaceFonts[] = {106, 110, -1};

QvString* storedLanguage() {
  Preferences* prefs = Preferences::sharedInstance;
  return prefs ? prefs->getString(PREFS_LOCALE) : nullptr;
}

}  // namespace

// The first interface font, 106, decides for the whole list: when its variant differs between the
// languages, both 106 and 110 are swapped.
bool languagesNeedOtherFonts(const QvString* from, const QvString* to) {
  return Krel2ResourceMgr::localizedFontId(kInterfaceFonts[0], to) !=
         Krel2ResourceMgr::localizedFontId(kInterfaceFonts[0], from);
}

// The order is a contract: "fr" at index 2 has button id 1002 and is logged as 2. Inserting a code
// in the middle would shift every id behind it.
const std::array<const char*, LanguageController::kLanguageCount>& LanguageController::languages() {
  static const std::array<const char*, kLanguageCount> list = {"en", "de", "fr", "es", "nl", "ja",
                                                               "it", "br", "tr", "he", "ru"};
  return list;
}

// A null code becomes an empty string, which matches no entry and so ends at English's quad 8.
// "de" gives quad 11.
int32_t LanguageController::flagImageId(const QvString* code) {
  const std::string text = code ? code->toStdString() : std::string();
  for (const Flag& flag : kFlags) {
    if (text == flag.code) return menuQuad(flag.quad);
  }
  return menuQuad(kEnglishFlagQuad);
}

int32_t LanguageController::indexOf(const QvString* code) {
  const std::string text = code ? code->toStdString() : std::string();
  for (int32_t k = 0; k < kLanguageCount; ++k) {
    if (text == languages()[static_cast<size_t>(k)]) return k;
  }
  return -1;
}

LanguageController* LanguageController::create() { return new LanguageController(); }

View* LanguageController::initWithParent(View* parent) {
  Krel2View::initWithParent(parent);
  buildView();
  return this;
}

void LanguageController::buildView() {
  addBackdrop();
  addBackButton(kBackId);

  const float designWidth = ScreenSizeMgr::instance().designSize.x;
  // The column's offset is the vertical gap between two flags in the atlas, from the bottom of the
  // first to the top of the one below.
  VBox* column = VBox::create()->initWithOffsetAlignWidth(
      getRelativeQuadPosition(kFirstFlag, LEFT | BOTTOM, kLowerNeighbour, LEFT | TOP).y, HCENTER, designWidth);
  column->setAnchors(CENTER, CENTER);
  const float rowGap = getRelativeQuadPosition(kFirstFlag, RIGHT | TOP, kRightNeighbour, LEFT | TOP).x;

  QvString* current = storedLanguage();
  const std::string currentCode = current ? current->toStdString() : std::string();
  HBox* row = nullptr;
  // English comes last: the buttons run "de" ... "ru", then "en".
  for (int32_t i = 0; i < kLanguageCount; ++i) {
    // Rotates the list by one: i = 0 gives 1 ("de"), i = 9 gives 10 ("ru") and i = 10 wraps to 0
    // ("en"). The id uses k, so it still follows the list order.
    const int32_t k = (i + 1) % kLanguageCount;
    QvString* code = QvString::createWithStdString(languages()[static_cast<size_t>(k)]);
    const int32_t flag = flagImageId(code);
    Button* button = Button::createWithElements(Image::createWithResIDQuad(flag), Image::createWithResIDQuad(flag),
                                                kFirstLanguageId + k);
    button->delegate = this;
    Image* check = Image::createWithResIDQuad(kCheckMark);
    check->setAnchors(LEFT | TOP, LEFT | TOP);
    setPositionRelativeToQuad(check, kFirstFlag, kCheckMark);
    // The check mark is named after its language, which is how chooseLanguage finds it again.
    check->setName(code);
    check->visible = code->toStdString() == currentCode;
    button->addChild(check);
    // A new row starts at i = 0, 3, 6 and 9, and the last one gets the two remaining buttons.
    if (i % kRowLength == 0) {
      row = HBox::create()->initWithOffsetAlignHeight(rowGap, VCENTER, button->height);
      column->addChild(row);
    }
    row->addChild(button);
  }
  // Rows are laid out before the column, which arranges them by their size. The cast holds because
  // the column was given nothing but HBoxes.
  for (int32_t i = 0; i < column->childrenCount(); ++i) static_cast<HBox*>(column->getChild(i))->layout();
  column->layout();
  addChild(column);
}

void LanguageController::onButtonPressed(int32_t id) {
  const int32_t index = id - kFirstLanguageId;
  // Ids 1000 to 1010 map to 0 to 10. The back id 0 gives -1000 and lands here, as would any other
  // id outside the range.
  if (index < 0 || index >= kLanguageCount) {
    deactivate();
    return;
  }
  chooseLanguage(index);
}

void LanguageController::chooseLanguage(int32_t index) {
  // Closing the page may remove it from the settings before this returns.
  QvRef<LanguageController> keepAlive(this);
  playTap();
  chosenIndex = index;
  QvString* chosen = QvString::createWithStdString(languages()[static_cast<size_t>(index)]);
  // Has to be read before the preference is overwritten, or both codes would be equal and no font
  // would be swapped.
  QvString* previous = storedLanguage();
  const bool reloadFonts = languagesNeedOtherFonts(previous, chosen);
  ResourceMgr* resources = Krel2ResourceMgr::running();
  // Unloaded while the old language still names the variants to drop.
  if (reloadFonts && resources) resources->unloadResources(kInterfaceFonts);
  if (Preferences* prefs = Preferences::sharedInstance) prefs->setString(chosen, PREFS_LOCALE, false);

  // Goes through all codes, so the old mark is hidden in the same pass that shows the new one.
  for (const char* code : languages()) {
    if (BaseElement* check = getChildWithName(QvString::createWithStdString(code))) {
      check->visible = chosen->toStdString() == code;
    }
  }
  // Runs after the new code is stored, so that the font ids now resolve to the new language's
  // variants.
  if (reloadFonts && resources) {
    resources->clearQueue();
    resources->queueResources(kInterfaceFonts);
    resources->loadQueuedResources(true);
  }
  if (auto* root = dynamic_cast<Krel2RootController*>(View::rootView())) root->recreateLoadingController();
  // Comes after the font reload, because the settings page rebuilds its texts inside this call.
  if (languageDelegate) languageDelegate->onLanguageChanged(chosen);
  deactivate();
  AnalyticsSupervisor::instance()->logEventF2pWithParams("SETSCR_LANGBT_PRESSED", [index](QvDictionary* params) {
    params->setObjectForKey(QvNumber::numberWithInt(index), U"language_id"_qs);
  });
}
