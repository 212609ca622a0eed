/*
 * Looks up element trees and atlas quads by resource number and checks each lookup before use, so
 * callers get null or a zero vector instead of a failure.
 */
#include "game/level/objects/ElementFiles.h"

#include <cmath>

#include "game/media/SoundMgr.h"
#include "qvframework/app/Application.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/Image.h"

namespace ElementFiles {

BaseElement* tree(int32_t resource, int32_t shareActionData) {
  // The application, its resource manager and the resource are tested in that order, since each
  // may be missing, before an element is made.
  QvF::Application* app = QvF::Application::existingInstance();
  if (!app || !app->resourceMgr || !app->resourceMgr->hasResource(resource)) return nullptr;
  return createElementFromResource(resource, shareActionData);
}

BaseElement* treeWithTimeline(int32_t resource, int32_t timeline, int32_t shareActionData) {
  BaseElement* made = tree(resource, shareActionData);
  if (!made) return nullptr;
  // Walks from the last child down, because removing a child shifts those behind it and a rising
  // index would skip one.
  for (int32_t i = made->childrenCount() - 1; i >= 0; --i) {
    BaseElement* child = made->getChild(i);
    if (!child || child->timelinesCount() <= timeline || !child->getTimeline(timeline)) made->removeChildAt(i);
  }
  return made;
}

Vector quadCentre(int32_t imageResource, int32_t quad) {
  const Texture2D* texture = textureOfResource(imageResource);
  if (!texture || quad < 0 || static_cast<std::size_t>(quad) >= texture->quadRects.size()) return {0, 0};
  const QuadRect& rect = texture->quadRects[static_cast<std::size_t>(quad)];
  const Vector offset = static_cast<std::size_t>(quad) < texture->quadOffsets.size()
                            ? texture->quadOffsets[static_cast<std::size_t>(quad)]
                            : Vector{0, 0};
  // An offset of (3, 4) with a quad of 15 by 10 gives (3 + 8, 4 + 5) = (11, 9).
  return {offset.x + std::ceil(rect.width / 2.0f), offset.y + std::ceil(rect.height / 2.0f)};
}

}  // namespace ElementFiles
