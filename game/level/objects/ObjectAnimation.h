#pragma once

#include <cstdint>

class BaseElement;
class TimelineDelegate;

// What the animated level objects share: their element trees and timelines that hand over to
// the next one when they end.
namespace ObjectAnimation {

// The element tree of an element resource; an empty element when the resource is not loaded
// (levelrun and the tests run without the bundle's resources).
BaseElement* fromResource(int32_t resource);
// When timeline `from` of the element ends, timeline `to` plays.
void chain(BaseElement* element, int32_t from, int32_t to);
// When timeline `from` of the element ends, the element hides.
void hideAfter(BaseElement* element, int32_t from);
// The timeline loops, in the element and the children that follow it.
void setLooping(BaseElement* element, int32_t index);
// Stops every timeline, then plays that one.
void restart(BaseElement* element, int32_t index);
// Every timeline of the element's own (not its children's) reports to the delegate.
void setOwnTimelineDelegate(BaseElement* element, TimelineDelegate* delegate);

}  // namespace ObjectAnimation
