/*
 * Turns atlas data into layout: quad sizes, offsets and the distances between aligned points, then
 * positions for elements. The readers go through findQuad, or straight to the texture for frame
 * sizes, and fall back to zero; the setters build on the readers and write the result to the
 * element. Textures are only looked up here, so one must be loaded before its numbers are asked
 * for, or elements land at zero without an error. The last two functions build containers of
 * mirrored copies of one quad.
 */
#include "qvframework/visual/ImageQuads.h"

#include <cmath>

#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

// The quad's rectangle and offset, or nothing for a texture not loaded or a quad it lacks.
bool findQuad(int32_t imageId, QuadRect& rect, Vector& offset) {
  const Texture2D* texture = textureOfResource(imageResourceId(imageId));
  const int32_t quad = imageQuadIndex(imageId);
  // The quad index is masked to 16 bits and cannot be negative, so the upper bound is enough. On
  // false, rect and offset are not written and callers must supply their own zero.
  if (!texture || quad >= texture->quadsCount) return false;
  rect = texture->quadRects[static_cast<std::size_t>(quad)];
  offset = texture->quadOffsets[static_cast<std::size_t>(quad)];
  return true;
}

// The aligned point of a box at origin with the given size.
Vector alignedPoint(Vector origin, float width, float height, int32_t alignment) {
  // Each bit is tested on its own and adds its share. Halves are rounded up to stay on whole
  // points: VCENTER of height 25 adds 13.
  if (alignment & BaseElement::BOTTOM) origin.y += height;
  if (alignment & BaseElement::VCENTER) origin.y += std::ceil(height / 2);
  if (alignment & BaseElement::RIGHT) origin.x += width;
  if (alignment & BaseElement::HCENTER) origin.x += std::ceil(width / 2);
  return origin;
}

// The aligned point of id, where -1 stands for the frame of other's texture.
Vector alignedPointOf(int32_t imageId, int32_t alignment, int32_t other) {
  if (imageId == -1) {
    // other must be a real image id here, as it names the texture whose frame is used; two ids of
    // -1 name none.
    const Vector frame = getResourceFrameSize(imageResourceId(other));
    return alignedPoint(Vector{0, 0}, frame.x, frame.y, alignment);
  }
  return getQuadOffsetAligned(imageId, alignment);
}

}  // namespace

Vector getResourceFrameSize(int32_t resourceId) {
  const Texture2D* texture = textureOfResource(resourceId);
  return texture ? Vector{texture->frameWidth, texture->frameHeight} : Vector{0, 0};
}

Vector getQuadSize(int32_t imageId) {
  QuadRect rect;
  Vector offset;
  return findQuad(imageId, rect, offset) ? Vector{rect.width, rect.height} : Vector{0, 0};
}

Vector getQuadOffset(int32_t imageId) {
  QuadRect rect;
  Vector offset;
  return findQuad(imageId, rect, offset) ? offset : Vector{0, 0};
}

Vector getQuadOffsetAligned(int32_t imageId, int32_t alignment) {
  QuadRect rect;
  Vector offset;
  // Returns before aligning, so a quad that is not there gives the origin whatever the alignment.
  if (!findQuad(imageId, rect, offset)) return Vector{0, 0};
  return alignedPoint(offset, rect.width, rect.height, alignment);
}

Vector getQuadCenter(int32_t imageId) {
  const Vector offset = getQuadOffset(imageId);
  const Vector size = getQuadSize(imageId);
  // Offset (10, 20) and size (25, 40) give (23, 40), as 12.5 is rounded up to 13.
  return Vector{offset.x + std::ceil(size.x / 2), offset.y + std::ceil(size.y / 2)};
}

// With a at (10, 20) and b at (50, 25) the result is (40, 5). If only one quad is found, the other
// counts as (0, 0) and no failure is reported.
Vector getRelativeQuadOffset(int32_t imageIdA, int32_t imageIdB) {
  const Vector a = getQuadOffset(imageIdA);
  const Vector b = getQuadOffset(imageIdB);
  return Vector{b.x - a.x, b.y - a.y};
}

// Each id is passed the other as its fallback, so an element can be placed against the full frame:
// with A as -1, a is a point of the frame that B was cut from.
Vector getRelativeQuadPosition(int32_t imageIdA, int32_t alignmentA, int32_t imageIdB, int32_t alignmentB) {
  const Vector a = alignedPointOf(imageIdA, alignmentA, imageIdB);
  const Vector b = alignedPointOf(imageIdB, alignmentB, imageIdA);
  return Vector{b.x - a.x, b.y - a.y};
}

void setPositionToQuadCenter(BaseElement* element, int32_t imageId) {
  const Vector center = getQuadCenter(imageId);
  element->x = center.x;
  element->y = center.y;
  // The anchor has to change with the position, since x and y now name the element's middle.
  element->anchor = BaseElement::CENTER;
}

// The anchor is left as it is, so the caller must have set one that suits a top-left offset.
void setPositionToQuadOffset(BaseElement* element, int32_t imageId) {
  const Vector offset = getQuadOffset(imageId);
  element->x = offset.x;
  element->y = offset.y;
}

void setPositionRelativeToQuad(BaseElement* element, int32_t imageIdA, int32_t imageIdB) {
  const Vector position = getRelativeQuadOffset(imageIdA, imageIdB);
  element->x = position.x;
  element->y = position.y;
}

void setPositionRelativeAligned(BaseElement* element, int32_t imageIdA, int32_t alignmentA, int32_t imageIdB,
                                int32_t alignmentB) {
  const Vector position = getRelativeQuadPosition(imageIdA, alignmentA, imageIdB, alignmentB);
  element->x = position.x;
  element->y = position.y;
}

void setPositionRelativeAlignedWithAnchor(BaseElement* element, int32_t imageIdA, int32_t alignmentA, int32_t imageIdB,
                                          int32_t alignmentB, int32_t mode) {
  const Vector position = getRelativeQuadPosition(imageIdA, alignmentA, imageIdB, alignmentB);
  element->setPosition(position.x, position.y);
  // The distance was measured from point alignmentA of A to point alignmentB of B. It places the
  // element correctly when the parent stands for A and the element for B, with anchors at those
  // same points. Other modes leave both anchors to the caller.
  if (mode == 1) {
    element->parentAnchor = static_cast<int8_t>(alignmentA);
    element->anchor = static_cast<int8_t>(alignmentB);
  }
}

void centerImageOnQuad(BaseElement* element, int32_t resourceId, int32_t imageId) {
  const Vector offset = getQuadOffset(imageId);
  const Vector frame = getResourceFrameSize(resourceId);
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  const Vector& physical = screen.screenSize;
  const Vector& scale = screen.scale;
  const Vector& margin = screen.offset;
  // The space left beside the scaled frame is halved and divided by scale to get back to points;
  // the screen offset is then taken off. With screen width 1000, scale 2 and frame width 400, that
  // is (1000 - 800) * 0.5 / 2 = 50; quad offset 30 and margin 10 make x 70. The scale must not be
  // zero, and a NaN frame size gives a NaN position.
  element->setPosition(offset.x - margin.x + (physical.x - frame.x * scale.x) * 0.5f / scale.x,
                       offset.y - margin.y + (physical.y - frame.y * scale.y) * 0.5f / scale.y);
}

BaseElement* createSymmetricImage(int32_t imageId) {
  BaseElement* container = BaseElement::create();
  Image* left = Image::createWithResIDQuad(imageId);
  // The left copy hangs by its right edge and the other by its left edge, both from the
  // container's top centre, so they meet there.
  left->setAnchors(BaseElement::RIGHT | BaseElement::TOP, BaseElement::HCENTER | BaseElement::TOP);
  Image* right = Image::createWithResIDQuad(imageId);
  right->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::HCENTER | BaseElement::TOP);
  right->scaleX = -1;
  container->addChild(left);
  container->addChild(right);
  // Room for both halves: a quad 64 wide makes a container 128 wide. A quad whose texture is not
  // loaded gives 0 x 0.
  container->setSize(left->width * 2, left->height);
  return container;
}

BaseElement* createFourQuadrantImage(int32_t imageId) {
  struct Quadrant {
    int8_t anchor;
    float scaleX, scaleY;
  };
  // The anchor is the corner of the copy that touches the centre, so RIGHT | BOTTOM is the
  // top-left copy, drawn unmirrored. The copies on the right are flipped in x, those at the bottom
  // in y.
  const Quadrant quadrants[] = {
      {BaseElement::RIGHT | BaseElement::BOTTOM, 1, 1},
      {BaseElement::LEFT | BaseElement::BOTTOM, -1, 1},
      {BaseElement::RIGHT | BaseElement::TOP, 1, -1},
      {BaseElement::LEFT | BaseElement::TOP, -1, -1},
  };
  BaseElement* container = BaseElement::create();
  for (const Quadrant& q : quadrants) {
    Image* image = Image::createWithResIDQuad(imageId);
    image->setAnchors(q.anchor, BaseElement::CENTER);
    image->setScale(q.scaleX, q.scaleY);
    container->addChild(image);
  }
  // Runs after the loop because the size is taken from the children.
  container->fitSizeToChildren();
  return container;
}
