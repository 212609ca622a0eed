#pragma once

#include <cstdint>

#include "qvframework/visual/BaseElement.h"

class Texture2D;

// A debugging view of one atlas: the whole texture fitted into the element over a grey ground,
// every quad outlined and numbered (the bundle's generated art also carries each quad's name
// and number), so that the catalogue's quads can be checked against the pictures.
class ContactSheet : public BaseElement {
 public:
  // Loads the resource through the application's resource manager when it is not loaded; the
  // sheet shows nothing when it is not an image.
  static ContactSheet* createWithResource(int32_t resourceId);

  void dealloc() override;
  void draw() override;

  Texture2D* texture = nullptr;

 private:
  // The decimal number with seven-segment strokes, top-left corner at (x, y).
  static void drawNumber(int32_t number, float x, float y, float digitHeight);
};
