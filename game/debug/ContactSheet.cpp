/*
 * Shows a resource's texture scaled to fit the element, with each quad outlined and numbered by
 * its index. createWithResource loads the resource if needed and keeps a reference to its texture,
 * which draw reads and dealloc releases. The numbers are drawn as line segments, so no font is
 * needed to label a sheet.
 */
#include "game/debug/ContactSheet.h"

#include <algorithm>
#include <string>

#include "qvframework/app/Application.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/Font.h"

namespace {

const RGBAColor kGround{0.25f, 0.25f, 0.25f, 1};
const RGBAColor kOutline{1, 0, 1, 1};
const RGBAColor kDigits{1, 1, 0, 1};

// Segments a-g (top, top right, bottom right, bottom, bottom left, top left, middle) of 0-9.
constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

}  // namespace

ContactSheet* ContactSheet::createWithResource(int32_t resourceId) {
  auto* sheet = new ContactSheet();
  sheet->init();
  sheet->setSize(640, 960);
  if (ResourceMgr* manager = QvF::Application::instance()->resourceMgr) {
    if (!manager->hasResource(resourceId)) manager->loadResource(resourceId, true);
    // A glyph sheet shows the texture of its font.
    QvObject* loaded = manager->ResourceMgr::getResource(resourceId);
    auto* font = dynamic_cast<Font*>(loaded);
    // A resource that is neither a font nor a texture leaves texture null, and draw then paints
    // nothing of its own.
    qvAssign(sheet->texture, font ? font->atlasTexture() : dynamic_cast<Texture2D*>(loaded));
  }
  return qvAutorelease(sheet);
}

void ContactSheet::dealloc() {
  qvClear(texture);
  BaseElement::dealloc();
}

// Expects a number of 0 or more, such as draw's quad indices, since each character is used as an
// index into kSegments.
void ContactSheet::drawNumber(int32_t number, float x, float y, float digitHeight) {
  const std::string digits = std::to_string(number);
  const float w = digitHeight / 2;
  const float h = digitHeight / 2;
  for (char c : digits) {
    const uint8_t on = kSegments[c - '0'];
    // The strokes follow the bit order of kSegments: the digit 1 is 0x06, bits 1 and 2, which are
    // the two strokes on the right.
    const struct {
      float x1, y1, x2, y2;
    } strokes[7] = {{0, 0, w, 0}, {w, 0, w, h}, {w, h, w, 2 * h}, {0, 2 * h, w, 2 * h},
                    {0, h, 0, 2 * h}, {0, 0, 0, h}, {0, h, w, h}};
    for (int32_t s = 0; s < 7; ++s) {
      if (on & (1 << s)) drawLine(x + strokes[s].x1, y + strokes[s].y1, x + strokes[s].x2, y + strokes[s].y2, kDigits);
    }
    // A digit 10 high is 5 wide and the next one starts 8 further on, leaving a gap of 3.
    x += w * 1.6f;
  }
}

void ContactSheet::draw() {
  preDraw();
  if (texture && texture->contentWidth > 0 && texture->contentHeight > 0) {
    // The smaller ratio makes both sides fit: a 1024 by 1024 texture in 640 by 960 gets 0.625, so
    // it is 640 by 640 with 160 free above and below.
    const float scale = std::min(width / texture->contentWidth, height / texture->contentHeight);
    const float left = drawX + (width - texture->contentWidth * scale) / 2;
    const float top = drawY + (height - texture->contentHeight * scale) / 2;
    drawRectWithColor(left, top, texture->contentWidth * scale, texture->contentHeight * scale, kGround);
    Matrix3x3 place = Matrix3x3::translation(left, top);
    place.m[0] = place.m[4] = scale;
    RenderStateStack::pushMultiplied(place);
    texture->drawAt(0, 0);
    // Outlines and numbers keep the same size on screen whatever the atlas's scale.
    const float pixel = 1 / scale;
    for (int32_t q = 0; q < texture->quadsCount; ++q) {
      const QuadRect& r = texture->quadRects[static_cast<std::size_t>(q)];
      drawRectOutline(r.x, r.y, r.width, r.height, kOutline);
      drawNumber(q, r.x + 3 * pixel, r.y + 3 * pixel, 10 * pixel);
    }
    RenderStateStack::popMatrix();
  }
  postDraw();
}
