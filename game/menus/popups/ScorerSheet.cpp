/*
 * Displays what GameCenter holds as popups: a list of achievements, a list of pack scores, and the
 * question whether to sign in. Both list builders load the resources, collect each entry twice, as
 * a drawn row and as plain text, and leave the assembly to createWithRows. The sign-in sheet
 * exists once at a time and mirrors the service's state: showSignInIfAsked opens it when the
 * service asks, a button passes the answer on, and update hides it once the question is gone.
 */
#include "game/menus/popups/ScorerSheet.h"

#include <algorithm>
#include <cmath>

#include "game/level/model/LevelScoreGate.h"
#include "game/menus/popups/PopupWidgets.h"
#include "game/progress/Achievement.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ResourceIds.h"
#include "game/resources/GameStrings.h"
#include "game/social/GameCenter.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/RichText.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/HBox.h"
#include "qvframework/ui/ScrollableContainer.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"

using namespace PopupWidgets;

namespace {

// The settings' icons and check mark live on the short button's atlas.
constexpr int32_t kLeaderboardsIcon = makeImageId(IMAGE_BUTTON_SHORT, 3);
constexpr int32_t kAchievementsIcon = makeImageId(IMAGE_BUTTON_SHORT, 7);
constexpr int32_t kCheckMark = makeImageId(IMAGE_BUTTON_SHORT, 8);
constexpr int32_t kAchievementsTitle = 335, kLeaderboardsTitle = 523, kFirstPackTitle = 20;
constexpr int32_t kSignInText = 525, kSignInButton = 526, kSignInButtonId = 1;
constexpr const char* kSignInName = "scorer_signin";
// The label scale is an upper limit given to fitted, so long labels come out smaller still.
constexpr float kRowHeight = 58, kIconSide = 50, kValueWidth = 110, kGap = 12, kTitleScale = 0.9f, kLabelScale = 0.6f;
// The list scrolls past this many rows' height, so the frame stays on the screen.
constexpr float kListHeight = kRowHeight * 9.5f;
constexpr RGBAColor kLabelColour = {0, 0.3412f, 0.498f, 1};
constexpr RGBAColor kValueColour = {0.82f, 0.26f, 0, 1};

// The sheet opens over whatever screen is up, which may not hold the popup frame, the close
// button or the icons: those missing are loaded at once.
void loadResources() {
  ResourceMgr* resources = Krel2ResourceMgr::running();
  // With no resource manager running, nothing can be loaded and the builders go on with what there
  // is.
  if (!resources) return;
  QvString* language = Krel2ResourceMgr::currentLanguage();
  for (int32_t id : {STRINGS_TABLE, FONT_BIG, FONT_SMALL, IMAGE_POPUP, ELEMENT_POPUP, IMAGE_BUTTON_ROUND,
                     ELEMENT_BUTTON_ROUND, IMAGE_BUTTON_SHORT, IMAGE_BUTTON_LONG, ELEMENT_BUTTON_LONG,
                     IMAGE_MENU_POPUP_ACHIEV_ICONS}) {
    // The lookup and the load must use the same localized id; testing the plain one could miss a
    // language's own font.
    const int32_t localized = Krel2ResourceMgr::localizedFontId(id, language);
    if (!resources->hasResource(localized)) resources->loadResource(localized, true);
  }
}

QvString* text(const std::string& value) { return QvString::createWithStdString(value); }

// An element shrunk (never grown) to fit the box, centred on the row's height.
BaseElement* fitted(BaseElement* element, float width, float height, float largest) {
  // The tightest of the three limits wins: a text of 200 by 50 in a box of 100 by 58 with largest
  // 0.6 gives min(0.6, 0.5, 1.16) = 0.5. Sizes below 1 count as 1, so an empty text does not
  // divide by zero.
  const float scale =
      std::min({largest, width / std::max(element->width, 1.0f), height / std::max(element->height, 1.0f)});
  return drawnAt(element, scale);
}

// Icon, label and value across the usable width; the label takes what the others leave.
BaseElement* row(Image* icon, const QvString* label, BaseElement* value, float valueScale) {
  const float width = Krel2Popup::usableWidth();
  HBox* line = HBox::create()->initWithOffsetAlignHeight(kGap, BaseElement::VCENTER, kRowHeight);
  line->addChild(fitted(icon, kIconSide, kIconSide, 1));
  Text* name = Text::createWithFont(kSmallFont, label);
  name->color = kLabelColour;
  // In a usable width of 500 the label gets 500 - 50 - 110 - 36 = 304. One of the three gaps parts
  // it from the icon, the rest keeps it clear of the value.
  line->addChild(fitted(name, width - kIconSide - kValueWidth - 3 * kGap, kRowHeight, kLabelScale));
  line->layout();
  line->setAnchors(BaseElement::LEFT | BaseElement::VCENTER, BaseElement::LEFT | BaseElement::VCENTER);
  // The holder has a fixed size whatever its contents measure, so rows are equally high. The value
  // hangs from its right edge instead of joining the line, which keeps the values in one column
  // however long the labels are.
  BaseElement* holder = BaseElement::create();
  holder->setSize(width, kRowHeight);
  holder->addChild(line);
  BaseElement* shown = fitted(value, kValueWidth, kRowHeight, valueScale);
  shown->setAnchors(BaseElement::RIGHT | BaseElement::VCENTER, BaseElement::RIGHT | BaseElement::VCENTER);
  holder->addChild(shown);
  return holder;
}

Text* valueText(const std::string& value) {
  Text* shown = Text::createWithFont(kBigFont, text(value));
  shown->color = kValueColour;
  return shown;
}

}  // namespace

ScorerSheet* ScorerSheet::createWithRows(int32_t icon, int32_t titleEntry, std::vector<BaseElement*> rowElements,
                                         std::vector<Row> rows, const char* name) {
  VBox* box = VBox::create()->initWithOffsetAlignWidth(10, BaseElement::HCENTER, usableWidth());
  BaseElement* headerIcon = drawnAt(Image::createWithResIDQuad(icon), 0.8f);
  BaseElement* title = drawnAt(Text::createWithFont(kBigFont, gameString(titleEntry)), kTitleScale);
  // The header is as high as the taller of icon and title, so both can be centred on it.
  HBox* header =
      HBox::create()->initWithOffsetAlignHeight(kGap, BaseElement::VCENTER, std::max(headerIcon->height, title->height));
  header->addChild(headerIcon);
  header->addChild(title);
  header->layout();
  box->addChild(fitted(header, usableWidth(), 200, 1));
  VBox* list = VBox::create()->initWithOffsetAlignWidth(0, BaseElement::HCENTER, usableWidth());
  for (BaseElement* element : rowElements) list->addChild(element);
  // Laid out first, because the height compared below comes from the layout.
  list->layout();
  // The limit is 58 * 9.5 = 551: nine rows (522) are placed directly, ten (580) go into a
  // scrolling container. The half row left visible at the edge hints that more follows.
  if (list->height > kListHeight) {
    box->addChild(ScrollableContainer::create()->initWithWidthHeightContainer(usableWidth(), kListHeight, list));
  } else {
    box->addChild(list);
  }
  box->layout();
  auto* sheet = new ScorerSheet();
  qvAutorelease(sheet);
  // No button row under the list: the bottom margin is the top one.
  frameWithContent(sheet, box, nullptr, true, -1, defaultTopMargin(), false);
  sheet->setName(text(name));
  // The plain text of the rows stays with the sheet, so its contents can be read without going
  // through the drawn elements.
  sheet->rows_ = std::move(rows);
  return sheet;
}

ScorerSheet* ScorerSheet::createAchievements() {
  // Must come first: the images and texts built below are made from these resources.
  loadResources();
  const GameCenter* service = GameCenter::instance();
  std::vector<BaseElement*> elements;
  std::vector<Row> rows;
  for (const Achievement* achievement : Achievement::registry()) {
    const auto state = service->getAchievementForIdentifier(achievement->platformId());
    // An achievement the service has no state for counts as not completed, at 0%.
    const bool completed = state && state->completed;
    // Rounded down, so 99.9 reads 99% and progress is not overstated.
    const std::string percent = std::to_string(static_cast<int32_t>(std::floor(state ? state->percent : 0))) + "%";
    BaseElement* value = completed ? static_cast<BaseElement*>(Image::createWithResIDQuad(kCheckMark)) : valueText(percent);
    // The check mark may be drawn at full size, while the percentage is held to the label's scale.
    elements.push_back(row(Image::createWithResIDQuad(makeImageId(IMAGE_MENU_POPUP_ACHIEV_ICONS, achievement->icon())),
                           achievement->getTitle(), value, completed ? 1 : kLabelScale));
    rows.push_back({achievement->getTitle()->toStdString(), completed ? "done" : percent});
  }
  return createWithRows(kAchievementsIcon, kAchievementsTitle, elements, rows, "scorer_achievements");
}

ScorerSheet* ScorerSheet::createLeaderboards() {
  loadResources();
  const std::map<std::string, int64_t>& scores = GameCenter::instance()->scores();
  std::vector<BaseElement*> elements;
  std::vector<Row> rows;
  // The first pack without a leaderboard id ends the list, so the packs that have one must be
  // numbered without gaps.
  for (int32_t pack = 0; !LevelScoreGate::packLeaderboard(pack).empty(); ++pack) {
    const auto found = scores.find(LevelScoreGate::packLeaderboard(pack));
    // A pack with no score on record shows a dash, which tells it apart from a score of 0.
    const std::string value = found != scores.end() ? std::to_string(found->second) : "-";
    // The pack titles must be consecutive string entries: pack 3 takes entry 23.
    QvString* title = gameString(kFirstPackTitle + pack);
    elements.push_back(row(Image::createWithResIDQuad(kLeaderboardsIcon), title, valueText(value), kLabelScale));
    rows.push_back({title->toStdString(), value});
  }
  return createWithRows(kLeaderboardsIcon, kLeaderboardsTitle, elements, rows, "scorer_leaderboards");
}

ScorerSheet* ScorerSheet::createSignIn() {
  loadResources();
  VBox* box = VBox::create()->initWithOffsetAlignWidth(20, BaseElement::HCENTER, usableWidth());
  box->addChild(drawnAt(Image::createWithResIDQuad(kAchievementsIcon), 2));
  RichText* message = fittingText(gameString(kSignInText), kBigFont, kSmallFont, usableWidth(), 300, 0.5f, 0.8f);
  message->color = kLabelColour;
  box->addChild(message);
  box->layout();
  auto* sheet = new ScorerSheet();
  qvAutorelease(sheet);
  BaseElement* button = longButton(kSignInButton, kSignInButtonId);
  frameWithContent(sheet, box, button, true, -1, -1, true);
  // The button was made without a listener; this connects it to the sheet, so its presses arrive
  // in onButtonPressed.
  reportTo(sheet, button);
  sheet->setName(text(kSignInName));
  // Turns on the answering in onButtonPressed and the hiding in update; the two list sheets leave
  // it unset and behave as plain popups.
  sheet->signIn_ = true;
  return sheet;
}

// The sign-in sheet now alive, not retained; dealloc resets it so that it never points to a
// destroyed sheet.
ScorerSheet* ScorerSheet::shownSignIn_ = nullptr;

// Can be called repeatedly: while a sheet is alive, even one already on its way out, no second one
// is opened.
void ScorerSheet::showSignInIfAsked() {
  if (shownSignIn_ || !GameCenter::instance()->isSignInSheetShown()) return;
  shownSignIn_ = createSignIn();
  shownSignIn_->showInCurrentView();
}

void ScorerSheet::dealloc() {
  // The list sheets pass through here as well, so only the registered sheet may clear the pointer.
  if (shownSignIn_ == this) shownSignIn_ = nullptr;
  Krel2Popup::dealloc();
}

void ScorerSheet::onButtonPressed(int32_t buttonId) {
  GameCenter* service = GameCenter::instance();
  const bool flying = showTimelineIndex < timelinesCount() && isTimelinePlaying(showTimelineIndex);
  // A press during the flight in gives no answer, and neither does one after the question was
  // settled, so a second tap cannot answer again.
  if (signIn_ && !flying && service->isSignInSheetShown()) {
    // Every button but the sign-in one, the close button included, counts as Cancel, so the
    // service does not keep waiting.
    service->answerSignInSheet(buttonId == kSignInButtonId ? GameCenter::LoginAnswer::Ok : GameCenter::LoginAnswer::Cancel);
  }
  Krel2Popup::onButtonPressed(buttonId);
}

void ScorerSheet::update(float delta) {
  Krel2Popup::update(delta);
  // Answered (a button, or the harness): the sheet leaves.
  if (signIn_ && !GameCenter::instance()->isSignInSheetShown() && !inTransition) hide();
}
