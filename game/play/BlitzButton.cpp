/*
 * Keeps the badge in step with the Blitz matches: it registers with the data provider, and refresh
 * works out the pending reward and the turn count and picks the badge from them.
 */
#include "game/play/BlitzButton.h"

#include <algorithm>
#include <string>

#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/Image.h"

namespace {

constexpr int32_t kRoundButtons = 193;

}  // namespace

BlitzButton* BlitzButton::initWith(ButtonDelegate* delegate, int32_t id) {
  ButtonWithBadge::initWith(delegate, id);
  BlitzDataProvider* provider = BlitzDataProvider::instance();
  // The provider reports changes only from here on, so the first state is fetched by the refresh
  // that follows.
  provider->addDelegate(this);
  refresh(provider->getActiveGames());
  return this;
}

void BlitzButton::dealloc() {
  // Unregistered before the base is torn down, so the provider keeps no pointer to a dead button.
  BlitzDataProvider::instance()->removeDelegate(this);
  ButtonWithBadge::dealloc();
}

void BlitzButton::onActiveGamesChanged(BlitzDataProvider*, const std::vector<Blitz::Game>& games) { refresh(games); }

void BlitzButton::refresh(const std::vector<Blitz::Game>& games) {
  rewardPending_ = std::any_of(games.begin(), games.end(), [](const Blitz::Game& g) { return BlitzHelper::isRewardPending(g); });
  // The turns are counted over the provider's matches, whatever list was passed.
  const std::vector<Blitz::Game>& active = BlitzDataProvider::instance()->getActiveGames();
  myTurnCount_ = static_cast<int32_t>(std::count_if(active.begin(), active.end(), [](const Blitz::Game& g) {
    return g.me.blitzState != Blitz::Player::kTurnDone;
  }));
  const int32_t image = makeImageId(kRoundButtons, kImage);
  const int32_t badge = makeImageId(kRoundButtons, kBadgeImage);
  // A reward outranks turns: one reward and three open turns show "!", not 3. With neither, image
  // -1 and a null text leave the badge out.
  if (rewardPending_) {
    setImageWithBadge(image, badge, U"!"_qs);
  } else if (myTurnCount_ > 0) {
    setImageWithBadge(image, badge, QvString::createWithStdString(std::to_string(myTurnCount_)));
  } else {
    setImageWithBadge(image, -1, nullptr);
  }
}
