/*
 * Draws one atlas sheet with the caller's painter and returns it as RGBA pixels in a Canvas.
 * drawArtSheet gives every quad its own clip and translation, so the painter works from (0, 0) and
 * can't draw outside the quad's rectangle. It then turns cairo's words into bytes and marks which
 * pixels belong to quads, and only after that does extrudeEdges widen the quads into the gaps.
 * That order matters, as extrusion reads finished pixels and uses the marks to leave other quads
 * alone.
 */
#include "tools/bundle/art/ArtSheet.h"

#include <algorithm>
#include <numeric>

namespace Bundle::Art {
namespace {

// Copies a quad's outermost pixels one pixel outwards, into the gap the packer leaves between
// quads: filtered drawing that samples across the quad's edge then meets the quad's own colour,
// not the empty gap, so tiles drawn edge to edge show no seam. Pixels of other quads stay.
void extrudeEdges(std::vector<uint8_t>& pixels, const std::vector<bool>& owned, int width, int height,
                  const AtlasQuadRect& r) {
  const int left = static_cast<int>(r.x), top = static_cast<int>(r.y);
  const int right = left + static_cast<int>(r.width) - 1, bottom = top + static_cast<int>(r.height) - 1;
  if (right < left || bottom < top) return;
  auto copy = [&](int fromX, int fromY, int toX, int toY) {
    // Gap pixels aren't marked as owned, so where two quads lie one pixel apart the later one's
    // colour wins.
    if (toX < 0 || toY < 0 || toX >= width || toY >= height || owned[static_cast<std::size_t>(toY) * width + toX]) return;
    std::copy_n(pixels.begin() + (static_cast<std::size_t>(fromY) * width + fromX) * 4, 4,
                pixels.begin() + (static_cast<std::size_t>(toY) * width + toX) * 4);
  };
  for (int x = left; x <= right; ++x) {
    copy(x, top, x, top - 1);
    copy(x, bottom, x, bottom + 1);
  }
  // The rows run one past both ends with the source row clamped, so the corners of the gap are
  // filled too: y = top - 1 copies (left, top) to (left - 1, top - 1).
  for (int y = top - 1; y <= bottom + 1; ++y) {
    const int from = std::clamp(y, top, bottom);
    copy(left, from, left - 1, y);
    copy(right, from, right + 1, y);
  }
}

}  // namespace

Canvas drawArtSheet(const Catalogue::ImageLayout& layout, const std::string& baseName, bool opaque,
                    QuadPainter painter) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layout.sheetWidth, layout.sheetHeight);
  cairo_t* cr = cairo_create(surface);
  if (opaque) {
    cairo_set_source_rgb(cr, 0.19, 0.19, 0.22);
    cairo_paint(cr);
  }
  const std::vector<AtlasQuadRect>& rects = layout.quadRects;
  std::vector<int> order(rects.size());
  std::iota(order.begin(), order.end(), 0);
  // Larger areas go first so that a small quad overlapping a large one ends on top; equal areas
  // keep the layout's order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return rects[a].width * rects[a].height > rects[b].width * rects[b].height;
  });
  Quad quad;
  quad.count = static_cast<int>(rects.size());
  quad.image = baseName;
  for (int index : order) {
    const AtlasQuadRect& r = rects[index];
    quad.index = index;
    quad.width = r.width;
    quad.height = r.height;
    cairo_save(cr);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_clip(cr);
    cairo_translate(cr, r.x, r.y);
    painter(cr, quad);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  // Pending drawing must reach the surface's memory before its pixels are read directly.
  cairo_surface_flush(surface);

  // Cairo keeps premultiplied ARGB in native-endian 32-bit words.
  const int width = layout.sheetWidth, height = layout.sheetHeight;
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    uint8_t* out = pixels.data() + static_cast<std::size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) {
      const uint32_t p = row[x];
      // The colour stays premultiplied and only the byte order changes: 0x80402010 becomes 40 20
      // 10 80 on a sheet that isn't opaque.
      out[x * 4 + 0] = static_cast<uint8_t>(p >> 16);
      out[x * 4 + 1] = static_cast<uint8_t>(p >> 8);
      out[x * 4 + 2] = static_cast<uint8_t>(p);
      out[x * 4 + 3] = opaque ? 255 : static_cast<uint8_t>(p >> 24);
    }
  }
  cairo_surface_destroy(surface);
  std::vector<bool> owned(static_cast<std::size_t>(width) * height, false);
  for (const AtlasQuadRect& r : rects) {
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(height, static_cast<int>(r.y + r.height)); ++y) {
      for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(width, static_cast<int>(r.x + r.width)); ++x) {
        owned[static_cast<std::size_t>(y) * width + x] = true;
      }
    }
  }
  for (const AtlasQuadRect& r : rects) extrudeEdges(pixels, owned, width, height, r);
  return Canvas(width, height, std::move(pixels));
}

}  // namespace Bundle::Art
