/*
 * Runs the daily gift screen from activation until it closes itself. Activation locks the gift
 * config, settles the day, loads the atlas if it is absent and builds the calendar with the
 * cycle's rewards. The calendar then drives the rest through two callbacks: a landing leads to the
 * grant, and the end of the sequence starts a countdown that update runs down to deactivation.
 * Preferences carry the cycle between visits, holding the day number and one pending reward per
 * day.
 */
#include "game/menus/daily/DailySpinFtpController.h"

#include "game/ads/AnalyticsSupervisor.h"
#include "game/menus/daily/DailySpinFtp.h"
#include "game/progress/DailySpinFtpConfig.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ScreenResourceLists.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

Preferences* prefs() { return Preferences::sharedInstance; }

}  // namespace

DailySpinFtpController* DailySpinFtpController::create() { return qvAutorelease(new DailySpinFtpController()); }

int32_t DailySpinFtpController::getCurrentDay() {
  if (DailySpinFtpConfig::instance()->periodsPassed > 1) return 0;
  // With no preferences store the day reads as 0, which makes rewardsOfCycle roll a new cycle.
  const int32_t stored = prefs() ? prefs()->getInt(DailySpinFtpConfig::dayKey()) : 0;
  return stored >= 0 && stored < DailySpinFtpConfig::kDays ? stored : 0;
}

QvString* DailySpinFtpController::pendingKey(int32_t day) { return QvString::format("daily_spin_day_%1", day); }

std::vector<Rewards::Result> DailySpinFtpController::rewardsOfCycle(int32_t day) {
  std::vector<Rewards::Result> rewards;
  for (int32_t d = 0; d < DailySpinFtpConfig::kDays; ++d) {
    // Day 0 rolls again on every call and overwrites all the stored rewards, so one showing should
    // call this once and pass the result on.
    if (day != 0) {
      rewards.push_back(Rewards::loadPending(pendingKey(d)));
      continue;
    }
    rewards.push_back(DailySpinFtpConfig::instance()->pickDayReward(d));
    Rewards::savePending(rewards.back(), pendingKey(d));
  }
  return rewards;
}

void DailySpinFtpController::collect(const Rewards::Result& reward, const Rewards::Result& bonus) {
  // Read before the ticket is accepted and the next day is written, because the answer depends on
  // the stored day. Day 2 leads to 3, and the big prize day leads back to 0.
  const int32_t day = getCurrentDay();
  const int32_t next = day == DailySpinFtpConfig::kBigPrizeDay ? 0 : day + 1;
  // Nothing is committed until every piece is in place; the grants may commit on their own, so
  // the ticket and the day go first.
  DailySpinFtpConfig::instance()->acceptTicket();
  if (prefs()) prefs()->setInt(next, DailySpinFtpConfig::dayKey(), false);
  for (const Rewards::Result* granted : {&reward, &bonus}) {
    // A claim without a skin bonus arrives here with a bonus of type kNone.
    if (granted->type == Rewards::kNone) continue;
    Rewards::apply(*granted);
    RoadTrace::line("daily gift collected " + std::to_string(granted->type) + " " + std::to_string(granted->amount));
  }
  if (prefs()) prefs()->save();
  RoadTrace::line("daily gift day -> " + std::to_string(next));
}

void DailySpinFtpController::onActivated() {
  Krel2View::onActivated();
  // Held from before the day is read until onDeactivated releases it.
  DailySpinFtpConfig::instance()->locked = true;
  day_ = getCurrentDay();
  // Opened by a reply that came while the menu was up, the calendar's pictures are not loaded yet.
  ResourceMgr* resources = Krel2ResourceMgr::running();
  if (resources && !resources->hasResource(DailySpinFtp::kAtlas)) {
    // Emptying the queue first keeps this load to the calendar's own list. It has to come before
    // createView, whose elements draw from these pictures.
    resources->clearQueue();
    resources->queueResources(ScreenResourceLists::dailySpin().data());
    resources->loadQueuedResources(true);
  }
  createView(day_, rewardsOfCycle(day_));
}

void DailySpinFtpController::createView(int32_t day, const std::vector<Rewards::Result>& rewards) {
  if (screen) {
    removeChild(screen);
    screen = nullptr;
  }
  screen = DailySpinFtp::create()->initWithDay(
      day % DailySpinFtpConfig::kDays, rewards,
      [this](const Rewards::Result& landed, bool first) {
        // The first landing grants both the gift and the skin bonus, so a later landing is only
        // logged.
        if (first) collect(landed, DailySpinFtp::candySkinBonus());
        logDayEvent("LAUNCH_DAILYGIFT_COLLECTED", "LAUNCH_PROMODAILYGIFT_COLLECTED");
      },
      [this] {
        // Only arms the countdown; the deactivation itself comes from update, outside the
        // calendar's callback.
        closing_ = true;
        closeDelay_ = kCloseDelay;
      });
  screen->setAnchors(CENTER, CENTER);
  addChild(screen);
  RoadTrace::line("daily gift day " + std::to_string(day) + " shown");
  logDayEvent("LAUNCH_DAILYGIFT_SHOWN", "LAUNCH_PROMODAILYGIFT_SHOWN");
}

void DailySpinFtpController::logDayEvent(const char* defaultEvent, const char* promoEvent) const {
  // Uses the day fixed at activation. By the time a claim is logged, collect has already moved the
  // stored day on.
  const int32_t day = day_;
  AnalyticsSupervisor::instance()->logEventF2pWithParams(
      screen && screen->isPromo() ? promoEvent : defaultEvent,
      [day](QvDictionary* params) { params->setObjectForKey(QvNumber::numberWithInt(day), U"day"_qs); });
}

void DailySpinFtpController::update(float dt) {
  Krel2View::update(dt);
  if (!closing_) return;
  closeDelay_ -= dt;
  if (closeDelay_ > 0) return;
  // Cleared before deactivating so the countdown fires once. With steps of 0.125 s the 0.3 s delay
  // runs 0.175, 0.05, -0.075 and closes on the third update.
  closing_ = false;
  deactivate();
}

bool DailySpinFtpController::processButtonDown(QV_BASE_BUTTON_EVENT) { return true; }

void DailySpinFtpController::onDeactivated() {
  DailySpinFtpConfig::instance()->locked = false;
  Krel2View::onDeactivated();
}
