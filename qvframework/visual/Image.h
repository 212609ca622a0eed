#pragma once

#include <cstdint>

#include "qvframework/visual/BaseElement.h"

class Texture2D;
class XMLNode;

// An image id packs a picture into 32 bits: the texture's resource id in the high 16 bits, the
// atlas quad in the low 16 bits. -1 names a whole texture.
constexpr int32_t makeImageId(int32_t resourceId, int32_t quad) {
  return static_cast<int32_t>((static_cast<uint32_t>(resourceId) << 16) | (static_cast<uint32_t>(quad) & 0xFFFFu));
}
constexpr int32_t imageResourceId(int32_t imageId) { return imageId >> 16; }
constexpr int32_t imageQuadIndex(int32_t imageId) { return imageId & 0xFFFF; }

// The loaded texture of a resource, or null when it is not loaded or not a texture.
Texture2D* textureOfResource(int32_t resourceId);

// A scene element showing a texture: its whole content or one of its atlas quads. With
// preCutSize the element takes the size of the uncut frame and each quad sits at its offset
// inside it, as the artist placed the pieces.
//
// An image made from a resource that is not loaded has no texture: it is 0 x 0 and draws only
// its children.
class Image : public BaseElement {
 public:
  static Image* createWithTexture(Texture2D* texture);
  static Image* createWithResID(int32_t resourceId);
  // The common way to make an image: quad imageId & 0xFFFF of resource imageId >> 16.
  static Image* createWithResIDQuad(int32_t imageId);
  // An image of an element description: "src" the texture's resource id (never loaded here),
  // "quadToDraw" the quad.
  static Image* createFromElementData(XMLNode* node);

  void dealloc() override;
  void draw() override;
  // Action AC_SDQ draws quad p0; the others are the element's.
  bool handleAction(ActionData* data) override;
  // The tag when one is set, else the image id.
  int32_t getTag() const override { return getImageId(); }
  // A new image on the same texture with the same quad, pre-cut state and element fields.
  BaseElement* copy(bool withChildren, bool withTimelines, bool shareActionData) override;

  // Retains the texture; draws quad 0 when the texture has quads, else the whole texture.
  virtual Image* initWithTexture(Texture2D* newTexture);
  virtual void setDrawWholeTexture();
  // Takes the low 16 bits of index; the element takes the quad's size unless pre-cut.
  virtual void setDrawQuad(int32_t index);
  // The element takes the texture's frame size; quads are drawn at their offsets.
  virtual void setDrawPreCutSize();
  virtual void drawQuad(int32_t index);

  int32_t getImageId() const;
  // quad | (resource id << 16), whatever the tag.
  static int32_t getImageIdOf(const Image* image);
  // Quad and pre-cut state, then the element fields (with the children and timelines asked for).
  static void copyInto(const Image* source, Image* target, bool withChildren = false, bool withTimelines = false,
                       bool shareActionData = false);

  Texture2D* texture = nullptr;
  bool preCutSize = false;
  // Draws with the masked shader: nearly transparent fragments are dropped.
  bool masked = false;
  int32_t quad = -1;

 protected:
  bool updatesOnlyItsTree() const override;
  // Element alloc for subclasses' creators: an autoreleased new T initialised on the texture.
  template <class T>
  static T* createInitialised(Texture2D* texture) {
    auto* image = new T();
    image->initWithTexture(texture);
    return qvAutorelease(image);
  }
};

// An image of which only the lower visibleFraction of the height is drawn (fill gauges); the
// children are clipped with it.
class CroppedImage : public Image {
 public:
  static CroppedImage* createWithResIDQuad(int32_t imageId);
  static CroppedImage* createWithResID(int32_t resourceId);

  void draw() override;

  float visibleFraction = 0;
};
