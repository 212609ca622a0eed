/*
 * Shows a texture, or one quad of its atlas, as a scene element. The creators look the texture up
 * and pass it to initWithTexture, which picks the first picture; the setters then change quad and
 * the element's size together, and draw reads quad to choose between whole texture and quad. Once
 * preCutSize is set, choosing another quad no longer changes the size. CroppedImage draws the same
 * way inside a scissor rectangle.
 */
#include "qvframework/visual/Image.h"

#include <GLES2/gl2.h>

#include <typeinfo>

#include "qvframework/core/QvString.h"
#include "qvframework/core/ResourceLookup.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/ActionData.h"
#include "qvframework/visual/PrimitiveElements.h"

Texture2D* textureOfResource(int32_t resourceId) { return dynamic_cast<Texture2D*>(getResource(resourceId)); }

// ---- Image ----

Image* Image::createWithTexture(Texture2D* texture) { return createInitialised<Image>(texture); }

Image* Image::createWithResID(int32_t resourceId) { return createWithTexture(textureOfResource(resourceId)); }

Image* Image::createFromElementData(XMLNode* node) {
  if (!node) return nullptr;
  Image* image = createWithResID(node->intAttribute(U"src"_qs));
  if (node->hasAttribute(U"quadToDraw"_qs)) image->setDrawQuad(node->intAttribute(U"quadToDraw"_qs));
  return image;
}

// Image id 327683 is 5 * 65536 + 3: quad 3 of resource 5.
Image* Image::createWithResIDQuad(int32_t imageId) {
  Image* image = createWithResID(imageResourceId(imageId));
  image->setDrawQuad(imageQuadIndex(imageId));
  return image;
}

Image* Image::initWithTexture(Texture2D* newTexture) {
  BaseElement::init();
  qvAssign(texture, newTexture);
  // Cleared before a quad is chosen, because setDrawQuad leaves the size alone while preCutSize is
  // set.
  preCutSize = false;
  masked = false;
  if (texture && texture->quadsCount > 0) setDrawQuad(0);
  else setDrawWholeTexture();
  return this;
}

void Image::dealloc() {
  qvClear(texture);
  BaseElement::dealloc();
}

void Image::setDrawWholeTexture() {
  quad = -1;
  width = texture ? texture->contentWidth : 0;
  height = texture ? texture->contentHeight : 0;
}

void Image::setDrawQuad(int32_t index) {
  // The index is stored even when the texture lacks that quad; only the size then stays as it was.
  // The mask turns -1 into 65535, so the whole texture can be chosen only through
  // setDrawWholeTexture.
  quad = imageQuadIndex(index);
  if (preCutSize || !texture || quad >= texture->quadsCount) return;
  const QuadRect& rect = texture->quadRects[static_cast<std::size_t>(quad)];
  width = rect.width;
  height = rect.height;
}

void Image::setDrawPreCutSize() {
  preCutSize = true;
  if (!texture) return;
  width = texture->frameWidth;
  height = texture->frameHeight;
}

void Image::drawQuad(int32_t index) {
  if (!texture) return;
  Vector offset;
  if (preCutSize && index >= 0 && index < texture->quadsCount) offset = texture->quadOffsets[static_cast<std::size_t>(index)];
  texture->drawQuadAt(index, drawX + offset.x, drawY + offset.y, masked);
}

void Image::draw() {
  preDraw();
  // Zero alpha skips only this element's own picture; preDraw and postDraw still run as a pair.
  if (texture && color.a != 0) {
    if (quad == -1) texture->drawAt(drawX, drawY, masked);
    else drawQuad(quad);
  }
  postDraw();
}

bool Image::handleAction(ActionData* data) {
  // The element gets the action first; AC_SDQ is looked at only when it declines.
  if (BaseElement::handleAction(data)) return true;
  if (!data || data->code != AC_SDQ) return false;
  // A parameter no integer holds (damaged element data) names no quad; converting it is undefined.
  if (data->p0 > -2147483648.0f && data->p0 < 2147483648.0f) setDrawQuad(static_cast<int32_t>(data->p0));
  return true;
}

int32_t Image::getImageId() const { return tag != -1 ? tag : getImageIdOf(this); }

int32_t Image::getImageIdOf(const Image* image) {
  const int32_t resourceId = image->texture ? image->texture->resourceId : 0;
  // quad is not masked here, so -1 sets all 32 bits and the id is -1 whatever the resource. Quad 3
  // of resource 5 gives 327683.
  return static_cast<int32_t>(static_cast<uint32_t>(image->quad) | (static_cast<uint32_t>(resourceId) << 16));
}

void Image::copyInto(const Image* source, Image* target, bool withChildren, bool withTimelines, bool shareActionData) {
  // Set directly, not through setDrawQuad, so no size is worked out here. The target's texture is
  // left alone and should already have this quad.
  target->quad = source->quad;
  target->preCutSize = source->preCutSize;
  source->copyPropertiesTo(target, withChildren, withTimelines, shareActionData);
}

// Compares the exact class, so a subclass such as CroppedImage answers false unless it overrides
// this.
bool Image::updatesOnlyItsTree() const { return typeid(*this) == typeid(Image); }

BaseElement* Image::copy(bool withChildren, bool withTimelines, bool shareActionData) {
  Image* copied = Image::createWithTexture(texture);
  copyInto(this, copied, withChildren, withTimelines, shareActionData);
  return copied;
}

// ---- CroppedImage ----

CroppedImage* CroppedImage::createWithResID(int32_t resourceId) {
  return createInitialised<CroppedImage>(textureOfResource(resourceId));
}

// visibleFraction starts at 0, so nothing shows until the caller sets it.
CroppedImage* CroppedImage::createWithResIDQuad(int32_t imageId) {
  CroppedImage* image = createWithResID(imageResourceId(imageId));
  image->setDrawQuad(imageQuadIndex(imageId));
  return image;
}

void CroppedImage::draw() {
  preDraw();
  // Quads batched earlier must go out before the scissor is on, or they would be clipped too.
  flushQuadBatch();
  glEnable(GL_SCISSOR_TEST);
  // The bottom visibleFraction of the element's box on screen.
  const ElementRect box = onScreenBox(this);
  // With box.y 100, height 200 and visibleFraction 0.25, the strip starts at 250 and is 50 high.
  setScissorRect(box.x, box.y + box.height * (1 - visibleFraction), box.width, box.height * visibleFraction);
  if (texture) {
    if (quad == -1) texture->drawAt(drawX, drawY, masked);
    else drawQuad(quad);
  }
  postDraw();
  // Sends out what was batched here while the scissor still applies; after glDisable it would be
  // drawn unclipped.
  flushQuadBatch();
  glDisable(GL_SCISSOR_TEST);
}
