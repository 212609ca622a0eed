/*
 * Shows a scrollable list of map names and passes the chosen one to the level screen's loader. A
 * list command fills the list, pressing an item only puts its name into the status line, and the
 * load command then loads whatever that line shows and closes the view. The status text is thus
 * both display and selection. Item ids, names and item positions run in parallel and are rebuilt
 * together.
 */
#include "game/menus/Krel2MapPickerController.h"

#include "game/level/model/MapLoader.h"
#include "game/level/model/MasterGameDesign.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/ScrollableContainer.h"
#include "qvframework/visual/PrimitiveElements.h"

namespace {

constexpr float kItemsPerScreen = 15.0f;
constexpr float kTextInset = 10.0f;

QvString* qs(const std::string& text) { return QvString::createWithUtf8(text.c_str(), -1); }

}  // namespace

QvString* Krel2MapPickerController::lastLoadedMapKey() { return U"LAST_LOADED_MAP"_qs; }

Krel2MapPickerController* Krel2MapPickerController::create() { return new Krel2MapPickerController(); }

Krel2MapPickerController* Krel2MapPickerController::initWith(View* parent, QvMapLoader* loader, int32_t fontId) {
  View::initWithParent(parent);
  loader_ = qvRetain(loader);
  fontId_ = fontId;
  list_ = BaseElement::create();
  list_->setSize(width, 0);
  // The scroller takes the upper 80 percent and the two labels sit below it: at a height of 480 it
  // ends at 384, with the labels at 408 and 441.6. The list starts at height 0 and grows with each
  // item.
  scroller_ = ScrollableContainer::create()->initWithWidthHeightContainer(width, height * 0.8f, list_);
  addChild(scroller_);
  statusLabel_ = Text::createWithFont(fontId_, U""_qs);
  statusLabel_->y = height * 0.85f;
  addChild(statusLabel_);
  sourceLabel_ = Text::createWithFont(fontId_, qs(source_));
  sourceLabel_->y = height * 0.92f;
  addChild(sourceLabel_);
  return this;
}

void Krel2MapPickerController::dealloc() {
  qvClear(loader_);
  View::dealloc();
}

bool Krel2MapPickerController::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  if (event != QV_BASE_BUTTON_BACK) return View::processButtonDown(event);
  // Back only closes the picker and loads nothing; the root shows the level screen once this view
  // is hidden.
  deactivate();
  return true;
}

void Krel2MapPickerController::loadNextMap() {
  if (loader_) loader_->loadNextMap();
}

void Krel2MapPickerController::reloadMap() {
  if (!loader_) return;
  // The loader lets its current name go while it loads the new one.
  QvString* name = qvRetain(QvString::createWithString(loader_->getCurrentMapName()));
  loadMapByName(name);
  name->release();
}

void Krel2MapPickerController::loadMapByName(QvString* name) {
  if (!loader_ || !name) return;
  loader_->loadMapByName(name);
  // Every load by name is remembered, reloads included, since reloadMap comes through here.
  // loadNextMap does not touch the preference.
  if (Preferences::sharedInstance) Preferences::sharedInstance->setString(name, lastLoadedMapKey(), false);
}

std::string Krel2MapPickerController::getCurrentMapName() const {
  QvString* name = loader_ ? loader_->getCurrentMapName() : nullptr;
  return name ? name->toStdString() : std::string();
}

void Krel2MapPickerController::showMapList(QvArray<QvString>* names) {
  std::string excluded = MasterGameDesign::getDocumentName();
  // The names are compared without the extension, so a design document "abc.xml" is matched as
  // "abc".
  if (excluded.size() > 4 && excluded.compare(excluded.size() - 4, 4, ".xml") == 0) excluded.resize(excluded.size() - 4);
  names_.clear();
  itemTops_.clear();
  list_->removeAllChildren();
  list_->setSize(width, 0);
  const float itemHeight = height / kItemsPerScreen;
  for (QvString* each : *names) {
    const std::string name = each->toStdString();
    // This is a prefix test: every name that begins with the design document's name is left out,
    // not just the exact one.
    if (name.rfind(excluded, 0) == 0) continue;
    auto* up = RectangleElement::create();
    up->ownColor = RGBAColor{0.3f, 0.3f, 0.3f, 1.0f};
    // Keeps the grey of the bar from tinting the label that is added to it.
    up->passColorToChildren = false;
    up->setSize(width, itemHeight);
    auto* down = RectangleElement::create();
    down->ownColor = RGBAColor{1.0f, 1.0f, 0.0f, 1.0f};
    down->setSize(width, itemHeight);
    Text* label = Text::createWithFont(fontId_, each);
    label->setAnchors(LEFT | VCENTER, LEFT | VCENTER);
    label->x = kTextInset;
    up->addChild(label);
    // The button id is the index the name will get in names_, so skipped names use up no id and
    // the push below must happen for each button made.
    Button* item = Button::createWithElements(up, down, static_cast<int32_t>(names_.size()));
    item->setAnchors(LEFT | TOP, LEFT | TOP);
    item->delegate = this;
    item->y = list_->height;
    // An item starts where the list ends so far. With a height of 480 each item is 32 high, the
    // tops are 0, 32, 64, and twelve items fill the scroller.
    itemTops_.push_back(list_->height);
    list_->addChild(item);
    list_->setSize(width, list_->height + itemHeight);
    names_.push_back(name);
  }
  setStatus("");
}

void Krel2MapPickerController::onButtonPressed(int32_t id) {
  // Ids below 2048 are list items; one beyond the current list is ignored.
  if (id >= 0 && id < kLoadChosen) {
    if (id < static_cast<int32_t>(names_.size())) setStatus(names_[static_cast<size_t>(id)]);
    return;
  }
  switch (id) {
    case kLoadChosen:
      loadMapByName(qs(status_));
      deactivate();
      break;
    case kListPickerPack:
      if (loader_) showMapList(loader_->getMapNamesOfPack(QvMapLoader::kPickerPack));
      break;
    case kListAll:
      if (loader_) showMapList(loader_->getAllMapNames());
      break;
    case kShowCurrent: {
      setStatus(getCurrentMapName());
      QvString* last = Preferences::sharedInstance ? Preferences::sharedInstance->getString(lastLoadedMapKey()) : nullptr;
      const std::string lastName = last ? last->toStdString() : std::string();
      if (lastName.empty()) break;
      // Looks for the last loaded map in the list as it stands. If it is not listed, the status
      // keeps the current map's name set above.
      for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] != lastName) continue;
        scroller_->setScroll(0, itemTops_[i]);
        setStatus(lastName);
        break;
      }
      break;
    }
    case kSwitchSource:
      if (!loader_) break;
      // Only the loader's location and the label change; the list keeps its old names until the
      // next list command.
      if (loader_->isLocal()) {
        source_ = "net";
        loader_->setLocation(QvNetMapLoader::create());
      } else {
        source_ = "local";
        loader_->setLocation(QvFileMapLoader::create());
      }
      sourceLabel_->setString(qs(source_));
      break;
    default: break;
  }
}

std::vector<std::string> Krel2MapPickerController::listedNames() const { return names_; }

void Krel2MapPickerController::setStatus(const std::string& text) {
  status_ = text;
  statusLabel_->setString(qs(text));
}
