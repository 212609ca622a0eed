/*
 * Counts the offers for the store button's badge and decides whether the badge shows. A change in
 * the sales leads to a recount and a new image. The button is its own delegate, so a press first
 * hides the badge and then goes on to the outer delegate.
 */
#include "game/play/StoreButton.h"

#include <string>

#include "game/ads/AdSeams.h"
#include "game/store/StoreCategory.h"
#include "game/media/SeamLog.h"
#include "game/media/SeamView.h"
#include "game/store/StoreHelper.h"
#include "game/store/StoreXMLParser.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/Image.h"

namespace {

constexpr int32_t kRoundButtons = 193;
// Shared by all store buttons. Another button that is already on screen takes it up at its next
// refresh().
bool badgeDismissed = false;

}  // namespace

StoreButton* StoreButton::initWith(ButtonDelegate* outerDelegate, int32_t id) {
  ButtonWithBadge::initWith(this, id);
  outerDelegate_ = outerDelegate;
  if (!isFreeToPlayBuild()) {
    // Setting the flag keeps the badge hidden even when onSalesChanged() later finds a count above
    // 0.
    badgeDismissed = true;
  } else {
    // Reading the configuration refreshes the sales the badge counts.
    StoreXMLParser::create();
    recount();
  }
  refresh();
  // Registered only after the first refresh; dealloc() must undo it.
  StoreSales::instance()->addListener(this);
  return this;
}

void StoreButton::dealloc() {
  StoreSales::instance()->removeListener(this);
  ButtonWithBadge::dealloc();
}

void StoreButton::recount() {
  count_ = StoreCategory::countSaleBadge();
  RoadTrace::storeBadge(count_);
}

void StoreButton::refresh() {
  const int32_t image = makeImageId(kRoundButtons, kImage);
  if (count_ <= 0 || badgeDismissed) {
    setImageWithBadge(image, -1, nullptr);
  } else {
    setImageWithBadge(image, makeImageId(kRoundButtons, kBadgeImage), QvString::createWithStdString(std::to_string(count_)));
  }
}

void StoreButton::onSalesChanged() {
  recount();
  refresh();
}

void StoreButton::onButtonPressed(int32_t id) {
  badgeDismissed = true;
  refresh();
  if (outerDelegate_) outerDelegate_->onButtonPressed(id);
}

bool StoreButton::isBadgeDismissed() { return badgeDismissed; }

void StoreButton::resetBadgeDismissed() { badgeDismissed = false; }
