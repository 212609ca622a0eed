#pragma once

#include <GLES2/gl2.h>

#include <algorithm>
#include <vector>

#include "qvframework/core/Vector.h"
#include "qvframework/gfx/RenderStateStack.h"

// Helpers shared by the level's batch drawers.
namespace BatchDrawing {

// Registration in order of arrival, each member once, so seeded runs draw in the same order.
template <class T>
void addOnce(std::vector<T*>& members, T* member) {
  if (std::find(members.begin(), members.end(), member) == members.end()) members.push_back(member);
}

template <class T>
void remove(std::vector<T*>& members, T* member) {
  members.erase(std::remove(members.begin(), members.end(), member), members.end());
}

template <class T>
void append(std::vector<T>& to, const std::vector<T>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// One call of coloured triangles blended with (sourceFactor, destinationFactor), then the
// engine's premultiplied blending again.
void drawColoredTriangles(const std::vector<Vector>& vertices, const std::vector<RGBAColor>& colors, GLenum sourceFactor,
                          GLenum destinationFactor);

}  // namespace BatchDrawing
