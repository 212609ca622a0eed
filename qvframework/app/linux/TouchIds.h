#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace QvF {
namespace Linux {

// Engine ids of the touches that are down. Ids count 0, 1, 2, ... in the order fingers go down
// while others stay down; the first finger after all were lifted is 0 again.
class TouchIds {
 public:
  // The platform's identity of a finger (or of the mouse).
  using Key = uint64_t;
  struct Touch {
    Key key = 0;
    int32_t id = 0;
    float x = 0, y = 0;  // last known position, pixels
  };

  // The touch's id: a new one, or the stored one when the key is already down.
  int32_t began(Key key, float x, float y);
  // The id of a touch that is down, remembering its position; -1 for an unknown key.
  int32_t moved(Key key, float x, float y);
  // Forgets the touch and returns its id (-1 for an unknown key); once none is down the ids
  // start again from 0.
  int32_t ended(Key key);
  // Forgets every touch.
  void clear();

  // The touches that are down, by id.
  std::vector<Touch> active() const;
  bool empty() const { return touches_.empty(); }

 private:
  std::map<Key, Touch> touches_;
  int32_t nextTouchId_ = 0;
};

}  // namespace Linux
}  // namespace QvF
