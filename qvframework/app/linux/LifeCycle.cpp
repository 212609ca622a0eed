/*
 * Moves one state variable through the life cycle, storing each new state before the listener is
 * called, so a listener that asks sees the state being entered.
 */
#include "qvframework/app/linux/LifeCycle.h"

namespace QvF {
namespace Linux {

void LifeCycle::focusLost() {
  if (state_ != State::Active) return;
  state_ = State::Inactive;
  listener_.willResignActive();
}

void LifeCycle::minimized() {
  // From Active this resigns first; in Background or Terminated both guards stop it and nothing is
  // sent.
  focusLost();
  if (state_ != State::Inactive) return;
  state_ = State::Background;
  listener_.didEnterBackground();
}

void LifeCycle::restored() {
  if (state_ != State::Background) return;
  state_ = State::Inactive;
  listener_.willEnterForeground();
}

void LifeCycle::focusGained() {
  restored();
  if (state_ != State::Inactive) return;
  state_ = State::Active;
  listener_.didBecomeActive();
}

void LifeCycle::close() {
  if (state_ == State::Terminated) return;
  // Resigns only from Active; Background goes straight to willTerminate.
  focusLost();
  state_ = State::Terminated;
  listener_.willTerminate();
}

}  // namespace Linux
}  // namespace QvF
