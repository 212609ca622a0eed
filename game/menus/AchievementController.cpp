/*
 * Builds a scrolling list of achievements from the local records and the reward configuration, and
 * pays out a reward when its button is pressed. initWithParent lays out the whole screen in one
 * pass, so the atlas has to be loaded by then; offsets between atlas quads place the parts of a
 * row. rows_ links the stages: createRow fills it, a press brings the row number to collectReward,
 * and that swaps the button for the done badge and gives the reward. The queries at the end read
 * the same map and the live elements, so they show the current state.
 */
#include "game/menus/AchievementController.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>

#include "game/menus/MenuSounds.h"
#include "game/menus/MirroredPair.h"
#include "game/menus/RootScreens.h"
#include "game/menus/popups/GiftPopups.h"
#include "game/menus/popups/PopupWidgets.h"
#include "game/menus/store/StoreViewController.h"
#include "game/play/StatusIndicators.h"
#include "game/play/StoreButton.h"
#include "game/play/UIFactory.h"
#include "game/progress/Achievement.h"
#include "game/progress/AchievementBanner.h"
#include "game/progress/AchievementsConfig.h"
#include "game/progress/LocalAchievements.h"
#include "game/resources/GameStrings.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/store/InAppHelper.h"
#include "game/store/ProductIds.h"
#include "qvframework/app/InputManager.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/ScrollableContainer.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

using Config = Krel2AchievementsConfig;

// Indices into the screen's atlas. The ones called Box, Spot or Area are used here just for their
// place and size and are not drawn themselves; kIconFrame is drawn and is also the origin of a
// row's coordinates.
enum MenuQuad : int32_t {
  kBackdrop = 1, kOrnament = 2, kBar = 3, kTitlePlate = 4, kRowPlate = 5, kIconFrame = 7, kGaugeFill = 8,
  kGaugeBase = 9, kNewBadge = 10, kRewardPlate = 11, kDoneBadge = 14, kCoinsIcon = 15, kTeleportsIcon = 16,
  kBalloonsIcon = 17, kHintsIcon = 18, kBombsIcon = 19, kUnknownScreenIcon = 27, kTitleBox = 51,
  kDescriptionBox = 52, kRewardArea = 53, kRewardLabelBox = 54, kRewardAmountBox = 55, kDoneSpot = 56,
  kRewardIconSpot = 57, kPlateTitleBox = 58,
};
constexpr int32_t kTitleString = 335, kCounterString = 336, kRewardString = 337;
constexpr int32_t kBackImage = makeImageId(193, 9);
constexpr float kRowGap = 10, kCounterTop = 35, kCounterScale = 0.66f, kTitleScale = 0.75f;
constexpr float kDescriptionScale = 0.66f, kHeaderTop = 130, kBackGap = 15, kBarAlpha = 0.5f;

RGBAColor rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }
const RGBAColor kCounterColour = rgb(204, 82, 35), kTitleColour = rgb(166, 57, 6);
const RGBAColor kDescriptionColour = rgb(222, 123, 30), kPlateLabelColour = rgb(202, 218, 231);
const RGBAColor kPlateAmountColour = rgb(70, 126, 174), kButtonLabelColour = rgb(255, 255, 171);
const RGBAColor kButtonAmountColour = rgb(210, 67, 0);

constexpr int32_t quad(int32_t index) { return makeImageId(AchievementController::kAtlas, index); }

// The screen's icon of each achievement, by its banner icon.
int32_t screenIconOf(const Achievement* achievement) {
  // Banner icon to atlas quad, built on the first call. Icon 14 gives quad 40; an icon absent from
  // the table gets 27, the same picture that icons 19, 30 and 31 have.
  static const std::unordered_map<int32_t, int32_t> kScreenIcons = {
      {19, 27}, {14, 40}, {16, 31}, {17, 35}, {21, 46}, {23, 29}, {30, 27}, {20, 28}, {13, 41}, {15, 32}, {18, 36},
      {22, 47}, {24, 30}, {31, 27}, {0, 38},  {1, 49},  {6, 26},  {7, 34},  {8, 24},  {9, 21},  {5, 42},  {2, 44},
      {4, 22},  {3, 33},  {11, 25}, {10, 23}, {12, 43}, {29, 37}, {26, 39}, {28, 48}, {27, 45}};
  const auto found = kScreenIcons.find(achievement->icon());
  return quad(found == kScreenIcons.end() ? kUnknownScreenIcon : found->second);
}

// The picture of an entry's reward and whether an amount goes with it.
int32_t rewardIconOf(const Config::Entry& entry, bool* withAmount) {
  *withAmount = entry.rewardKind != Config::kProduct;
  // The default branch serves products, whose picture comes from the store by product id and
  // stands without an amount. kNone would land there too, so callers check hasReward before they
  // ask for a reward's look.
  switch (entry.rewardKind) {
    case Config::kCoins: return quad(kCoinsIcon);
    case Config::kBalloons: return quad(kBalloonsIcon);
    case Config::kTeleports: return quad(kTeleportsIcon);
    case Config::kBombs: return quad(kBombsIcon);
    case Config::kHints: return quad(kHintsIcon);
    default:
      return InAppHelper::instance()->getCustomizationIcon(makeProductId(QvString::createWithStdString(entry.rewardProduct)));
  }
}

bool hasReward(const Config::Entry* entry) { return entry && entry->rewardKind != Config::kNone; }

// Where quad b lies in a row, whose origin is the icon plate's corner.
Vector inRow(int32_t b) { return getRelativeQuadOffset(quad(kIconFrame), quad(b)); }

template <typename T>
T* centredAt(T* element, float x, float y) {
  element->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
  element->setPosition(x, y);
  return element;
}

// An element centred on the middle of quad b of a row.
template <typename T>
T* centredOnQuad(T* element, int32_t b) {
  const Vector at = inRow(b), size = getQuadSize(quad(b));
  return centredAt(element, at.x + size.x / 2, at.y + size.y / 2);
}

Image* rowImage(BaseElement* row, int32_t b) {
  Image* image = Image::createWithResIDQuad(quad(b));
  image->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  const Vector at = inRow(b);
  image->setPosition(at.x, at.y);
  row->addChild(image);
  return image;
}

void addDescription(BaseElement* row, QvString* description) {
  const Vector at = inRow(kDescriptionBox), box = getQuadSize(quad(kDescriptionBox));
  // The text is wrapped at the box width divided by the scale, so that the shrunken lines fill the
  // box: a box 330 wide wraps at 500, and 500 x 0.66 is 330 again.
  Text* text = Text::createWithFontAlignWidth(FONT_SMALL, description, Text::kLeft, box.x / kDescriptionScale);
  float scale = kDescriptionScale;
  // Text that wraps into too many lines is shrunk further without wrapping again, to 95% of the
  // box. For text 500 by 200 in a box 330 by 99, 0.66 would give a height of 132, so the scale
  // becomes the least of 0.66, 0.627 and 0.47.
  if (text->width * scale > box.x || text->height * scale > box.y) {
    scale = std::min({kDescriptionScale, box.x * 0.95f / text->width, box.y * 0.95f / text->height});
  }
  text->setScale(scale);
  text->color = kDescriptionColour;
  // Scaled about its centre: its visual corner meets the box's.
  row->addChild(centredAt(text, at.x + text->width * scale / 2, at.y + text->height * scale / 2));
}

// The reward's label, icon and amount in three boxes of a holder.
struct RewardLook {
  RGBAColor label, amount;
};

void fillReward(BaseElement* holder, const Config::Entry& entry, const Vector boxes[3], const Vector sizes[3],
                const RewardLook& look) {
  placeTextInBox(holder, FONT_SMALL, gameString(kRewardString), look.label, boxes[0].x, boxes[0].y, sizes[0].x, sizes[0].y);
  bool withAmount = false;
  const int32_t icon = rewardIconOf(entry, &withAmount);
  if (icon > 0) {
    Image* image = Image::createWithResIDQuad(icon);
    // Shrinks a picture to its box but never enlarges it: 120 by 60 in a box 60 by 60 gets 0.5, 30
    // by 30 stays at 1. The inner max keeps a size of 0 from becoming a divisor.
    const float fit = std::min({1.0f, sizes[1].x / std::max(image->width, 1.0f), sizes[1].y / std::max(image->height, 1.0f)});
    image->setScale(fit);
    holder->addChild(centredAt(image, boxes[1].x + sizes[1].x / 2, boxes[1].y + sizes[1].y / 2));
  }
  if (withAmount) {
    placeTextInBox(holder, FONT_SMALL, QvString::createWithStdString(std::to_string(entry.rewardAmount)), look.amount,
                   boxes[2].x, boxes[2].y, sizes[2].x, sizes[2].y);
  }
}

// A reward still to be earned: the plate with the reward on it.
BaseElement* rewardPlate(const Config::Entry& entry) {
  Image* plate = Image::createWithResIDQuad(quad(kRewardPlate));
  const int32_t parts[3] = {kRewardLabelBox, kRewardIconSpot, kRewardAmountBox};
  Vector boxes[3], sizes[3];
  for (int32_t i = 0; i < 3; ++i) {
    boxes[i] = getRelativeQuadOffset(quad(kRewardPlate), quad(parts[i]));
    sizes[i] = getQuadSize(quad(parts[i]));
  }
  fillReward(plate, entry, boxes, sizes, {kPlateLabelColour, kPlateAmountColour});
  return plate;
}

// The reward ready to collect: the reward layout's plate, filled through its markers; the plain
// plate when the layout is missing, so that the reward can still be collected.
BaseElement* rewardButtonLook(const Config::Entry& entry) {
  BaseElement* layout = createElementFromResource(AchievementController::kRewardLayout, 1);
  if (!layout) return rewardPlate(entry);
  const char* markers[3] = {"_marker_reward_text", "_marker_reward_icon", "_marker_reward_number"};
  // Marker positions count from the layout's centre, while fillReward wants top left corners: in a
  // layout 200 wide, a marker at x -30 and 40 wide starts at 100 - 30 - 20 = 50.
  const Vector origin = {layout->width / 2, layout->height / 2};
  Vector boxes[3], sizes[3];
  for (int32_t i = 0; i < 3; ++i) {
    BaseElement* marker = layout->getChildWithName(QvString::createWithStdString(markers[i]));
    sizes[i] = marker ? marker->getSize() : Vector{};
    // The markers are centred boxes posed by the layout's first key frames.
    boxes[i] = marker ? Vector{origin.x + marker->x - sizes[i].x / 2, origin.y + marker->y - sizes[i].y / 2} : origin;
  }
  fillReward(layout, entry, boxes, sizes, {kButtonLabelColour, kButtonAmountColour});
  // Started after the boxes are computed, since these rely on the pose of the first key frames.
  layout->playTimeline(0);
  return layout;
}

// The queries rowShowsDoneBadge and rowShowsNewBadge find a badge by these names among a row's
// children, so the names set on the badges have to match.
constexpr const char* kDoneName = "done";
constexpr const char* kNewName = "new";

BaseElement* doneBadge() {
  Image* badge = centredOnQuad(Image::createWithResIDQuad(quad(kDoneBadge)), kDoneSpot);
  badge->setName(QvString::createWithStdString(kDoneName));
  return badge;
}

}  // namespace

AchievementController* AchievementController::create() { return new AchievementController(); }

void AchievementController::requestResources() {
  ResourceMgr* resources = Krel2ResourceMgr::running();
  if (!resources) return;
  // The atlas before the reward layout, which takes its images' textures when it is read; the map's
  // common atlas for the status bar of the store the shop button opens.
  for (int32_t id : {kAtlas, kRewardLayout, kLeaderboardAtlas, kMusic, PopupWidgets::kMapCommon}) {
    if (!resources->hasResource(id)) resources->queueResource(id);
  }
}

View* AchievementController::initWithParent(View* parent) {
  Krel2View::initWithParent(parent);
  const Vector& design = ScreenSizeMgr::instance().designSize;
  root_ = BaseElement::create();
  root_->setSize(design.x, design.y);
  root_->setAnchors(LEFT | TOP, LEFT | TOP);
  addChild(root_);
  buildScreen();
  // Comes after buildScreen, which reads the unreviewed set to place the new badges; marking first
  // would leave it nothing to find.
  Krel2LocalAchievements::instance()->markAllReviewed();
  return this;
}

void AchievementController::dealloc() {
  // Only the screen's own resources: the leaderboard atlas and the menu music serve other screens too.
  if (ResourceMgr* resources = Krel2ResourceMgr::running()) {
    resources->unloadResource(kRewardLayout);
    resources->unloadResource(kAtlas);
  }
  Krel2View::dealloc();
}

void AchievementController::buildScreen() {
  const Vector& design = ScreenSizeMgr::instance().designSize;
  Image* backdrop = Image::createWithResIDQuad(quad(kBackdrop));
  backdrop->setAnchors(CENTER, CENTER);
  // The larger ratio makes the picture cover the screen, cropping the excess instead of leaving
  // bands: 500 by 400 on 1000 by 600 gives ratios 2 and 1.5, so 2 is used.
  backdrop->setScale(std::max(design.x / std::max(backdrop->width, 1.0f), design.y / std::max(backdrop->height, 1.0f)));
  root_->addChild(backdrop);

  list_ = VBox::create()->initWithOffsetAlignWidth(kRowGap, HCENTER, design.x);
  Krel2LocalAchievements* local = Krel2LocalAchievements::instance();
  Text* counter = Text::createWithFont(
      FONT_SMALL, QvString::format(gameString(kCounterString), local->getCompletedCount(), local->getAvailableCount()));
  counter->setScale(kCounterScale);
  counter->color = kCounterColour;
  counter_ = BaseElement::create();
  counter_->setSize(design.x, kCounterTop + counter->height * kCounterScale);
  counter->setAnchors(HCENTER | BOTTOM, HCENTER | BOTTOM);
  // A text 50 high scaled by 0.66 is drawn 33 high in the middle of its frame, 8.5 short of the
  // bottom; 50 x 0.34 / 2 = 8.5 moves it down onto the holder's edge.
  counter->y = counter->height * (1 - kCounterScale) / 2;  // scaled about its centre
  counter_->addChild(counter);
  list_->addChild(counter_);

  const std::set<Achievement*> unreviewed = local->collectUnreviewed();
  const std::set<Achievement*> unrewarded = local->collectUnrewarded();
  std::vector<Achievement*> visible;
  local->collectVisible([&visible](Achievement* achievement) { visible.push_back(achievement); });
  float firstNew = -1, firstClaimable = -1;
  int32_t number = 1;
  // Goes backwards, so the achievement collected last gets number 1 and the top row. The number is
  // also the id of its reward button and, less one, its key in rows_.
  for (auto it = visible.rbegin(); it != visible.rend(); ++it, ++number) {
    Achievement* achievement = *it;
    const bool isNew = unreviewed.count(achievement) > 0, isUnrewarded = unrewarded.count(achievement) > 0;
    BaseElement* row = createRow(number, achievement, isNew, isUnrewarded);
    list_->addChild(row);
    // Mirrors the test by which createRow makes a reward button; the two have to stay alike, or
    // the list would scroll to a row with nothing to press.
    const bool claimable = isUnrewarded && local->isIdCompleted(achievement->platformId()) &&
                           hasReward(Config::instance().findEntry(achievement->shortId()));
    // Read after addChild, as the list gives the row its place. The value -1 means none found yet,
    // so the topmost match wins.
    if (isNew && firstNew < 0) firstNew = row->y;
    if (claimable && firstClaimable < 0) firstClaimable = row->y;
  }

  const float ornamentHeight = getQuadSize(quad(kOrnament)).y;
  AnimatedButtonEx* back = UIFactory::createAnimatedButton72WithImageAtBottomLeft(kBackButtonId, this, kBackImage, true);
  // What remains between the header and the back button. A whole ornament height is taken off
  // because half of the header's lies below kHeaderTop and half of the footer's above its own
  // line. With a screen 960 high, a button of 80 and an ornament of 20: 960 - 130 - 95 - 20 = 715.
  const float visibleHeight = design.y - kHeaderTop - (back->height + kBackGap) - ornamentHeight;
  scroll_ = ScrollableContainer::create()->initWithWidthHeightContainer(design.x, visibleHeight, list_);
  scroll_->setAnchors(LEFT | TOP, LEFT | TOP);
  scroll_->setPosition(0, kHeaderTop + ornamentHeight / 2);
  // A row the first screenful shows already leaves the list at its top, the counter in view.
  const float target = firstClaimable >= 0 ? firstClaimable : firstNew;
  // A reward to collect takes precedence over a new row. With 700 visible, a row at 600 and 120
  // high ends at 720 and is cut off, so the list opens at 600 - 30 = 570, or at maxScroll if that
  // is less.
  const bool belowTheFold = target >= 0 && target + getQuadSize(quad(kIconFrame)).y > visibleHeight;
  // Kept at 0 or more for a list shorter than its window, as std::clamp needs a lower bound no
  // greater than the upper.
  const float maxScroll = std::max(0.0f, list_->height - visibleHeight);
  scroll_->setScroll(0, belowTheFold ? std::clamp(target - kScrollMargin, 0.0f, maxScroll) : 0);
  root_->addChild(scroll_);

  // Needs scroll_ to exist, since the footer is placed from its lower edge. The back button was
  // made earlier because its height enters visibleHeight, but it joins the tree after the
  // decorations.
  addDecorations(ornamentHeight);
  root_->addChild(back);
  root_->addChild(UIFactory::createStoreButton(kStoreButtonId, this));
}

void AchievementController::addDecorations(float ornamentHeight) {
  const Vector& design = ScreenSizeMgr::instance().designSize;
  for (int8_t edge : {TOP, BOTTOM}) {
    Image* bar = Image::createWithResIDQuad(quad(kBar));
    bar->setAnchors(HCENTER | edge, HCENTER | edge);
    bar->scaleToSize(design.x, bar->height, false);
    bar->color.a = kBarAlpha;
    root_->addChild(bar);
  }
  BaseElement* header = createMirroredPair(quad(kOrnament), design.x / 2);
  header->setAnchors(HCENTER | VCENTER, HCENTER | TOP);
  header->y = kHeaderTop;
  root_->addChild(header);

  BaseElement* plate = createMirroredPair(quad(kTitlePlate), -1);
  plate->setAnchors(CENTER, CENTER);
  header->addChild(plate);
  const Vector titleAt = getRelativeQuadOffset(quad(kTitlePlate), quad(kPlateTitleBox));
  const Vector titleBox = getQuadSize(quad(kPlateTitleBox));
  Text* title = Text::createWithFont(FONT_SMALL, gameString(kTitleString));
  // Fits both ways and goes no higher than 0.75: a title 400 by 40 in a box 200 by 36 gets the
  // least of 0.75, 0.5 and 0.9.
  const float scale = std::min({kTitleScale, titleBox.x / std::max(title->width, 1.0f), titleBox.y / std::max(title->height, 1.0f)});
  title->setScale(scale);
  title->color = kTitleColour;
  // Centred across the plate's width, on the title box's line.
  plate->addChild(centredAt(title, plate->width / 2, titleAt.y + titleBox.y / 2));

  BaseElement* footer = createMirroredPair(quad(kOrnament), design.x / 2);
  footer->setAnchors(HCENTER | VCENTER, HCENTER | TOP);
  // The footer is anchored by its centre, so half an ornament is added for its top edge to meet
  // the list's end.
  footer->y = scroll_->y + scroll_->height + ornamentHeight / 2;
  root_->addChild(footer);
}

BaseElement* AchievementController::createRow(int32_t number, Achievement* achievement, bool unreviewed,
                                              bool unrewarded) {
  BaseElement* row = BaseElement::create();
  const Vector frame = getQuadSize(quad(kIconFrame));
  row->setSize(getQuadSize(quad(kRowPlate)).x + inRow(kRowPlate).x, frame.y);
  rowImage(row, kRowPlate);
  rowImage(row, kIconFrame);
  row->addChild(centredOnQuad(Image::createWithResIDQuad(screenIconOf(achievement)), kIconFrame));
  const double percent = Achievement::loadPercent(achievement->platformId());
  auto* gauge = EnergyIndicator::Indicator::create()->initWith(0, quad(kGaugeBase), quad(kGaugeFill));
  gauge->setPercent(static_cast<float>(percent));
  row->addChild(centredOnQuad(gauge, kIconFrame));
  // An achievement already at 100 percent gets no new badge even if unreviewed; its reward button
  // or done badge marks it instead.
  if (percent < 100 && unreviewed) rowImage(row, kNewBadge)->setName(QvString::createWithStdString(kNewName));

  const Vector titleAt = inRow(kTitleBox), titleBox = getQuadSize(quad(kTitleBox));
  placeTextInBox(row, FONT_SMALL, achievement->getTitle(), kTitleColour, titleAt.x, titleAt.y, titleBox.x, titleBox.y);
  addDescription(row, achievement->getDescription());

  Krel2LocalAchievements* local = Krel2LocalAchievements::instance();
  const Config::Entry* entry = Config::instance().findEntry(achievement->shortId());
  Row stored{achievement, nullptr, row};
  if (!local->isIdCompleted(achievement->platformId())) {
    if (hasReward(entry)) row->addChild(centredOnQuad(rewardPlate(*entry), kRewardArea));
  } else if (!unrewarded || !hasReward(entry)) {
    // A completed achievement with no configured reward counts as done, since a button would have
    // nothing to give.
    row->addChild(doneBadge());
  } else {
    BaseElement* look = rewardButtonLook(*entry);
    look->setAnchors(LEFT | TOP, LEFT | TOP);
    BaseElement* pressed = look->copy(true, true, false);
    pressed->setScale(0.9f);
    // The row number serves as button id. It starts at 1 because 0 is the back button, and
    // onButtonPressed takes 1 to 99 as rows.
    Button* button = Button::createWithElements(look, pressed, number);
    button->delegate = this;
    button->setSize(look->width, look->height);
    stored.reward = centredOnQuad(button, kRewardArea);
    row->addChild(button);
  }
  rows_[number - 1] = stored;
  return row;
}

void AchievementController::draw() {
  glClear(GL_STENCIL_BUFFER_BIT);
  Krel2View::draw();
}

bool AchievementController::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  // While the store is open the back key goes to the base class, so that it does not leave the
  // whole screen.
  if (event != QV_BASE_BUTTON_BACK || getActiveChildView()) return Krel2View::processButtonDown(event);
  Krel2View::showScreen(kMapScreen, nullptr);
  return true;
}

void AchievementController::onActivated() {
  MenuSounds::play(kMusic);
  Krel2View::onActivated();
}

void AchievementController::onButtonPressed(int32_t id) {
  if (id == kBackButtonId) {
    Krel2View::showScreen(kMapScreen, nullptr);
  } else if (id >= 1 && id <= 99) {
    collectReward(id);
  } else if (id == kStoreButtonId && !getActiveChildView()) {
    // A shop button that only dropped its badge left the player at a dead end.
    StoreViewController::showIn(this, kStoreView, "achievements_button_shop", StoreHelper::kCategoryMain, 0);
  }
}

void AchievementController::onChildViewHidden(int32_t index) {
  Krel2View::onChildViewHidden(index);
  // The base class handles the hiding first; then the store is dropped from its slot, so the next
  // press of the shop button starts from an empty one.
  if (index == kStoreView) removeChildViewAt(index);
}

void AchievementController::collectReward(int32_t number) {
  // Uses find, not operator[], which would add an empty row for an unknown number and raise
  // rowCount.
  const auto found = rows_.find(number - 1);
  if (found == rows_.end() || !found->second.reward) return;
  Row& row = found->second;
  const Config::Entry* entry = Config::instance().findEntry(row.achievement->shortId());
  if (!entry) return;
  // Forgotten at once: a second tap before the button leaves finds nothing to collect.
  row.reward->markForRemoval();
  row.reward = nullptr;
  row.element->addChild(doneBadge());
  const int32_t kind = entry->rewardKind == Config::kProduct ? 0 : entry->rewardKind;
  CommonGiftPopup::create()->initWithReward(kind, entry->rewardAmount, "")->showInCurrentView();
  Krel2LocalAchievements::instance()->giveReward(row.achievement);
}

Achievement* AchievementController::rowAchievement(int32_t row) const {
  const auto found = rows_.find(row - 1);
  return found == rows_.end() ? nullptr : found->second.achievement;
}

Button* AchievementController::rewardButton(int32_t row) const {
  const auto found = rows_.find(row - 1);
  return found == rows_.end() ? nullptr : found->second.reward;
}

bool AchievementController::rowShowsDoneBadge(int32_t row) const {
  const auto found = rows_.find(row - 1);
  if (found == rows_.end()) return false;
  return found->second.element->getChildWithName(QvString::createWithStdString(kDoneName)) != nullptr;
}

bool AchievementController::rowShowsNewBadge(int32_t row) const {
  const auto found = rows_.find(row - 1);
  return found != rows_.end() && found->second.element->getChildWithName(QvString::createWithStdString(kNewName));
}

float AchievementController::listScroll() const { return scroll_ ? scroll_->getScroll().y : 0; }

float AchievementController::rowTop(int32_t row) const {
  const auto found = rows_.find(row - 1);
  return found == rows_.end() ? -1 : found->second.element->y;
}

std::string AchievementController::counterText() const {
  // The text is the holder's first child, added in buildScreen; before that, or if the child is no
  // Text, the result is an empty string.
  const auto* text = counter_ ? dynamic_cast<const Text*>(counter_->getChild(0)) : nullptr;
  return text && text->string ? text->string->toStdString() : "";
}
