#pragma once

class BaseElement;

namespace BusySpinner {

// The game's busy wheel: a wheel turning once every 0.8 s (looping) over a second picture, sized
// to the wheel. The overlay, the video tiles and the avatars share it.
BaseElement* create();

}  // namespace BusySpinner
