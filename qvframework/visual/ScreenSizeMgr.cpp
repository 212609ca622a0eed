/*
 * Computes the design-to-screen scale and keeps elements attached to the visible edges. A new
 * screen size goes through recalculate, then relayoutAll, which reapplies the rules from stored
 * base positions and calls the listeners. The registry is guarded by the mutex, which is released
 * around each listener call; callsInProgress_ and listenerRounds_ record what is running
 * meanwhile, so that removal can wait for a call or postpone destruction.
 */
#include "qvframework/visual/ScreenSizeMgr.h"

#include <algorithm>

#include "qvframework/visual/BaseElement.h"

ScreenSizeMgr& ScreenSizeMgr::instance() {
  static ScreenSizeMgr manager;
  return manager;
}

void ScreenSizeMgr::setDesignSize(int32_t width, int32_t height) {
  designSize = {static_cast<float>(width), static_cast<float>(height)};
}

void ScreenSizeMgr::setScreenSize(int32_t width, int32_t height) {
  screenSize = {static_cast<float>(width), static_cast<float>(height)};
  recalculate();
  relayoutAll();
}

void ScreenSizeMgr::setScaleMode(int32_t mode) {
  scaleMode = mode;
  recalculate();
}

void ScreenSizeMgr::recalculate() {
  float sx = screenSize.x / designSize.x;
  float sy = screenSize.y / designSize.y;
  float ix = designSize.x / screenSize.x;
  float iy = designSize.y / screenSize.y;
  // Both axes share one scale. For a 640 x 960 design on a 1080 x 1920 screen the ratios are
  // 1.6875 and 2: kFit takes 1.6875, kFill takes 2. The inverses use the opposite choice so that
  // they stay reciprocal.
  if (scaleMode == kFit) {
    sx = sy = std::min(sx, sy);
    ix = iy = std::max(ix, iy);
  } else if (scaleMode == kFill) {
    sx = sy = std::max(sx, sy);
    ix = iy = std::min(ix, iy);
  }
  scale = {sx, sy};
  inverseScale = {ix, iy};
  // In design units, per side. In that example kFit gives offset.y of about 88.9 and a height of
  // about 1137.8; kFill gives offset.x -50 and a width of 540.
  offset = {(screenSize.x / scale.x - designSize.x) / 2, (screenSize.y / scale.y - designSize.y) / 2};
  extendedSize = {designSize.x + 2 * offset.x, designSize.y + 2 * offset.y};
}

void ScreenSizeMgr::applySizeRules(BaseElement* e, RuleList list) const {
  switch (list) {
    case kStretchWList: e->width = extendedSize.x; break;
    case kStretchHList: e->height = extendedSize.y; break;
    case kScaleXList: e->scaleX = extendedSize.x / designSize.x; break;
    case kScaleYList: e->scaleY = extendedSize.y / designSize.y; break;
    case kCoverXList: e->scaleX = extendedSize.x / e->width; break;
    case kCoverYList: e->scaleY = extendedSize.y / e->height; break;
    default: break;
  }
}

void ScreenSizeMgr::anchorElement(BaseElement* element, int32_t flags) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (flags & (kHorizontalCenter | kVerticalCenter)) return;
  // Stored before the shift below, so that a relayout starts from the unshifted position instead
  // of adding offsets up.
  if (flags & (kLeft | kRight | kTop | kBottom)) basePositions_.emplace(element, Vector{element->x, element->y});
  if (flags & kLeft) {
    lists_[kLeftList].push_back(element);
    element->x -= offset.x;
  } else if (flags & kRight) {
    lists_[kRightList].push_back(element);
    element->x += offset.x;
  }
  if (flags & kTop) {
    lists_[kTopList].push_back(element);
    element->y -= offset.y;
  } else if (flags & kBottom) {
    lists_[kBottomList].push_back(element);
    element->y += offset.y;
  }
  static const std::pair<int32_t, RuleList> sizeRules[] = {
      {kStretchWidth, kStretchWList}, {kStretchHeight, kStretchHList}, {kScaleX, kScaleXList},
      {kScaleY, kScaleYList},         {kCoverX, kCoverXList},          {kCoverY, kCoverYList}};
  for (const auto& [flag, list] : sizeRules) {
    if (flags & flag) {
      lists_[list].push_back(element);
      applySizeRules(element, list);
    }
  }
}

namespace {

// Depth of listener rounds on this thread, to keep a listener's relayout from recursing.
thread_local int32_t roundsOnThisThread = 0;

void destroyAll(const std::vector<ScreenSizeMgr::Listener*>& listeners) {
  for (ScreenSizeMgr::Listener* listener : listeners) listener->destroy();
}

}  // namespace

void ScreenSizeMgr::runListener(std::unique_lock<std::mutex>& lock, BaseElement* key, Listener* listener) {
  const std::thread::id self = std::this_thread::get_id();
  // Recorded before the mutex is released, so a thread removing this key already sees the call and
  // waits.
  callsInProgress_.push_back({key, self});
  lock.unlock();
  ++roundsOnThisThread;
  listener->onScreenSizeChanged(key);
  --roundsOnThisThread;
  lock.lock();
  // Searched afresh, because other calls may have changed the vector while the mutex was free.
  for (auto call = callsInProgress_.begin(); call != callsInProgress_.end(); ++call) {
    if (call->key == key && call->thread == self) {
      callsInProgress_.erase(call);
      break;
    }
  }
  listenerReturned_.notify_all();
}

std::vector<ScreenSizeMgr::Listener*> ScreenSizeMgr::endListenerRound() {
  // Rounds can overlap or nest, so only the last to end hands the retired listeners over. The
  // caller destroys them after unlocking, since destroy may run code that needs the registry.
  std::vector<Listener*> retired;
  if (--listenerRounds_ == 0) retired.swap(retiredListeners_);
  return retired;
}

bool ScreenSizeMgr::listenerRunsElsewhere(const BaseElement* key) const {
  for (const ListenerCall& call : callsInProgress_) {
    // A call on the current thread does not count: an element removed by its own listener would
    // otherwise wait for itself.
    if (call.key == key && call.thread != std::this_thread::get_id()) return true;
  }
  return false;
}

void ScreenSizeMgr::addListener(BaseElement* key, Listener* listener) {
  std::vector<Listener*> retired;
  bool inserted = false;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // The entry is examined before runListener, which releases the mutex and may let the entry be
    // erased.
    const auto [entry, isNew] = listeners_.emplace(key, listener);
    // The registered listener given again stays registered: only a different one is refused.
    inserted = isNew || entry->second == listener;
    // Raised before the call, so that a listener removed while it runs is retired rather than
    // destroyed under its own feet.
    ++listenerRounds_;
    runListener(lock, key, listener);
    retired = endListenerRound();
  }
  destroyAll(retired);
  // Nobody else owns a listener that was not registered.
  if (!inserted) listener->destroy();
}

void ScreenSizeMgr::removeElement(BaseElement* element) {
  Listener* doomed = nullptr;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // An element dying on another thread waits until its listener has returned.
    listenerReturned_.wait(lock, [this, element] { return !listenerRunsElsewhere(element); });
    basePositions_.erase(element);
    auto listener = listeners_.find(element);
    if (listener != listeners_.end()) {
      // While listeners are being told, the round may still hold this one: destroy it after.
      if (listenerRounds_ > 0) {
        retiredListeners_.push_back(listener->second);
      } else {
        doomed = listener->second;
      }
      listeners_.erase(listener);
    }
    for (auto& list : lists_) list.erase(std::remove(list.begin(), list.end(), element), list.end());
  }
  if (doomed) doomed->destroy();
}

void ScreenSizeMgr::applyRules() {
  for (BaseElement* e : lists_[kLeftList]) e->x = basePositions_[e].x - offset.x;
  for (BaseElement* e : lists_[kRightList]) e->x = basePositions_[e].x + offset.x;
  for (BaseElement* e : lists_[kTopList]) e->y = basePositions_[e].y - offset.y;
  for (BaseElement* e : lists_[kBottomList]) e->y = basePositions_[e].y + offset.y;
  // Follows the enum order, stretch before cover: the cover rules divide by the element's size, so
  // an element both stretched and covered on one axis ends with scale 1 there.
  for (int list = kStretchWList; list < kRuleCount; ++list) {
    for (BaseElement* e : lists_[list]) applySizeRules(e, static_cast<RuleList>(list));
  }
}

void ScreenSizeMgr::relayoutAll() {
  std::vector<Listener*> retired;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    applyRules();
    if (roundsOnThisThread > 0) return;
    // A copy, because listeners may change the map while the mutex is free. A listener added
    // meanwhile is not in it, but addListener has already applied it.
    const std::vector<std::pair<BaseElement*, Listener*>> round(listeners_.begin(), listeners_.end());
    ++listenerRounds_;
    for (const auto& [key, listener] : round) {
      // Removed (or replaced) by an earlier listener or another thread since the round began.
      const auto current = listeners_.find(key);
      if (current == listeners_.end() || current->second != listener) continue;
      runListener(lock, key, listener);
    }
    retired = endListenerRound();
  }
  destroyAll(retired);
}

void ScreenSizeMgr::setExternalInset(const void* owner, float value, int32_t flags) {
  std::lock_guard<std::mutex> lock(mutex_);
  externalInset_ = {owner, value, flags};
}

void ScreenSizeMgr::clearExternalInset(int32_t flags) {
  std::lock_guard<std::mutex> lock(mutex_);
  externalInset_ = {nullptr, 0, flags};
}
