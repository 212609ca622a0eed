#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qvframework/core/QvArray.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/View.h"

class QvMapLoader;
class QvString;
class ScrollableContainer;
class Text;

// The front through which the level screen loads its maps (next, reload, by name), remembering
// the last one loaded in "LAST_LOADED_MAP"; and a developer's list for picking any map by name
// from the bundle or the level-editor server. Child view 6 of the root while a level screen of
// play mode 1 lives; never shown in normal play, so its list is kept plain.
class Krel2MapPickerController : public View, public ButtonDelegate {
 public:
  // The commands of the picker's buttons; ids below kLoadChosen choose list item id.
  enum Command : int32_t {
    kLoadChosen = 2048,
    kListPickerPack = 2049,
    kShowCurrent = 2050,
    kListAll = 2051,
    kSwitchSource = 2052,
  };
  static constexpr int32_t kListFont = 106;
  static QvString* lastLoadedMapKey();

  // Owned by the caller, as the root's screens are.
  static Krel2MapPickerController* create();
  // On the level screen's map loader (retained).
  Krel2MapPickerController* initWith(View* parent, QvMapLoader* loader, int32_t fontId);
  void dealloc() override;
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;

  void loadNextMap();
  void reloadMap();
  void loadMapByName(QvString* name);
  // Rebuilds the list from the names, the master design document left out.
  void showMapList(QvArray<QvString>* names);
  void onButtonPressed(int32_t id) override;
  // A copy (the replay recorder names its files after it).
  std::string getCurrentMapName() const;

  // What the list and labels show.
  std::vector<std::string> listedNames() const;
  std::string statusText() const { return status_; }
  std::string sourceText() const { return source_; }
  QvMapLoader* getLoader() const { return loader_; }

 private:
  void setStatus(const std::string& text);

  QvMapLoader* loader_ = nullptr;  // retained
  int32_t fontId_ = kListFont;
  ScrollableContainer* scroller_ = nullptr;  // a child
  BaseElement* list_ = nullptr;              // the scroller's content
  Text* statusLabel_ = nullptr;              // a child
  Text* sourceLabel_ = nullptr;              // a child
  std::vector<std::string> names_;
  std::vector<float> itemTops_;
  std::string status_;
  std::string source_ = "local";
};
