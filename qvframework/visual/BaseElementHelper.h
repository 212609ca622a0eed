#pragma once

#include <cstdint>
#include <functional>

#include "qvframework/core/Vector.h"
#include "qvframework/visual/BaseElement.h"

namespace BaseElementHelper {

// The element's rotation plus that of every ancestor.
float getAbsoluteRotation(const BaseElement* element);
// The draw rectangle scaled about its centre by the product of the scales of the element and
// its ancestors.
ElementRect getScaledRect(const BaseElement* element);
Vector getCenter(const BaseElement* element);
// Moves *value towards target by speed·dt without passing it; true once it is there. False at
// once when it already was.
bool moveTowards(float* value, float target, float speed, float dt);
// Puts on the element a timeline that calls command (with how often its key was reached) once
// delay seconds have passed after the timeline is played; a timeline at index (when 0 <= index
// < timelinesCount) is replaced, otherwise the first empty slot is used. Returns the slot; the
// caller plays it when the countdown is to start.
int32_t setDeferredTimlineCommand(BaseElement* element, float delay, int32_t index, std::function<void(float)> command);

}  // namespace BaseElementHelper
