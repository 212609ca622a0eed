/*
 * Keeps a map from platform key to touch, which began fills, moved updates and ended empties, so
 * each finger holds one small id while it is down.
 */
#include "qvframework/app/linux/TouchIds.h"

#include <algorithm>

namespace QvF {
namespace Linux {

int32_t TouchIds::began(Key key, float x, float y) {
  auto [it, isNew] = touches_.try_emplace(key, Touch{key, nextTouchId_, x, y});
  if (isNew) {
    // A repeated key keeps its id and uses up no number.
    ++nextTouchId_;
  } else {
    it->second.x = x;
    it->second.y = y;
  }
  return it->second.id;
}

int32_t TouchIds::moved(Key key, float x, float y) {
  const auto it = touches_.find(key);
  if (it == touches_.end()) return -1;
  it->second.x = x;
  it->second.y = y;
  return it->second.id;
}

int32_t TouchIds::ended(Key key) {
  const auto it = touches_.find(key);
  if (it == touches_.end()) return -1;
  const int32_t id = it->second.id;
  touches_.erase(it);
  // With 0 and 1 down, lifting 0 makes the next finger 2, not 0.
  if (touches_.empty()) nextTouchId_ = 0;
  return id;
}

void TouchIds::clear() {
  touches_.clear();
  nextTouchId_ = 0;
}

std::vector<TouchIds::Touch> TouchIds::active() const {
  std::vector<Touch> result;
  for (const auto& [key, touch] : touches_) result.push_back(touch);
  // The map is ordered by key, not by id.
  std::sort(result.begin(), result.end(), [](const Touch& a, const Touch& b) { return a.id < b.id; });
  return result;
}

}  // namespace Linux
}  // namespace QvF
