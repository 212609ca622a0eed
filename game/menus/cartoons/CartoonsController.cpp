/*
 * Lays out the cartoons screen and keeps its episode strip, title and web video in step. Cells are
 * built once with process-wide ids, and two maps translate between those ids and episode numbers.
 * A tap on a cell, the delayed first choice in update and resumeVideo all go through
 * onEpisodePressed, which closes the old video, opens the new one and sets the title. The video
 * proxy reports back through its delegate, which is this screen from activation to deactivation
 * except between pauseVideo and resumeVideo. Those reports drive the watched flags and the started
 * flag that leaving hands on.
 */
#include "game/menus/cartoons/CartoonsController.h"

#include "game/ads/AnalyticsSupervisor.h"
#include "game/media/EpisodeList.h"
#include "game/menus/RootScreens.h"
#include "game/menus/cartoons/CartoonReturn.h"
#include "game/menus/cartoons/EpisodeElement.h"
#include "game/play/UIFactory.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/GameStrings.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/app/InputManager.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButton.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/HBox.h"
#include "qvframework/ui/ScrollableContainer.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kBigFont = 106;
constexpr int32_t kBackImage = makeImageId(193, 9);
constexpr int32_t kTapSounds[] = {356, 357};
// The lists the screen loads and unloads, -1 terminated.
constexpr int32_t kPlayerList[] = {CartoonsController::kPlayerResource, -1};
constexpr int32_t kBackgroundList[] = {CartoonsController::kBackgroundResource, -1};

int32_t nextCellId = CartoonsController::kFirstCellId;

constexpr int32_t quad(int32_t index) { return makeImageId(CartoonsController::kPlayerResource, index); }

// Tile indices in the player resource. kPicture, kNumberPlace, kShareText, kVideo and kTitle serve
// this code just as places: their offset, centre or size is read, and no image is made from them
// here.
enum PlayerQuad {
  kPanel = 0, kCellSelected = 1, kCellNormal = 2, kPicture = 3, kNumberBadge = 4, kNumberPlace = 5,
  kNewBadge = 6, kPanelRim = 7, kShareBoard = 8, kVideoFrame = 9, kShareText = 10, kVideo = 11, kTitle = 12
};

constexpr int32_t kShareString = 47, kShareMessageString = 48;

// Children are placed from their parent's top-left corner.
template <typename Element>
Element* inParent(Element* element) {
  element->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  return element;
}

// Tiles share one layout, so the difference of two offsets is the place inside the parent: a tile
// at x 130 relative to one at x 100 gets x 30, and a tile relative to itself gets 0, 0.
Image* imageAt(int32_t index, int32_t relativeTo) {
  Image* image = inParent(Image::createWithResIDQuad(quad(index)));
  const Vector at = getQuadOffset(quad(index)) - getQuadOffset(quad(relativeTo));
  image->x = at.x;
  image->y = at.y;
  return image;
}

// A mirrored copy for the right half, anchored at its own right edge.
Image* mirroredAt(int32_t index, float panelWidth, float y) {
  Image* image = Image::createWithResIDQuad(quad(index));
  // The right edge sits at panelWidth and the flip keeps the tile's own box: a 450-wide half on a
  // 900-wide panel covers 450 to 900.
  image->setAnchors(BaseElement::RIGHT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  image->x = panelWidth;
  image->y = y;
  image->scaleX = -1;
  return image;
}

Timeline* scaleTimeline(float from, float to, float seconds) {
  Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
  timeline->addKeyFrame(0, keyFrameType(TRACK_SCALE), from, from);
  timeline->addKeyFrame(seconds, keyFrameType(TRACK_SCALE), to, to);
  return timeline;
}

QvString* key(const char* text) { return QvString::createWithUtf8(text, -1); }

// Falls back to English while no current language is set.
std::string language() { return Krel2ResourceMgr::currentLanguage() ? Krel2ResourceMgr::currentLanguage()->toStdString() : "en"; }

void playTapSound() {
  // Picks one of the two tap sounds at random; without an installed sound service the tap is
  // silent.
  if (QvF::SoundService* sounds = QvF::installedSoundService()) sounds->playSound(kTapSounds[QvF::Random::uniform(2)], 0, 1.0f);
}

}  // namespace

// The object is not autoreleased here, so its reference passes to the caller.
CartoonsController* CartoonsController::create() { return new CartoonsController(); }

void CartoonsController::setNextCellId(int32_t id) { nextCellId = id; }

void CartoonsController::queueResources() {
  ResourceMgr* resources = Krel2ResourceMgr::running();
  if (!resources) return;
  for (const int32_t* list : {kPlayerList, kBackgroundList}) {
    // Testing the first id is enough because each list holds a single resource before its -1.
    if (!resources->hasResource(list[0])) resources->queueResources(list);
  }
}

View* CartoonsController::initWithParent(View* parent) {
  Krel2View::initWithParent(parent);
  QvNumber* video = screenParams ? dynamic_cast<QvNumber*>(screenParams->objectForKey(key("videoId"))) : nullptr;
  // -1 stands for no wish, which also covers a "videoId" that is not a number. The episode is not
  // opened here; update does that after the delay.
  initialEpisode_ = video ? video->intValue() : -1;
  createCartoonsView();
  return this;
}

void CartoonsController::createCartoonsView() {
  const ScreenSizeMgr& sizes = ScreenSizeMgr::instance();
  const float lift = -0.5f * sizes.offset.y;  // the frame keeps its place against the top
  addChild(UIFactory::createOverlayImage());
  addChild(UIFactory::createTintedImage());
  // Added before the video frame, so the frame is drawn over the board where they overlap.
  if (QvNative::ApplicationFunctionality::isShareSheetAvailable()) addShareBoard(lift);

  Image* frame = Image::createWithResIDQuad(quad(kVideoFrame));
  frame->x = getQuadOffset(quad(kVideoFrame)).x;
  frame->y = getQuadOffset(quad(kVideoFrame)).y + lift;
  addChild(frame);
  // A placeholder until onEpisodePressed sets the real title.
  title_ = Text::createWithFont(kBigFont, key("Test cartoon title"));
  title_->setAlign(Text::kCenter);
  title_->setAnchors(CENTER, LEFT | TOP);
  const Vector titleAt = getQuadCenter(quad(kTitle)) - getQuadOffset(quad(kVideoFrame));
  title_->x = titleAt.x;
  title_->y = titleAt.y;
  title_->fitToWidth(getQuadSize(quad(kTitle)).x);
  frame->addChild(title_);

  const Vector panelSize = getQuadSize(quad(kPanel));
  BaseElement* panel = BaseElement::create();
  // Leaves 30 units free at both screen edges on any width: with a design width of 1000 and an
  // offset of 50 the screen spans -50 to 1050, and the panel starts at -20, is 1040 wide and ends
  // at 1020.
  panel->x = 30 - sizes.offset.x;
  panel->y = getQuadOffset(quad(kPanel)).y + 0.5f * sizes.offset.y;
  panel->setSize(sizes.designSize.x + 2 * sizes.offset.x - 60, panelSize.y);
  panel->addChild(inParent(Image::createWithResIDQuad(quad(kPanel))));
  panel->addChild(mirroredAt(kPanel, panel->width, 0));

  BaseElement* strip = createStrip(panel->height);
  ScrollableContainer* scroller = ScrollableContainer::create()->initWithWidthHeightContainer(panel->width - 3, panel->height, strip);
  scroller->setAnchors(LEFT | VCENTER, LEFT | VCENTER);
  const float unit = QvNative::getScreenUnitPixels();
  // The sideways limit follows the screen's unit, while the vertical one is practically out of
  // reach, so up and down movement of the finger does not count as scrolling the strip.
  scroller->cancelDistance = Vector{0.07f * unit, 99999};
  scroller->elasticX = true;
  scroller->resetOnShow = false;
  panel->addChild(scroller);
  const float rimY = getQuadOffset(quad(kPanelRim)).y - getQuadOffset(quad(kPanel)).y;
  // The rim goes in after the scroller, so cells slide beneath it.
  Image* rim = inParent(Image::createWithResIDQuad(quad(kPanelRim)));
  rim->y = rimY;
  panel->addChild(rim);
  panel->addChild(mirroredAt(kPanelRim, panel->width, rimY));
  addChild(panel);

  AnimatedButtonEx* back = UIFactory::createAnimatedButton72WithImageAtBottomLeft(kBackButtonId, this, kBackImage, true);
  back->notifyAfterRelease = false;  // the press counts on release at once
  addChild(back);
}

// The share board sinks 10 units while pressed.
void CartoonsController::addShareBoard(float lift) {
  Image* board = Image::createWithResIDQuad(quad(kShareBoard));
  board->setAnchors(LEFT | TOP, LEFT | TOP);
  // The press timeline must be added first and the release second: the button is given them as 0
  // and 1. The release starts at 10, where the press ends, so the board does not jump.
  Timeline* press = Timeline::createWithMaxKeyFrames(2);
  press->addKeyFrame(0, keyFrameType(TRACK_POSITION), 0, 0);
  press->addKeyFrame(0.07f, keyFrameType(TRACK_POSITION), 0, 10);
  board->addTimeline(press);
  Timeline* release = Timeline::createWithMaxKeyFrames(2);
  release->addKeyFrame(0, keyFrameType(TRACK_POSITION), 0, 10);
  release->addKeyFrame(0.1f, keyFrameType(TRACK_POSITION), 0, 0);
  board->addTimeline(release);
  Text* caption = Text::createWithFont(kBigFont, gameString(kShareString));
  caption->setAnchors(CENTER, LEFT | TOP);
  const Vector at = getQuadCenter(quad(kShareText)) - getQuadOffset(quad(kShareBoard));
  caption->x = at.x;
  caption->y = at.y;
  caption->fitToWidth(getQuadSize(quad(kShareText)).x);
  // Caps short captions: a fitted scale of 0.9 is brought down to 0.75, while 0.6 for a long
  // translation stays.
  if (caption->scaleX > 0.75f) caption->setScale(0.75f);
  board->addChild(caption);
  AnimatedButton* button = AnimatedButton::createWithElements(board, 0, 1, kShareButtonId);
  button->delegate = this;
  button->x = getQuadOffset(quad(kShareBoard)).x;
  button->y = getQuadOffset(quad(kShareBoard)).y + lift;
  addChild(button);
}

void CartoonsController::share() {
  const Episode* episode = EpisodeListManager::instance()->getEpisodeByNumber(current_);
  // Does nothing unless the chosen episode is in the list and has a link, since the link is what
  // gets shared.
  if (!QvNative::ApplicationFunctionality::isShareSheetAvailable() || !episode || !episode->hasPageUrl()) return;
  const std::string text = gameString(kShareString)->toStdString() + " " + episode->getText(language()) + " " +
                           gameString(kShareMessageString)->toStdString();
  const Vector at = getQuadOffset(quad(kShareText)), size = getQuadSize(quad(kShareText));
  QvNative::ApplicationFunctionality::showShareSheet(QvString::createWithStdString(text),
                                                      QvString::createWithStdString(episode->url), at.x, at.y, size.x, size.y);
}

BaseElement* CartoonsController::createStrip(float height) {
  strip_ = HBox::create()->initWithOffsetAlignHeight(10, VCENTER, height);
  // The narrow spacers at both ends keep the first and last cells off the strip's edges.
  BaseElement* spacer = BaseElement::create();
  spacer->setSize(4, height);
  strip_->addChild(spacer);
  for (const Episode& episode : EpisodeListManager::instance()->getEpisodes()) {
    // Skipped episodes get no entry in the maps, so cellIdOf returns -1 for them and update does
    // not choose them.
    if (episode.number == EpisodeListManager::kTeaserNumber || !episode.hasPageUrl()) continue;
    strip_->addChild(createCell(episode));
  }
  BaseElement* endSpacer = BaseElement::create();
  endSpacer->setSize(4, height);
  strip_->addChild(endSpacer);
  return strip_;
}

SelectableAnimatedButton* CartoonsController::createCell(const Episode& episode) {
  BaseElement* cell = BaseElement::create();
  // The selected background sets the cell's size and origin; the other parts are placed relative
  // to it.
  const Vector size = getQuadSize(quad(kCellSelected));
  cell->setSize(size.x, size.y);
  Image* selected = imageAt(kCellSelected, kCellSelected);
  Image* normal = imageAt(kCellNormal, kCellSelected);
  cell->addChild(selected);
  cell->addChild(normal);
  EpisodeElement* picture = inParent(EpisodeElement::create(episode.number));
  const Vector pictureAt = getQuadOffset(quad(kPicture)) - getQuadOffset(quad(kCellSelected));
  picture->x = pictureAt.x;
  picture->y = pictureAt.y;
  cell->addChild(picture);
  Image* badge = imageAt(kNumberBadge, kCellSelected);
  Text* number = Text::createWithFont(kBigFont, QvString::stringWithInt(episode.number));
  number->setAnchors(CENTER, LEFT | TOP);
  number->setScale(0.5f);
  const Vector numberAt = getQuadCenter(quad(kNumberPlace)) - getQuadOffset(quad(kNumberBadge));
  number->x = numberAt.x;
  number->y = numberAt.y;
  badge->addChild(number);
  cell->addChild(badge);
  Image* fresh = imageAt(kNewBadge, kCellSelected);
  // onVideoPageLoaded finds the badge by this name, so both places must use the same one.
  fresh->setName(key("AN"));
  // Watched flags count from 0 while episode numbers count from 1: episode 5 is looked up as 4.
  fresh->visible = episode.hasPageUrl() && !ProgressPrefs::isEpisodeWatched(episode.number - 1);
  cell->addChild(fresh);
  // Press before release, as with the share board: the button refers to them as 0 and 1.
  cell->addTimeline(scaleTimeline(1, 1.15f, 0.07f));
  cell->addTimeline(scaleTimeline(1.15f, 1, 0.1f));

  const int32_t id = nextCellId++;
  SelectableAnimatedButton* button = SelectableAnimatedButton::create(cell, 0, 1, id, selected, normal);
  button->delegate = this;
  if (!episode.hasPageUrl()) button->touchFlags &= ~kTouchable;
  button->setAnchors(LEFT | VCENTER, LEFT | VCENTER);
  // Both directions are recorded together: a press arrives with the cell id, while selection and
  // video reports start from the episode number.
  cellToEpisode_[id] = episode.number;
  episodeToCell_[episode.number] = id;
  return button;
}

int32_t CartoonsController::cellIdOf(int32_t number) const {
  auto found = episodeToCell_.find(number);
  return found == episodeToCell_.end() ? -1 : found->second;
}

SelectableAnimatedButton* CartoonsController::cellOf(int32_t number) const {
  const int32_t id = cellIdOf(number);
  for (int32_t i = 0; strip_ && id >= 0 && i < strip_->childrenCount(); ++i) {
    // The spacers are children of the strip too; they fail this cast and are passed over.
    auto* cell = dynamic_cast<SelectableAnimatedButton*>(strip_->getChild(i));
    if (cell && cell->buttonID == id) return cell;
  }
  return nullptr;
}

BaseElement* CartoonsController::cellElement(int32_t number) const {
  SelectableAnimatedButton* cell = cellOf(number);
  return cell ? cell->getChild(0) : nullptr;
}

void CartoonsController::onActivated() {
  Krel2View::onActivated();
  YouTubeProxy::instance()->delegate = this;
  ProgressPrefs::incrementInt(CARTOON_SCREEN_SHOWN);
}

void CartoonsController::onDeactivated() {
  Krel2View::onDeactivated();
  YouTubeProxy::instance()->close();
  // Let go only while the proxy still points here, so that a delegate set by someone else in the
  // meantime is kept.
  if (YouTubeProxy::instance()->delegate == this) YouTubeProxy::instance()->delegate = nullptr;
  if (ResourceMgr* resources = Krel2ResourceMgr::running()) {
    resources->unloadResources(kPlayerList);
    resources->unloadResources(kBackgroundList);
  }
}

void CartoonsController::update(float dt) {
  Krel2View::update(dt);
  if (selectionDone_) return;
  sinceStart_ += dt;
  if (sinceStart_ < kSelectionDelay) return;
  // Set before the search, so the choice is made once even when no episode can be opened.
  selectionDone_ = true;
  // The map opens the screen with "videoId" 0 when no cartoon node is involved: an episode
  // that has no cell gives way to the first episode with a link.
  int32_t first = cellIdOf(initialEpisode_) >= 0 ? initialEpisode_ : -1;
  for (const Episode& episode : EpisodeListManager::instance()->getEpisodes()) {
    if (first >= 0) break;
    if (episode.hasPageUrl() && cellIdOf(episode.number) >= 0) first = episode.number;
  }
  if (first < 0) return;
  onEpisodePressed(first);
  // onEpisodePressed deselects the old cell but does not highlight the new one, so this choice
  // made without a tap does it here.
  if (SelectableAnimatedButton* cell = cellOf(first)) cell->select();
}

void CartoonsController::onEpisodePressed(int32_t number) {
  // A second tap on the current episode leaves its video running; resumeVideo has to reset
  // current_ to get past this test.
  if (number == current_) return;
  // Before the first choice current_ is -1, which has no cell, so nothing is deselected.
  if (SelectableAnimatedButton* previous = cellOf(current_)) previous->deselect();
  current_ = number;
  const Episode* episode = EpisodeListManager::instance()->getEpisodeByNumber(number);
  // Comes before the null test, so the old video is closed even when the number is not in the
  // list.
  YouTubeProxy::instance()->close();
  if (!episode) return;
  if (episode->hasPageUrl()) {
    const ScreenSizeMgr& sizes = ScreenSizeMgr::instance();
    const Vector at = getQuadOffset(quad(kVideo)), size = getQuadSize(quad(kVideo));
    // Turns design units into screen ones: shift by the offset, then scale. Vertically half the
    // offset is left, because the frame was lifted by the other half: with an offset of 40 the
    // frame moves up 20, and -20 + 40 gives 20. The last argument is the index from 0 that
    // onVideoPageLoaded gets back.
    YouTubeProxy::instance()->playVideo((at.x + sizes.offset.x) * sizes.scale.x, (at.y + sizes.offset.y / 2) * sizes.scale.y,
                                        size.x * sizes.scale.x, size.y * sizes.scale.y, episode->url, number - 1);
  }
  title_->setString(QvString::createWithStdString(episode->getText(language())));
  // Back to full size first, so a scale fitted to the previous, longer title does not carry over
  // to this one.
  title_->setScale(1);
  title_->fitToWidth(getQuadSize(quad(kTitle)).x);
  AnalyticsSupervisor::instance()->logEventF2pWithParams("CARTOONSEL_CARTOON_PRESSED", [number](QvDictionary* params) {
    params->setObjectForKey(QvNumber::numberWithLongLong(number), key("cartoon_id"));
  });
}

void CartoonsController::onButtonPressed(int32_t id) {
  // Leaves at once, without the tap sound that the other buttons get.
  if (id == kBackButtonId) return leave();
  if (id == kShareButtonId) share();
  // Cells are known by their recorded ids: the id counter never resets, so no range test.
  auto cell = cellToEpisode_.find(id);
  if (cell != cellToEpisode_.end()) onEpisodePressed(cell->second);
  playTapSound();
}

bool CartoonsController::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  if (event == QV_BASE_BUTTON_BACK) leave();
  // Reports every event as handled, though only the back button has an effect.
  return true;
}

// started_ is not cleared by choosing another episode, so one video that played during the visit
// is enough to report it.
void CartoonsController::leave() { returnFromCartoons(screenParams, started_); }

void CartoonsController::onVideoPageLoaded(int32_t episode) {
  playing_ = false;
  // The report counts from 0, so index 4 belongs to the cell of episode 5. Without a cell nothing
  // is marked as watched.
  SelectableAnimatedButton* cell = cellOf(episode + 1);
  if (!cell) return;
  if (BaseElement* fresh = cellElement(episode + 1)->getChildWithName(key("AN"))) fresh->visible = false;
  // The counter must be checked before the flag is set: the other way round the test would see the
  // episode as watched and the count would not rise.
  if (!ProgressPrefs::isEpisodeWatched(episode)) ProgressPrefs::incrementEpisodesWatched();
  ProgressPrefs::setEpisodeWatched(episode, true);
}

void CartoonsController::onVideoPlaying() {
  started_ = true;
  playing_ = true;
  // The web page takes the touches from now on.
  if (QvF::InputManager::platformManager) QvF::InputManager::platformManager->cancelAllTouches();
}

void CartoonsController::resumeVideo() {
  if (EpisodeListManager::instance()->getEpisodes().empty() || current_ < 0) return;
  const int32_t number = current_;
  // With current_ cleared, onEpisodePressed accepts the same number again; it also finds no
  // previous cell, so the highlighted one stays highlighted.
  current_ = -1;
  // pauseVideo let the proxy go: without its delegate back the page's reports were lost.
  YouTubeProxy::instance()->delegate = this;
  onEpisodePressed(number);
}

void CartoonsController::pauseVideo() {
  // current_ is kept, because resumeVideo reads from it which episode to open again.
  YouTubeProxy::instance()->close();
  YouTubeProxy::instance()->delegate = nullptr;
}
