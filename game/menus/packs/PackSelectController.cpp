/*
 * Lays the packs out as pages side by side in one pager, with an optional more-games page in front
 * and a final page behind, and keeps a small hero standing on an open pack. Page and pack numbers
 * differ by pageOffset, so packOnPage converts them. build makes everything from ProgressPrefs;
 * then the pager's two reports, before a move and after a stop, set the arrows, titles, boxes and
 * heroTargetPage, and update starts the walk that brings the hero there. Pressing an open box
 * shows the level grid as a child view; a locked one leads to a popup and a purchase.
 */
#include "game/menus/packs/PackSelectController.h"

#include <algorithm>
#include <string>

#include "game/ads/BannerSystem.h"
#include "game/ads/BannerSystemManager.h"
#include "game/ads/MoreGamesElement.h"
#include "game/map/GraphElement.h"
#include "game/media/VideoSeams.h"
#include "game/menus/Krel2CloudAccessor.h"
#include "game/menus/MenuSounds.h"
#include "game/menus/Processing.h"
#include "game/menus/RootScreens.h"
#include "game/menus/packs/LevelSelectController.h"
#include "game/menus/packs/PaidSelect.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/play/HeroHats.h"
#include "game/play/StoreButton.h"
#include "game/play/UIFactory.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/AchievementNotifications.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/GameStrings.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/store/InAppHelper.h"
#include "game/store/ProductIds.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/BulletBar.h"
#include "qvframework/ui/Button.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/ScreenSizeMgr.h"

using namespace PaidSelect;

namespace {

enum Quad : int32_t {
  kHalfBackground = 6, kArrow = 7, kSeparator = 8, kTitlePlate = 9, kBulletOn = 10, kBulletOff = 11,
  kFinalPicture = 12, kUnlockAllSign = 13, kHeroSpot = 14, kBuyQuad = 17, kFirstSocialIcon = 22, kCartoonIcon = 24, kBar = 25,
};
constexpr int32_t kStateActive = 2;
constexpr int32_t kRoundButtons = 193, kBackQuad = 9;

Image* imageAt(int32_t quad) {
  Image* image = Image::createWithResIDQuad(makeImageId(kPackAtlas, quad));
  const QuadPlace place = quadPlace(kPackAtlas, quad);
  image->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  image->setPosition(place.x, place.y);
  return image;
}

Button* pictureButton(int32_t quad, int32_t id, ButtonDelegate* delegate) {
  return createPictureButton(makeImageId(kPackAtlas, quad), id, delegate, 0.9f);
}

// Status 0 is locked, 1 is open with its opening still to be played, 2 is open and already shown.
bool isStatusOpen(int32_t status) { return status == 1 || status == 2; }

Krel2CloudAccessor* cloudAccessor() { return dynamic_cast<Krel2CloudAccessor*>(CloudAccessor::current()); }

MoreGamesBannerSystem* moreGamesSystem() { return BannerSystemManager::instance()->getMoreGamesSystem(kBannerMainMenu); }

}  // namespace

PackSelectView* PackSelectView::create() {
  auto* view = qvAutorelease(new PackSelectView());
  view->init();
  return view;
}

PackSelectController* PackSelectController::create() { return new PackSelectController(); }

View* PackSelectController::initWithParent(View* parent) {
  Krel2View::initWithParent(parent);
  PurchaseHelper::addStateChangedDelegate(this);
  build();
  return this;
}

void PackSelectController::dealloc() {
  PurchaseHelper::removeStateChangedDelegate(this);
  if (MovieMgr* movies = MovieMgr::shared(); movies && movies->delegate == this) movies->delegate = nullptr;
  InAppHelper::instance()->forgetDelegate(this);
  Krel2View::dealloc();
}

float PackSelectController::pageWidth() const { return ScreenSizeMgr::instance().designSize.x; }

// With pageOffset 1, page 0 gives -1 and page 1 gives pack 0; the final page comes to
// kPackCountOnPages and so gives -1 too. Callers must test for -1 before they index tiles or
// titles.
int32_t PackSelectController::packOnPage(int32_t page) const {
  const int32_t pack = page - pageOffset;
  return pack >= 0 && pack < kPackCountOnPages ? pack : -1;
}

bool PackSelectController::isOpenPage(int32_t page) const {
  const int32_t pack = packOnPage(page);
  return pack >= 0 && isStatusOpen(ProgressPrefs::getPackStatus(pack));
}

// The hero starts on the current page if its pack is open, else on the last open one; -1 means
// that no pack is open and the hero stays hidden. currentPage must be set before the call.
int32_t PackSelectController::startHeroPage() const {
  if (isOpenPage(currentPage)) return currentPage;
  for (int32_t page = pageOffset + kPackCountOnPages - 1; page >= pageOffset; --page) {
    if (isOpenPage(page)) return page;
  }
  return -1;
}

// Order matters: the page positions need pageOffset, buildPages needs view, and the pager's
// reports at the end touch the bullets, the arrows and the unlock-all sign, so they come after
// buildBar. It runs again after a cloud merge.
void PackSelectController::build() {
  removeAllChildren();
  // The pointers are cleared since their objects went with the children; the more-games pair is
  // made again just when that page exists.
  walk = nullptr;
  moreGames = nullptr;
  moreGamesTitle = nullptr;
  // What is built now is the stored progress: a cloud merge applied before is shown.
  if (Krel2CloudAccessor* accessor = cloudAccessor()) accessor->packsProgressApplied = false;
  // The menu's more-games list is the first page when it has a game to show.
  const MoreGamesBannerSystem* system = moreGamesSystem();
  pageOffset = system && system->hasAcceptedBanner() ? 1 : 0;
  view = PackSelectView::create();
  view->width = pageWidth();
  view->height = ScreenSizeMgr::instance().designSize.y;
  addChild(view);
  Image* left = imageAt(kHalfBackground);
  Image* right = imageAt(kHalfBackground);
  right->x = pageWidth() - right->width;
  right->scaleX = -1;
  view->addChild(left);
  view->addChild(right);
  buildPages();
  buildBar();
  Preferences* prefs = Preferences::sharedInstance;
  // The stored page may lie beyond the last one, so it is brought into range.
  currentPage = std::clamp(ProgressPrefs::getLastWatchedPack(), 0, finalPage());
  // All three are equal at the start, so update sees no difference and the hero stands there
  // without walking.
  heroPage = heroTargetPage = heroFinalPage = startHeroPage();
  if (hero) {
    hero->visible = heroPage >= 0;
    const Vector spot = heroSpot(std::max(heroPage, 0));
    hero->setPosition(spot.x, spot.y);
  }
  pager->moveToStop(currentPage, false);
  // Reported by hand to bring bullets, arrows, titles and the store pair into line with the
  // starting page. Direction 2 is the one that hides the next arrow on the final page.
  parallaxContainerWillMoveToStop(pager, currentPage, 2);
  const int32_t scrollTo = prefs ? prefs->getInt(PREFS_PACK_SELECT_SCROLL_TO) : 0;
  if (scrollTo != 0) {
    // A one-time request, taken back before it is carried out so that the next build does not
    // scroll again. It holds a pack number: 3 with a more-games page in front scrolls to page 4.
    // Without prefs it stays 0 and this block is skipped.
    prefs->setInt(0, PREFS_PACK_SELECT_SCROLL_TO, false);
    pager->moveToStop(scrollTo + pageOffset, true);
  }
  // Reported for the page built on, even if a scroll has just begun, so a pack with status 1 there
  // plays its opening.
  parallaxContainerDidStop(pager, currentPage);
}

Vector PackSelectController::heroSpot(int32_t page) const {
  const QuadPlace spot = quadPlace(kPackAtlas, kHeroSpot);
  // The bottom centre of the spot, in the coordinates of the whole strip of pages, to match the
  // hero's bottom centre anchor. With pages 1000 wide and a spot at x 400, y 300, sized 200 by
  // 150, page 2 gives 2500, 450.
  return {page * pageWidth() + spot.x + spot.width / 2, spot.y + spot.height};
}

void PackSelectController::buildPages() {
  pager = ParallaxContainer::create();
  pager->width = pageWidth();
  pager->height = view->height;
  pager->delegate = this;
  BaseElement* pages = BaseElement::create();
  pages->width = pageWidth() * (finalPage() + 1);
  pages->height = view->height;
  if (pageOffset == 1) buildMoreGamesPage(pages);
  for (int32_t pack = 0; pack < kPackCountOnPages; ++pack) {
    const float x = (pack + pageOffset) * pageWidth();
    if (pack + 1 < kPackCountOnPages) {
      Image* separator = imageAt(kSeparator);
      separator->x += x;
      pages->addChild(separator);
    }
    Image* plate = imageAt(kTitlePlate);
    plate->x += x;
    pages->addChild(plate);
    tiles[pack] = PackSelectElement::create()->initWithPack(pack, ProgressPrefs::getPackStatus(pack), this);
    const QuadPlace box = quadPlace(kPackAtlas, pack);
    tiles[pack]->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
    tiles[pack]->setPosition(x + box.x, box.y);
    pages->addChild(tiles[pack]);
    Text* title = Text::createWithFont(kBigFont, gameString(kTitleFirstString + pack));
    title->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    const QuadPlace titlePlace = quadPlace(kPackAtlas, kTitlePlate);
    // A title wider than 85% of the plate is shrunk to that width: a plate of 400 allows 340, so a
    // title of 500 gets scale 0.68.
    if (title->width > titlePlace.width * 0.85f) title->setScale(titlePlace.width * 0.85f / title->width);
    plate->addChild(title);
    titles[pack] = title;
  }
  hero = createElementFromResource(kHeroFile, 1);
  hatFront = hatBack = nullptr;
  if (hero) {
    hero->setAnchors(BaseElement::BOTTOM | BaseElement::HCENTER, BaseElement::LEFT | BaseElement::TOP);
    hero->setScale(2.4f);
    pages->addChild(hero);
    dressHero(HeroHats::wornHat(false));
  }
  // The final page: the news line shrunk to one line, the social and cartoon buttons, the picture.
  const float finalX = finalPage() * pageWidth();
  Text* news = Text::createWithFont(kBigFont, gameString(kFinalString));
  news->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
  for (int step = 1; news->width * news->scaleX > pageWidth() * 0.9f && step < 40; ++step) news->setScale(1 / (1 + 0.05f * step));
  news->setPosition(finalX + pageWidth() / 2, quadPlace(kPackAtlas, kTitlePlate).centre().y);
  pages->addChild(news);
  Image* picture = imageAt(kFinalPicture);
  picture->x += finalX;
  pages->addChild(picture);
  Text* stayTuned = Text::createWithFont(kSmallFont, gameString(kStayTunedString));
  stayTuned->color = RGBAColor{161 / 255.0f, 72 / 255.0f, 1 / 255.0f, 1};
  stayTuned->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
  const QuadPlace picturePlace = quadPlace(kPackAtlas, kFinalPicture);
  stayTuned->setPosition(finalX + pageWidth() / 2, picturePlace.y + picturePlace.height + 30);
  pages->addChild(stayTuned);
  finalPageButtons = BaseElement::create();
  finalPageButtons->width = pageWidth();
  finalPageButtons->height = 120;
  finalPageButtons->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  finalPageButtons->setPosition(finalX, picturePlace.y + picturePlace.height + 60);
  // Under the restriction the two social buttons are not made at all, which leaves the cartoon
  // button alone on the page.
  const bool restricted = ProgressPrefs::isCoppaRestricted();
  std::vector<Button*> buttons;
  if (!restricted) {
    buttons.push_back(pictureButton(kFirstSocialIcon, kSocialA, this));
    buttons.push_back(pictureButton(kFirstSocialIcon + 1, kSocialB, this));
  }
  buttons.push_back(pictureButton(kCartoonIcon, kCartoons, this));
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    buttons[i]->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
    // Equal gaps whatever the number: three buttons stand at 1/4, 1/2 and 3/4 of the page, a
    // single one in the middle.
    buttons[i]->setPosition(pageWidth() * (i + 1) / (buttons.size() + 1), 60);
    finalPageButtons->addChild(buttons[i]);
  }
  pages->addChild(finalPageButtons);
  pager->addElementWithFactor(pages, 1);
  // One stop per page, added in page order, so a stop's index in the pager's reports is the page
  // number.
  for (int32_t page = 0; page <= finalPage(); ++page) pager->addStopPosition(page * pageWidth());
  view->addChild(pager);
  // The corners: the children of the file that own timelines 0 to 3.
  if (BaseElement* file = createElementFromResource(kCornersFile, 1)) {
    for (int32_t i = 0; i < file->childrenCount() && i < 4; ++i) corners[i] = file->getChild(i);
    file->width = pageWidth();
    file->height = view->height;
    file->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
    view->addChild(file);
  }
  nextArrow = pictureButton(kArrow, kNext, this);
  previousArrow = pictureButton(kArrow, kPrevious, this);
  const QuadPlace arrow = quadPlace(kPackAtlas, kArrow);
  nextArrow->setPosition(arrow.x, arrow.y);
  previousArrow->setPosition(pageWidth() - arrow.x - arrow.width, arrow.y);
  previousArrow->scaleX = -1;
  for (Button* button : {nextArrow, previousArrow}) {
    button->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
    button->setTouchIncrease(60, 60, 40, 40);
    // Gives the arrow the timelines that setArrowShown plays, 1 to show and 0 to hide.
    UIFactory::addTwoStateTimelines(button);
    view->addChild(button);
  }
}

void PackSelectController::buildMoreGamesPage(BaseElement* pages) {
  Image* plate = imageAt(kTitlePlate);
  pages->addChild(plate);
  moreGamesTitle = Text::createWithFont(kBigFont, gameString(kMoreGamesString));
  moreGamesTitle->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  const QuadPlace titlePlace = quadPlace(kPackAtlas, kTitlePlate);
  if (moreGamesTitle->width > titlePlace.width * 0.85f) moreGamesTitle->setScale(titlePlace.width * 0.85f / moreGamesTitle->width);
  plate->addChild(moreGamesTitle);
  // The list hands sideways drags to the pager, so the pages still swipe over it.
  moreGames = MoreGamesElement::create()->initWithSystem(moreGamesSystem(), pager);
  moreGames->setAnchors(BaseElement::TOP | BaseElement::HCENTER, BaseElement::LEFT | BaseElement::TOP);
  moreGames->setPosition(pageWidth() / 2, titlePlace.y + titlePlace.height + 10);
  pages->addChild(moreGames);
}

void PackSelectController::buildBar() {
  view->addChild(imageAt(kBar));
  // Bullets are counted in pages, the more-games and final ones included, so a stop's index can be
  // used as the active index.
  bullets = BulletBar::create()->initWithImages(makeImageId(kPackAtlas, kBulletOn), makeImageId(kPackAtlas, kBulletOff), 8,
                                                 finalPage() + 1);
  bullets->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
  bullets->setPosition(pageWidth() / 2, quadPlace(kPackAtlas, kBar).centre().y);
  view->addChild(bullets);
  Text* stars = UIFactory::createProgressCounterLabel();
  view->addChild(stars);
  view->addChild(UIFactory::createCounterLabel());
  view->addChild(UIFactory::createAnimatedButton72WithImageAtBottomLeft(kBack, this, makeImageId(kRoundButtons, kBackQuad), true));
  storeButton = UIFactory::createStoreButton(kStore, this);
  view->addChild(storeButton);
  unlockAll = imageAt(kUnlockAllSign);
  Text* label = Text::createWithFont(kBigFont, gameString(kUnlockAllString));
  label->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  if (label->width > unlockAll->width * 0.6f) label->setScale(unlockAll->width * 0.6f / label->width);
  label->x = -unlockAll->width * 0.12f;
  unlockAll->addChild(label);
  unlockAllButton = pictureButton(kBuyQuad, kUnlockAll, this);
  unlockAllButton->setAnchors(BaseElement::CENTER, BaseElement::RIGHT | BaseElement::VCENTER);
  unlockAllButton->setScale(0.7f);
  unlockAllButton->x = -unlockAllButton->width * 0.3f;
  unlockAll->addChild(unlockAllButton);
  view->addChild(unlockAll);
  tooltip = createMerchandiseTooltip(storeButton, this, kStore);
  view->addChild(tooltip);
}

void PackSelectController::showPairFor(int32_t page) {
  const int32_t pack = packOnPage(page);
  // The unlock-all sign takes the store button's place on a locked pack's page. Pages without a
  // pack give -1 and count as not locked, so they show the store button.
  const bool lockedPage = pack >= 0 && !isOpenPage(page);
  showStoreButton(!lockedPage);
  if (unlockAll) {
    unlockAll->visible = lockedPage;
    unlockAllButton->setTouchMode(BaseElement::kTouchable, ProgressPrefs::canOfferKey());
  }
}

void PackSelectController::showStoreButton(bool shown) {
  if (storeButton) storeButton->visible = shown;
  if (tooltip) tooltip->visible = shown;
}

void PackSelectController::setArrowShown(Button* arrow, bool shown) {
  // The button's enabled state doubles as the record of what is shown; returning when it already
  // matches keeps the timeline from playing again at each stop.
  if (!arrow || arrow->isEnabled() == shown) return;
  arrow->setEnabled(shown);
  arrow->playTimeline(shown ? 1 : 0);
}

// ---- Pages ----

void PackSelectController::parallaxContainerWillMoveToStop(ParallaxContainer*, int32_t stop, int32_t direction) {
  if (bullets) bullets->setActiveIndex(stop);
  // Set as soon as the move begins, so the hero can set off while the pages still slide. A page
  // without an open pack leaves the target alone and the hero keeps to its last goal.
  if (isOpenPage(stop)) heroTargetPage = stop;
  if (stop == finalPage() && direction == 2) setArrowShown(nextArrow, false);
  if (stop != finalPage()) {
    // A disabled next arrow tells that the final page is being left, so the corners play timelines
    // 4 to 7. This must be asked before the arrow is enabled below.
    if (!nextArrow->isEnabled()) {
      for (int32_t i = 0; i < 4; ++i) if (corners[i]) corners[i]->playTimeline(4 + i);
    }
    setArrowShown(nextArrow, true);
  }
  setArrowShown(previousArrow, stop > 0);
  showPairFor(stop);
  for (int32_t pack = 0; pack < kPackCountOnPages; ++pack) {
    if (titles[pack]) titles[pack]->color.a = pack + pageOffset == stop ? 1 : 0;
  }
  if (moreGamesTitle) moreGamesTitle->color.a = isMoreGamesPage(stop) ? 1 : 0;
}

void PackSelectController::parallaxContainerDidStop(ParallaxContainer*, int32_t stop) {
  if (stop < 0) return;
  const int32_t previous = currentPage;
  currentPage = stop;
  ProgressPrefs::setLastWatchedPack(stop);
  if (packOnPage(previous) >= 0 && previous != stop) tiles[packOnPage(previous)]->setUnlockBoxShown(false);
  const int32_t pack = packOnPage(stop);
  if (pack >= 0) {
    const int32_t status = ProgressPrefs::getPackStatus(pack);
    if (isStatusOpen(status)) heroTargetPage = stop;
    // Status 1 is used up here: the opening plays when the player first stops on the page, and 2
    // is stored so that it does not play again.
    if (status == 1) {
      tiles[pack]->playOpening();
      ProgressPrefs::setPackStatus(pack, 2);
    }
    // status still holds the value read before the change, so a pack opened just now gets no
    // unlock box.
    if (status == 0) tiles[pack]->setUnlockBoxShown(true);
  }
  if (stop == finalPage()) {
    for (int32_t i = 0; i < 4; ++i) if (corners[i]) corners[i]->playTimeline(i);
  }
  // Only a page the player looks at: not the one the screen is built on, nor one under the grid.
  const bool topmost = parentView && parentView->getActiveChildView() == this && !getActiveChildView();
  if (isMoreGamesPage(stop) && topmost) logEvent("BOXSEL_MOREGAMES_SHOWN");
  showPairFor(stop);
}

// ---- The hero's walk ----

void PackSelectController::update(float dt) {
  Krel2View::update(dt);
  // A cloud merge changed the stored progress: the pages are built again from it.
  if (Krel2CloudAccessor* accessor = cloudAccessor(); accessor && accessor->packsProgressApplied) {
    // The walk's callback holds a pointer to a tile that build is about to remove, so the timeline
    // goes first.
    if (walk && hero) hero->removeTimelineAt(1);
    build();
  }
  // One walk at a time: a target that changes during a walk is taken up when walk is null again.
  if (!walk && hero && heroTargetPage >= 0 && heroTargetPage != heroPage) startWalk();
}

void PackSelectController::startWalk() {
  if (heroPage < 0) {
    // Nowhere to walk from: the hero appears on the first open page.
    heroPage = heroTargetPage;
    const Vector spot = heroSpot(heroPage);
    hero->setPosition(spot.x, spot.y);
    hero->visible = true;
    return;
  }
  hero->playTimeline(0);
  Timeline* walkTimeline = hero->getTimeline(0);
  const float length = walkTimeline ? walkTimeline->length : 1.2f;
  walk = Timeline::createWithMaxKeyFrames(3);
  const Vector from{hero->x, hero->y}, to = heroSpot(heroTargetPage);
  walk->addKeyFrame(0, keyFrameType(TRACK_POSITION, TRANSITION_IMMEDIATE), from.x, from.y);
  walk->addKeyFrame(0.1f, keyFrameType(TRACK_POSITION), from.x, from.y);
  // The times come from the walking animation's length: at 1.2 this key gets 0.78 and the squash
  // below 0.91. The max calls keep a very short animation from giving times under 0.1 and 0.
  walk->addKeyFrame(std::max(0.1f, length - 0.42f), keyFrameType(TRACK_POSITION), to.x, to.y);
  // heroTargetPage is set to pages with a pack alone, so packOnPage does not give -1 here.
  PackSelectElement* target = tiles[packOnPage(heroTargetPage)];
  walk->addKeyFrame(KeyFrame::makeCallback(0, TRANSITION_IMMEDIATE, [](float) {}, [](float) {}, 0));
  walk->addKeyFrame(KeyFrame::makeCallback(std::max(0.0f, length - 0.29f), TRANSITION_LINEAR, [](float) {},
                                           [target](float) { target->squash(); }, 1));
  walk->delegate = this;
  // Fixed for this walk, since heroTargetPage may move on to another page before it ends.
  heroFinalPage = heroTargetPage;
  hero->addTimelineAt(walk, 1);
  hero->playTimeline(1);
}

// The hats are drawn for the menu's big hero: the holders shrink them to this small one's head.
void PackSelectController::dressHero(const HeroHats::Hat* hat) {
  constexpr float kHatScale = 0.1f;
  for (QvString* holder : {U"hat_front"_qs, U"hat_back"_qs}) {
    if (BaseElement* found = hero->getChildWithName(holder)) found->setScale(kHatScale);
  }
  HeroHats::dress(hero, hat, &hatFront, &hatBack);
}

void PackSelectController::timelineFinished(Timeline* timeline) {
  // Reports of other timelines are passed over; clearing walk lets update start the next one.
  if (timeline != walk) return;
  walk = nullptr;
  // The page walked to, not the latest target: if a walk from 2 to 4 ends while the target has
  // become 5, the hero is on 4 and update then starts the walk to 5.
  heroPage = heroFinalPage;
  // Removed after this report: the hero keeps its place.
  if (hero) hero->removeTimelineAt(1);
}

// ---- Presses ----

void PackSelectController::onButtonPressed(int32_t id) {
  switch (id) {
    case kNext:
      if (currentPage < finalPage()) pager->moveToStop(currentPage + 1, true);
      MenuSounds::playTap();
      break;
    case kPrevious:
      if (currentPage > 0) pager->moveToStop(currentPage - 1, true);
      MenuSounds::playTap();
      break;
    case kStore: openStore(this, "boxsel", ProgressPrefs::getCurrentPack()); break;
    case kUnlockAll:
      logEvent("BOXSEL_UNLOCKALLBT_PRESSED", {{"box_id", std::to_string(currentPage - pageOffset)}});
      buy(makeProductId(U"key"_qs));
      break;
    case kBack:
      if (getActiveChildView()) break;
      logEvent("BOXSEL_BACKBT_PRESSED");
      if (parentView) parentView->returnFromChildView(this);
      break;
    case kSocialA:
    case kSocialB:
      QvNative::ApplicationFunctionality::openUrl(QvString::createWithUtf8(kSocialPages[id - kSocialA], -1));
      logEvent(id == kSocialA ? "BOXSEL_FACEBOOKBT_PRESSED" : "BOXSEL_TWITTERBT_PRESSED");
      break;
    case kCartoons: {
      if (getActiveChildView()) break;
      logEvent("BOXSEL_CARTOONBT_PRESSED");
      QvDictionary* params = QvDictionary::create();
      params->setObjectForKey(U"packSelect"_qs, U"prevSubView"_qs);
      params->setObjectForKey(U"packSelect"_qs, U"fromView"_qs);
      Krel2View::showScreen(isVideoPlayerSupported() ? kPlayerScreen : kCartoonsScreen, params);
      break;
    }
    default: break;
  }
}

void PackSelectController::packSelectBoxPressed(PackSelectElement* element) {
  if (getActiveChildView()) return;
  // Stored first: the grid that onBeforeChildViewShow makes and the popup's purchase both read the
  // pack from here.
  ProgressPrefs::setCurrentPack(element->pack);
  logEvent("BOXSEL_BOX_PRESSED");
  if (isStatusOpen(ProgressPrefs::getPackStatus(element->pack))) {
    showChildView(kLevelGridView);
  } else {
    Popup* popup = Krel2Popup::createPackLockedPopup(element->starsRequired - ProgressPrefs::getTotalStars());
    popup->delegate = this;
    popup->showInCurrentView();
    logEvent("BOXSEL_BOXPOPUP_SHOWN", {{"box_id", std::to_string(currentPage - pageOffset)}});
  }
  MenuSounds::playTap();
}

void PackSelectController::packSelectUnlockBoxPressed(PackSelectElement* element) {
  logEvent("BOXSEL_UNLOCKBOX_PRESSED", {{"box_id", std::to_string(element->pack)}});
  buy(ProgressPrefs::getUnlockBoxProduct(element->pack));
}

void PackSelectController::popupCustomButtonPressed(Popup* popup, int32_t buttonId) {
  // Button 1 buys the pack whose box was pressed, the one packSelectBoxPressed stored.
  if (buttonId != 1) return;
  const int32_t pack = ProgressPrefs::getCurrentPack();
  logEvent("BOXSEL_UNLOCKBOX_PRESSED", {{"box_id", std::to_string(pack)}});
  buy(ProgressPrefs::getUnlockBoxProduct(pack));
  popup->hide();
}

void PackSelectController::buy(QvString* product) {
  // A pack without a product ends here, before the overlay goes up with no purchase to take it
  // down.
  if (!product) return;
  Krel2ProcessingSupervisor::instance().show();
  InAppHelper::instance()->buy(product, this);
}

// ---- Purchases ----

void PackSelectController::boxOpened(int32_t pack) {
  if (pack < 0 || pack >= kPackCountOnPages) return;
  // Only the page in view opens at once. A pack elsewhere plays its opening in
  // parallaxContainerDidStop, provided its stored status is 1 by then.
  if (pack + pageOffset == currentPage) {
    tiles[pack]->playOpening();
    ProgressPrefs::setPackStatus(pack, 2);
    heroTargetPage = currentPage;
  }
}

void PackSelectController::purchaseStateChanged(const QvString* product, int32_t state) {
  // Other states change nothing here, the overlay included; cancelling and failing have their own
  // methods.
  if (state != kStateActive) return;
  QvString* id = QvString::createWithString(product);
  if (const HeroHats::Hat* hat = HeroHats::hatOf(id); hat && hero && !HeroHats::isBlitzHat(hat)) dressHero(hat);
  const int32_t box = ProgressPrefs::getUnlockBoxIndex(id);
  const bool key = id->isEqual(makeProductId(U"key"_qs));
  if (box >= 0 || key) {
    // The key counts for the pack on the current page; on a page without one packOnPage gives -1
    // and boxOpened returns at once.
    boxOpened(key ? packOnPage(currentPage) : box);
    if (box >= 0) logEvent("BOXSEL_BOX_UNLOCKED", {{"box_id", std::to_string(box)}});
    if (key) logEvent("BOXSEL_ALLBOXES_UNLOCKED");
    unlockAll->visible = false;
    showStoreButton(true);
    unlockAllButton->setTouchMode(BaseElement::kTouchable, ProgressPrefs::canOfferKey());
  }
  Krel2ProcessingSupervisor::instance().hide();
}

void PackSelectController::purchaseCancelled(QvString*) { Krel2ProcessingSupervisor::instance().hide(); }

void PackSelectController::purchaseFailed(QvString*, QvString* message) { showPurchaseFailure(message); }

// ---- Views ----

void PackSelectController::onBeforeChildViewShow(int32_t index) {
  if (index == kLevelGridView) {
    // Made anew for each showing, so it starts from the current pack and progress, and put in its
    // slot before the base method runs.
    auto* grid = qvAutorelease(LevelSelectController::create());
    grid->initWithPack(this, ProgressPrefs::getCurrentPack());
    setChildViewAt(grid, kLevelGridView);
  }
  Krel2View::onBeforeChildViewShow(index);
}

void PackSelectController::onChildViewHidden(int32_t index) {
  Krel2View::onChildViewHidden(index);
  if (index == kLevelGridView) removeChildViewAt(index);
}

void PackSelectController::onActivated() {
  Krel2View::onActivated();
  AchievementNotifications::showPending();
  if (ProgressPrefs::isGameFinished()) {
    // The outro first; its end shows the final page and the popup.
    MovieMgr* movies = MovieMgr::shared();
    ResourceMgr* resources = Krel2ResourceMgr::running();
    QvString* file = resources ? resources->getResourceFileName(kOutroMovie) : nullptr;
    if (!movies || !file) {
      // Without a movie player or a file the screen goes straight to what follows the movie.
      onMovieFinished(nullptr);
      return;
    }
    // Set before playing, so that the end is reported to onMovieFinished; dealloc and that method
    // take it back.
    movies->delegate = this;
    movies->playURL(file);
    return;
  }
  auto* previous = screenParams ? dynamic_cast<QvString*>(screenParams->objectForKey(U"prevSubView"_qs)) : nullptr;
  // Skipped when the screen was entered with "levelSelect" as the previous sub-view; a missing
  // value counts as any other.
  if (!previous || previous->toStdString() != "levelSelect") Krel2CloudAccessor::checkCloudConflicts();
}

void PackSelectController::onMovieFinished(QvString*) {
  // This method is also called with null when there was no movie to play, so the argument is not
  // used and the delegate is cleared just if it was set.
  if (MovieMgr* movies = MovieMgr::shared(); movies && movies->delegate == this) movies->delegate = nullptr;
  ProgressPrefs::setShouldPlayOutro(false);
  MenuSounds::play(kMenuMusic);
  pager->moveToStop(finalPage(), true);
  Krel2Popup::createGameCompletedPopup()->showInCurrentView();
}

void PackSelectController::onViewShown() {
  View* current = getCurrentView();
  if (!current->getTimeline(kShownTimeline)) {
    Timeline* shown = Timeline::createWithMaxKeyFrames(2);
    shown->addKeyFrame(KeyFrame::makeCallback(0, TRANSITION_IMMEDIATE, [](float) {}, [](float) {}, 0));
    // The event waits for kShownDelay, so logShown reports the page that is current by then, which
    // a scroll started by build may have changed.
    shown->addKeyFrame(KeyFrame::makeCallback(kShownDelay, TRANSITION_LINEAR, [](float) {}, [this](float) { logShown(); }, 1));
    current->addTimelineAt(shown, kShownTimeline);
  }
  current->playTimeline(kShownTimeline);
  Krel2View::onViewShown();
}

void PackSelectController::logShown() {
  if (currentPage == finalPage()) {
    logEvent("BOXSEL_FINALSCREEN_SHOWN");
  } else if (isMoreGamesPage(currentPage)) {
    logEvent("BOXSEL_MOREGAMES_SHOWN");
  } else {
    // The page number less the offset is the pack: page 4 behind a more-games page is sent as box
    // 3.
    logEvent("BOXSEL_SCREEN_SHOWN", {{"box_id", std::to_string(currentPage - pageOffset)}});
  }
}
