/*
 * Builds the framed, scrolling lists of running and finished Blitz matches. A list copies its
 * matches from the data provider, and initWithTitle then sizes it and calls the virtual build,
 * which asks getItemsCount for the number of rows and createItem for each one. A row carries its
 * index as its button id, so a press comes back as that index, is looked up among the same matches
 * and reaches the list's delegate as a match. The matches must be in place before initWithTitle
 * runs, and must keep their order while rows built from them exist.
 */
#include "game/menus/blitz/BlitzLists.h"

#include "game/prefs/PreferenceKeys.h"
#include "game/resources/GameStrings.h"
#include "game/social/BlitzHelper.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/ui/ScrollableContainer.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

constexpr int32_t kCommon = 124;
constexpr int32_t kBackgroundQuad = 6, kBorderQuad = 7;
constexpr int32_t kBlitzElements = 8;
constexpr int32_t kTitlePlate = 11;  // the child "btn_shadow" and its timeline
constexpr int32_t kIdleTimeline = 10;
constexpr int32_t kFont = 110;
const RGBAColor kTitleColour{34 / 255.f, 86 / 255.f, 129 / 255.f, 1};

// The top or bottom border: a piece stretched over the right half of the screen and its mirror.
BaseElement* border(int8_t anchor) {
  BaseElement* edge = BaseElement::create();
  edge->setAnchors(anchor, anchor);
  const float half = ScreenSizeMgr::instance().designSize.x / 2;
  for (const float side : {1.0f, -1.0f}) {
    Image* piece = Image::createWithResIDQuad(makeImageId(kCommon, kBorderQuad));
    // A piece without width is left out, as it would be a divisor of zero in the next step.
    if (piece->width <= 0) continue;
    const float f = piece->width < half ? half / piece->width : piece->width / half;
    piece->setScale(side * f, 1);
    piece->setAnchors(side > 0 ? BaseElement::RIGHT | BaseElement::VCENTER : BaseElement::LEFT | BaseElement::VCENTER,
                      BaseElement::CENTER);
    // Makes up for half of the growth in width, so that the two halves meet in the middle: a piece
    // 200 wide with f = 2 moves by 100.
    piece->x = side * (1 - f) * piece->width / 2;
    edge->addChild(piece);
  }
  return edge;
}

BaseElement* titlePlate(QvString* text) {
  FlashAnimation* plate = createElementKeepingChildren(kBlitzElements, {kTitlePlate});
  // A plain element stands in above when the part cannot be created, so build can add the result
  // without a check.
  if (!plate) return BaseElement::create();
  // Centred on the top border, clear of the first row.
  plate->setAnchors(BaseElement::CENTER, BaseElement::TOP | BaseElement::HCENTER);
  if (BaseElement* place = plate->getChildWithName(U"_title_text_marker"_qs)) {
    Text* label = Text::createWithFontAlignWidth(kFont, text, Text::kCenter, place->width);
    label->color = kTitleColour;
    label->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    label->fitToSize(place->width, place->height);
    // Keeps the label out of the timeline commands the plate passes down, such as the playTimeline
    // below.
    label->ignoreParentTimelineCommands = true;
    place->addChild(label);
  }
  plate->playTimeline(kTitlePlate);
  return plate;
}

}  // namespace

BlitzItemsList* BlitzItemsList::initWithTitle(QvString* listTitle) {
  BaseElement::init();
  // Size and title are set before build, which reads both. The call is virtual, so a subclass's
  // own build runs from here.
  setSize(ScreenSizeMgr::instance().designSize.x, 400);
  // The list keeps its own copy, released in dealloc; a null title is replaced so that the title
  // plate gets a string.
  title = QvString::newCopy(listTitle ? listTitle : QvString::createWithStdString(""));
  build();
  return this;
}

void BlitzItemsList::dealloc() {
  qvClear(title);
  BaseElement::dealloc();
}

// The background is stretched from its own height: a picture 200 high in a list of 600 gets scaleY
// 3. The new height is kept in the list, so a later rebuild uses it as well.
void BlitzItemsList::setHeight(float h) {
  height = h;
  if (background && background->height > 0) background->scaleY = h / background->height;
  if (scroll) scroll->height = h;
}

void BlitzItemsList::build() {
  background = Image::createWithResIDQuad(makeImageId(kCommon, kBackgroundQuad));
  background->setAnchors(CENTER, CENTER);
  if (background->width > 0 && background->height > 0) background->setScale(width / background->width, height / background->height);
  addChild(background);

  itemsBox = VBox::create()->initWithOffsetAlignWidth(10, HCENTER, width);
  // An empty first child 40 high keeps the first row clear of the header.
  BaseElement* gap = BaseElement::create();
  gap->setSize(1, 40);
  itemsBox->addChild(gap);
  for (int32_t i = 0; i < getItemsCount(); ++i) {
    // An item that comes back null leaves no row, but the index moves on, so the other rows still
    // match their places in the data.
    if (BaseElement* item = createItem(i)) itemsBox->addChild(item);
  }
  scroll = ScrollableContainer::create()->initWithWidthHeightContainer(width, height, itemsBox);
  scroll->setAnchors(CENTER, CENTER);
  addChild(scroll);

  // Header and footer are added after the scroll container, so they lie over the rows that scroll
  // past them.
  header = border(TOP | HCENTER);
  header->addChild(titlePlate(title));
  addChild(header);
  footer = border(BOTTOM | HCENTER);
  addChild(footer);
}

// The old children go first, or the new ones would be stacked on top of them. Title, size and the
// subclass's delegate are fields, so they outlast the rebuild.
void BlitzItemsList::rebuild() {
  removeAllChildren();
  build();
}

// ---- The running matches ----------------------------------------------------------------

ActiveGamesList* ActiveGamesList::create() { return qvAutorelease(new ActiveGamesList()); }

// The matches are copied first because initWithTitle builds the rows from them straight away.
ActiveGamesList* ActiveGamesList::init() {
  games_ = BlitzDataProvider::instance()->getActiveGames();
  initWithTitle(gameString(256));
  return this;
}

void ActiveGamesList::build() {
  // createItem adds to these while the base class builds, so they start from nothing; otherwise a
  // second build would count matches twice and keep pointers to removed rows.
  myTurnCount_ = waitingCount_ = 0;
  rows_.clear();
  idleElements_.clear();
  BlitzItemsList::build();
  if (QvNative::getReachabilityStatus() == 0 && BlitzHelper::isTutorialShown()) {
    // The rows have been built by now and are thrown away again. The pointers to them are not
    // retained and must go with them, so getItemForGame then finds nothing, while the two counts
    // keep their values.
    itemsBox->removeAllChildren();
    rows_.clear();
    idleElements_.clear();
    BaseElement* message = BlitzHelper::createFramedText(gameString(105), 1.5f, 1.2f);
    message->setAnchors(CENTER, CENTER);
    message->setName(U"offline"_qs);
    addChild(message);
  }
}

BaseElement* ActiveGamesList::createItem(int32_t index) {
  const Blitz::Game& game = games_[static_cast<std::size_t>(index)];
  BaseElement* idle = nullptr;
  AnimatedButtonEx* row = BlitzHelper::createActiveGameEntry(game, &idle);
  // The index comes back through onButtonPressed and selects the match there.
  row->buttonID = index;
  row->delegate = this;
  if (BlitzHelper::isMyTurn(game)) ++myTurnCount_;
  if (BlitzHelper::isWaitingForOpponent(game)) ++waitingCount_;
  // The wrapper takes over the row's anchors, position and size, and the row sits centred inside
  // it, so the box places the wrapper and leaves the row's own position alone.
  BaseElement* wrapper = BaseElement::create();
  wrapper->setAnchors(row->anchor, row->parentAnchor);
  wrapper->setPosition(row->x, row->y);
  wrapper->setSize(row->width, row->height);
  row->setAnchors(CENTER, CENTER);
  row->setPosition(0, 0);
  wrapper->addChild(row);
  rows_[index] = row;
  if (idle) idleElements_.push_back(idle);
  return wrapper;
}

// Goes through the rows built, not the matches, so a match without a row gives null.
AnimatedButtonEx* ActiveGamesList::getItemForGame(int64_t gameId) const {
  for (const auto& [index, row] : rows_) {
    if (games_[static_cast<std::size_t>(index)].id == gameId) return row;
  }
  return nullptr;
}

void ActiveGamesList::onButtonPressed(int32_t index) {
  if (index < 0 || index >= getItemsCount() || !delegate_) return;
  delegate_->onGameSelected(games_[static_cast<std::size_t>(index)]);
}

void ActiveGamesList::startIdleAnimations() {
  for (BaseElement* idle : idleElements_) {
    idle->playTimeline(kIdleTimeline);
    // Moves the animation on by a random time in steps of a thousandth: a draw of 1500 advances it
    // by 1.5.
    idle->update(static_cast<float>(QvF::Random::uniform(2001)) / 1000.0f);
  }
}

void ActiveGamesList::stopIdleAnimations() {
  for (BaseElement* idle : idleElements_) {
    idle->playTimeline(kIdleTimeline);
    idle->stopTimelineAt(kIdleTimeline);
  }
}

// ---- The finished matches ---------------------------------------------------------------

HistoryGamesList* HistoryGamesList::create() { return qvAutorelease(new HistoryGamesList()); }

HistoryGamesList* HistoryGamesList::init() {
  BlitzDataProvider* provider = BlitzDataProvider::instance();
  // Registered for changes of the archive; dealloc must undo this, or the provider would keep
  // calling a list that is gone.
  provider->addDelegate(this);
  games_ = provider->getArchivedGames();
  tutorialShown_ = BlitzHelper::isTutorialShown();
  if (tutorialShown_) {
    // The tutorial match is put together here, with its scores read from the preferences, or 0
    // when there are none.
    tutorialGame_ = Blitz::Game::createTutorialGame();
    Preferences* prefs = Preferences::sharedInstance;
    tutorialGame_.me.blitzScore = prefs ? prefs->getInt(PREFS_BLITZ_TUTORIAL_MY_SCORE) : 0;
    tutorialGame_.opponent.blitzScore = prefs ? prefs->getInt(PREFS_BLITZ_TUTORIAL_OPP_SCORE) : 0;
  }
  initWithTitle(gameString(257));
  return this;
}

void HistoryGamesList::dealloc() {
  BlitzDataProvider::instance()->removeDelegate(this);
  BlitzItemsList::dealloc();
}

// 12 matches and the tutorial give 13 rows; 40 matches and the tutorial give 41, cut to 30.
int32_t HistoryGamesList::getItemsCount() const {
  const int32_t count = static_cast<int32_t>(games_.size()) + (tutorialShown_ ? 1 : 0);
  return count < kMaxRows ? count : kMaxRows;
}

// The last row belongs to the tutorial even when the list is cut. With 40 matches, rows 0 to 28
// show matches 0 to 28 and row 29 the tutorial; with 12, the tutorial is row 12.
const Blitz::Game& HistoryGamesList::gameAt(int32_t index) const {
  if (tutorialShown_ && index == getItemsCount() - 1) return tutorialGame_;
  return games_[static_cast<std::size_t>(index)];
}

BaseElement* HistoryGamesList::createItem(int32_t index) {
  return BlitzHelper::createHistoryEntry(gameAt(index), index, this);
}

void HistoryGamesList::onButtonPressed(int32_t index) {
  if (index < 0 || index >= getItemsCount() || !delegate_) return;
  delegate_->onCompletedGameRestartPressed(gameAt(index));
}

void HistoryGamesList::onArchivedGamesChanged(BlitzDataProvider*, const std::vector<Blitz::Game>& archived) {
  // References that gameAt handed out into the old matches end with this assignment, so nobody may
  // hold on to one.
  games_ = archived;
  rebuild();
}
