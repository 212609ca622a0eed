#pragma once

#include <cstdint>

class BaseElement;
class TimelineDelegate;

// What the level's creatures share: their pictures and their sounds.
namespace CreatureSupport {

// The element tree of a loaded element file, or a plain element when the file is not loaded
// (a run without resources still simulates; it only shows nothing).
BaseElement* elementOrPlain(int32_t resource);
// Every timeline of the element's own (not its children's) reports to the delegate.
void setOwnTimelineDelegate(BaseElement* element, TimelineDelegate* delegate);
// Plays a sound at full volume when sound exists.
void playSound(int32_t id);
// Plays one of two takes (first or first + 1); the draw happens even without sound, so seeded
// runs draw the same numbers either way.
void playOneOfTwo(int32_t firstId);

}  // namespace CreatureSupport
