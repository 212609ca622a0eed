#pragma once

#include <cstdint>

#include "qvframework/core/Vector.h"

class BaseElement;

// What level objects take from the loaded resources: element trees and atlas quads. Each answers
// quietly (null, zero) when the resource is not loaded, so a level runs the same without art.
namespace ElementFiles {

// The element tree of an element file, or null when it is not loaded.
BaseElement* tree(int32_t resource, int32_t shareActionData);
// The tree keeping only the children that own the timeline, or null.
BaseElement* treeWithTimeline(int32_t resource, int32_t timeline, int32_t shareActionData);
// The centre of an atlas quad: its offset plus the next whole number at or above half its size.
Vector quadCentre(int32_t imageResource, int32_t quad);

}  // namespace ElementFiles
