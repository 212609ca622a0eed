#pragma once

namespace QvF {
namespace Linux {

// Turns the window's focus, minimise and close events into the platform's life-cycle calls in
// the platform's order: an application is resigned before it goes to the background, and comes
// back to the foreground before it becomes active again. Events that do not fit the current
// state add the missing steps or are ignored.
class LifeCycle {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void willResignActive() = 0;
    virtual void didEnterBackground() = 0;
    virtual void willEnterForeground() = 0;
    virtual void didBecomeActive() = 0;
    virtual void willTerminate() = 0;
  };

  enum class State { Active, Inactive, Background, Terminated };

  explicit LifeCycle(Listener& listener) : listener_(listener) {}

  void focusLost();    // resign
  void minimized();    // (resign), background
  void restored();     // foreground
  void focusGained();  // (foreground), become
  void close();        // (resign), terminate

  State state() const { return state_; }
  bool isActive() const { return state_ == State::Active; }
  bool isTerminated() const { return state_ == State::Terminated; }

 private:
  Listener& listener_;
  State state_ = State::Active;
};

}  // namespace Linux
}  // namespace QvF
