#pragma once

#include <array>
#include <cstdint>

#include "game/menus/settings/SettingsPage.h"

class QvString;

// Told after the player chose a language (the settings page rebuilds its texts and tells the
// menu, which rebuilds its own).
class LanguageDelegate {
 public:
  virtual ~LanguageDelegate() = default;
  virtual void onLanguageChanged(QvString* code) = 0;
};

// The language choice: the game's eleven languages as flag buttons in four rows (3, 3, 3, 2),
// English last; the current one carries a check mark. Choosing one stores it, reloads the
// interface fonts when the new language needs another font variant, rebuilds the loading screen
// and tells the delegate, then closes.
class LanguageController : public SettingsPage {
 public:
  static constexpr int32_t kLanguageCount = 11;
  // The list index is the position: "en" 0 ... "ru" 10 (the analytics' "language_id").
  static const std::array<const char*, kLanguageCount>& languages();
  // The flag of the code, as packed image id of the menu atlas; unknown codes get English's.
  static int32_t flagImageId(const QvString* code);
  // The list index of the code, -1 when it is not listed.
  static int32_t indexOf(const QvString* code);
  // The buttons' ids: 1000 + list index.
  static constexpr int32_t kFirstLanguageId = 1000;
  static constexpr int32_t kBackId = 0;
  static constexpr int32_t kCheckMark = (kMenuAssets << 16) | 18;

  static LanguageController* create();
  View* initWithParent(View* parent) override;
  void onButtonPressed(int32_t id) override;

  LanguageDelegate* languageDelegate = nullptr;  // not retained
  int32_t chosenIndex = -1;

 private:
  void buildView();
  void chooseLanguage(int32_t index);
};

// Whether the two languages draw with different interface font variants.
bool languagesNeedOtherFonts(const QvString* from, const QvString* to);
