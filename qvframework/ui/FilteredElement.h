#pragma once

#include <cstdint>
#include <vector>

class FlashAnimation;

// A flash animation from the loaded element resource id keeping only the top-level children that
// take part in the given timelines: the root's properties and timelines, then a copy of each
// such child with its subtree. Null when the resource holds no element tree. Autoreleased.
FlashAnimation* createFilteredElement(int32_t resourceId, bool shareActionData, const std::vector<int32_t>& timelines);
FlashAnimation* createFilteredElementShared(int32_t resourceId, const std::vector<int32_t>& timelines);
// The same with the top-level children at the given indices (in the file's order) instead;
// indices beyond the file's children are skipped. Null when the resource holds no element tree.
FlashAnimation* createElementKeepingChildren(int32_t resourceId, const std::vector<int32_t>& childIndices);
