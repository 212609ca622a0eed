/*
 * Turns shapes, textured quads and tiled areas into GL draws from arrays in client memory, and
 * computes points on Bezier curves. A drawing function makes its shader current, sets the colour
 * where the shader takes one, and passes its arrays to a common tail that loads the transform,
 * draws and counts. Textured quads may be held back instead: in an explicit batch until
 * endQuadBatch, or in an automatic one until the texture changes or flushQuadBatch is called.
 * Since the automatic batch delays drawing, code that changes the target or the scissor flushes it
 * first.
 */
#include "qvframework/gfx/GLPrimitives.h"

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/DrawStats.h"
#include "qvframework/gfx/ScreenMapping.h"
#include "qvframework/gfx/Shader.h"
#include "qvframework/gfx/Texture2D.h"

namespace {

// Textured quads collected for one draw: transformed vertices, texture coordinates and the tint
// of each vertex, all of one texture.
struct CollectedQuads {
  GLuint texture = kNoTexture;
  std::vector<Vector> positions;
  std::vector<Vector> texCoords;
  std::vector<RGBAColor> colors;

  // Fixes the transform and the current colour at the time of collecting, so later changes to the
  // render state do not reach quads already held. Each quad adds six entries to all three lists,
  // which keeps them equally long for the draw.
  void append(const Vector quadPositions[6], const Vector quadTexCoords[6], const Matrix3x3& transform) {
    const RGBAColor color = RenderStateStack::getColor();
    for (int i = 0; i < 6; ++i) {
      Vector p = quadPositions[i];
      transform.transformPoint(p.x, p.y);
      positions.push_back(p);
      texCoords.push_back(quadTexCoords[i]);
      colors.push_back(color);
    }
  }
  // The vectors keep their capacity, so a batch no larger than an earlier one allocates nothing.
  // The texture name is left as it was.
  void clear() {
    positions.clear();
    texCoords.clear();
    colors.clear();
  }
};

// The explicit batch (beginQuadBatch/endQuadBatch): quads in model-view space.
struct QuadBatch {
  bool batching = false;
  CollectedQuads quads;
};

// Made on first use and kept for the whole run, so begin, collect and end work on the same object.
QuadBatch& batch() {
  static QuadBatch instance;
  return instance;
}

// Quads collected while automatic batching is on, already in clip space (so the transform in
// force when they are drawn does not matter).
struct AutoBatch {
  // While false, texturedQuad draws at once unless an explicit batch is open.
  bool enabled = false;
  CollectedQuads quads;
};

AutoBatch& autoBatch() {
  static AutoBatch instance;
  return instance;
}

// One vertex attribute fed from client memory: tightly packed floats.
struct AttributeArray {
  GLint location;
  GLint floatsPerVertex;
  const void* data;
};

// The common tail of every draw once its shader is current: the arrays, the transform of this
// moment, the texture on unit 0 when there is one, the draw, and the arrays disabled again.
void drawAttributeArraysWith(const Matrix3x3& transform, std::initializer_list<AttributeArray> arrays, GLint uTransform,
                             GLenum mode, int32_t count, GLint uTexture, GLuint texture) {
  // A stride of 0 means tightly packed, so two floats step 8 bytes per vertex. GL reads client
  // memory only at glDrawArrays: the arrays have to stay alive until then, and no buffer may be
  // bound to GL_ARRAY_BUFFER, or the pointers would count as offsets into it.
  for (const AttributeArray& a : arrays) {
    glVertexAttribPointer(static_cast<GLuint>(a.location), a.floatsPerVertex, GL_FLOAT, GL_FALSE, 0, a.data);
  }
  glUniformMatrix3fv(uTransform, 1, GL_FALSE, transform.m);
  for (const AttributeArray& a : arrays) glEnableVertexAttribArray(static_cast<GLuint>(a.location));
  // Untextured draws pass -1. The bind goes to whichever unit is active, so unit 0 has to be the
  // active one for the sampler value 0 to find this texture.
  if (uTexture >= 0) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(uTexture, 0);
  }
  glDrawArrays(mode, 0, count);
  DrawStats& stats = DrawStats::current();
  ++stats.drawCalls;
  stats.verticesDrawn += count;
  // An array left enabled would keep pointing at memory its owner may free, and a later draw with
  // another program could read it.
  for (const AttributeArray& a : arrays) glDisableVertexAttribArray(static_cast<GLuint>(a.location));
}

// Takes the render state's transform at the moment of the draw; flushQuadBatch goes to the
// function above directly because its vertices are already transformed.
void drawAttributeArrays(std::initializer_list<AttributeArray> arrays, GLint uTransform, GLenum mode, int32_t count,
                         GLint uTexture = -1, GLuint texture = 0) {
  drawAttributeArraysWith(RenderStateStack::getModelViewProjection(), arrays, uTransform, mode, count, uTexture, texture);
}

void setColor(GLint location, const RGBAColor& c) { glUniform4f(location, c.r, c.g, c.b, c.a); }

// Ellipse outline points: each angle adds the single-precision step to the previous one.
std::vector<Vector> ellipsePoints(float cx, float cy, float rx, float ry, int32_t segments) {
  // Zero or fewer segments give an empty list, and the step is then never used.
  std::vector<Vector> points(segments > 0 ? static_cast<std::size_t>(segments) : 0);
  const float step = static_cast<float>(2.0 * M_PI) / static_cast<float>(segments);
  float angle = 0;
  for (auto& p : points) {
    // With 4 segments the offsets from the centre are about (rx, 0), (0, ry), (-rx, 0) and (0,
    // -ry). The first point is not repeated at the end, since a line loop or a fan closes the
    // shape itself.
    p = {cx + rx * std::cos(angle), cy + ry * std::sin(angle)};
    angle += step;
  }
  return points;
}

// The six vertices of a quad: top-right, top-left, bottom-right, top-left, bottom-left,
// bottom-right (corners 1, 0, 3, 0, 2, 3).
void quadVertices(const Quad& q, Vector out[6]) {
  out[0] = q.topRight;
  out[1] = q.topLeft;
  out[2] = q.bottomRight;
  out[3] = q.topLeft;
  out[4] = q.bottomLeft;
  out[5] = q.bottomRight;
}

// An open explicit batch takes the quad first, whatever the masked flag says; otherwise it is
// drawn at once or joins the automatic batch.
void texturedQuad(const Rect& texRect, const Quad& vertexQuad, GLuint texture, bool masked) {
  Vector positions[6];
  Vector texCoords[6];
  quadVertices(vertexQuad, positions);
  quadVertices(Quad::fromRect(texRect), texCoords);
  QuadBatch& b = batch();
  if (b.batching) {
    // The whole batch is drawn with the texture of its last quad, so the quads between begin and
    // end have to share one. The transform in force at endQuadBatch is applied on top of the one
    // stored here.
    b.quads.texture = texture;
    b.quads.append(positions, texCoords, RenderStateStack::getTopMatrix());
    return;
  }
  AutoBatch& automatic = autoBatch();
  // Masked quads need another shader than the one the automatic batch draws with, so they cannot
  // join it.
  if (!automatic.enabled || masked) {
    drawTexturedArraysMasked(positions, texCoords, 6, GL_TRIANGLES, texture, masked);
    return;
  }
  // One draw binds one texture. Quads of textures A, A, B, A become three draws, of two, one and
  // one quads, which keeps the painting order.
  if (automatic.quads.texture != texture) flushQuadBatch();
  automatic.quads.texture = texture;
  automatic.quads.append(positions, texCoords, RenderStateStack::getModelViewProjection());
}

}  // namespace

void drawPolygon(const Vector* points, int32_t count, const RGBAColor& color, GLenum mode) {
  SolidShader* shader = SolidShader::instance();
  Shader::use(shader);
  setColor(shader->uColor, color);
  drawAttributeArrays({{shader->aPosition, 2, points}}, shader->uTransform, mode, count);
}

void drawPolygonOutline(const Vector* points, int32_t count, const RGBAColor& color) {
  drawPolygon(points, count, color, GL_LINE_LOOP);
}

void drawPolygonFilledOutlined(const Vector* points, int32_t count, const RGBAColor& outline, const RGBAColor& fill) {
  // The fill comes first, so that it does not cover the inner half of the outline.
  drawPolygon(points, count, fill, GL_TRIANGLE_FAN);
  drawPolygon(points, count, outline, GL_LINE_LOOP);
}

void drawLine(float x1, float y1, float x2, float y2, const RGBAColor& color) {
  const Vector points[2] = {{x1, y1}, {x2, y2}};
  drawPolygon(points, 2, color, GL_LINES);
}

void drawRect(const Rect& r, bool filled) {
  // Going round the edge lets the same four corners serve as a fan when filled and as a loop when
  // not.
  const Vector corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  drawPolygon(corners, 4, RenderStateStack::getColor(), filled ? GL_TRIANGLE_FAN : GL_LINE_LOOP);
}

void drawRectOutline(float x, float y, float width, float height, const RGBAColor& color) {
  const Vector corners[4] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
  drawPolygon(corners, 4, color, GL_LINE_LOOP);
}

void drawRectWithColor(float x, float y, float width, float height, const RGBAColor& color) {
  // drawRect reads its colour from the stack, so the colour is pushed for the length of that call
  // and popped afterwards to leave the caller's in force.
  RenderStateStack::pushColorMultiplied(color.r, color.g, color.b, color.a);
  drawRect(Rect{x, y, x + width, y + height}, true);
  RenderStateStack::popColor();
}

void drawCircle(float cx, float cy, float radius, int32_t segments, const RGBAColor& color) {
  const std::vector<Vector> points = ellipsePoints(cx, cy, radius, radius, segments);
  drawPolygon(points.data(), segments, color, GL_LINE_LOOP);
}

void drawSolidEllipse(float cx, float cy, float rx, float ry, int32_t segments, const RGBAColor& color) {
  const std::vector<Vector> points = ellipsePoints(cx, cy, rx, ry, segments);
  drawPolygon(points.data(), segments, color, GL_TRIANGLE_FAN);
}

void drawSolidCircle(float cx, float cy, float radius, int32_t segments, const RGBAColor& color) {
  drawSolidEllipse(cx, cy, radius, radius, segments, color);
}

void drawColoredPolygon(const Vector* points, const RGBAColor* colors, int32_t count, GLenum mode) {
  ColoredShader* shader = ColoredShader::instance();
  Shader::use(shader);
  drawAttributeArrays({{shader->aPosition, 2, points}, {shader->aColor, 4, colors}}, shader->uTransform, mode, count);
}

void drawTexturedArrays(const Vector* positions, const Vector* texCoords, int32_t count, GLenum mode, GLuint texture,
                        TexturedShader* shader) {
  Shader::use(shader);
  setColor(shader->uColor, RenderStateStack::getColor());
  drawAttributeArrays({{shader->aPosition, 2, positions}, {shader->aTexCoord, 2, texCoords}}, shader->uTransform, mode, count,
                      shader->uTexture, texture);
}

void drawTexturedArraysMasked(const Vector* positions, const Vector* texCoords, int32_t count, GLenum mode, GLuint texture,
                              bool masked) {
  drawTexturedArrays(positions, texCoords, count, mode, texture, TexturedShader::instance(masked));
}

// The tint comes from the vertex colours alone; the render state's colour is not applied here,
// which is why the batches store it with each vertex.
void drawColoredTexturedArrays(const Vector* positions, const RGBAColor* colors, const Vector* texCoords, int32_t count,
                               GLuint texture, GLenum mode, ColoredTexturedShader* shader) {
  if (!shader) shader = ColoredTexturedShader::instance();
  Shader::use(shader);
  drawAttributeArrays({{shader->aPosition, 2, positions}, {shader->aTexCoord, 2, texCoords}, {shader->aColor, 4, colors}},
                      shader->uTransform, mode, count, shader->uTexture, texture);
}

void drawColoredTexturedTriangles(const Vector* positions, const RGBAColor* colors, const Vector* texCoords, int32_t count,
                                  GLuint texture, GLenum mode) {
  drawColoredTexturedArrays(positions, colors, texCoords, count, texture, mode, nullptr);
}

void drawTexturedQuad(const Rect& texRect, const Rect& vertexRect, GLuint texture, bool masked) {
  texturedQuad(texRect, Quad::fromRect(vertexRect), texture, masked);
}

void drawTexturedQuadCorners(const Rect& texRect, const Quad& vertexQuad, GLuint texture, bool masked) {
  texturedQuad(texRect, vertexQuad, texture, masked);
}

void drawImageQuad(Texture2D* texture, int32_t quad, float x, float y) {
  // Quad -1 stands for the whole texture, here and in drawTiledQuad.
  if (quad == -1) texture->drawAt(x, y, false);
  else texture->drawQuadAt(quad, x, y, false);
}

// Fills the area row by row from the top left, cutting tiles at the right and bottom edges.
// offsetX shortens only the first tile of each row, offsetY only the first row. For a source 100
// wide, offsetX 30 and a width of 250, the tiles are 70, 100 and 80 wide and start at x, x + 70
// and x + 170.
void drawTiledQuad(Texture2D* texture, int32_t quad, float x, float y, float width, float height, float offsetX,
                   float offsetY) {
  QuadRect source{0, 0, texture->contentWidth, texture->contentHeight};
  if (quad != -1) {
    if (quad < 0 || quad >= texture->quadsCount) return;  // a quad the texture lacks draws nothing
    source = texture->quadRects[static_cast<std::size_t>(quad)];
  }
  // An empty source would never advance, nor would tiling an endless area.
  if (source.width <= 0 || source.height <= 0 || !std::isfinite(width) || !std::isfinite(height)) return;
  float drawnHeight = 0;
  bool firstRow = true;
  while (drawnHeight < height) {
    const float rowY = firstRow ? source.y + offsetY : source.y;
    const float rowHeight = firstRow ? source.height - offsetY : source.height;
    // An offset as large as the source leaves nothing of the first row and would stop the advance,
    // so tiling ends here; the check on tileWidth does the same for columns.
    if (rowHeight <= 0) return;
    float drawnWidth = 0;
    bool firstTile = true;
    while (drawnWidth < width) {
      const float tileX = firstTile ? source.x + offsetX : source.x;
      const float tileWidth = firstTile ? source.width - offsetX : source.width;
      if (tileWidth <= 0) return;
      const float w = std::fmin(tileWidth, width - drawnWidth);
      const float h = std::fmin(rowHeight, height - drawnHeight);
      texture->drawRegionAt(QuadRect{tileX, rowY, w, h}, x + drawnWidth, y + drawnHeight, false);
      // Far out a tile can be smaller than the float step: the position would stay put forever.
      if (drawnWidth + tileWidth == drawnWidth) break;
      // Advances by the uncut width: a tile cut at the right edge takes drawnWidth to the limit or
      // past it, which ends the row.
      drawnWidth += tileWidth;
      firstTile = false;
    }
    if (drawnHeight + rowHeight == drawnHeight) return;
    drawnHeight += rowHeight;
    firstRow = false;
  }
}

void beginQuadBatch() {
  QuadBatch& b = batch();
  // Batches do not nest: a second begin drops what was collected since the first.
  b.batching = true;
  b.quads.clear();
}

void endQuadBatch() {
  QuadBatch& b = batch();
  const CollectedQuads& q = b.quads;
  // An empty batch issues no draw and switches no program.
  if (!q.positions.empty()) {
    drawColoredTexturedArrays(q.positions.data(), q.colors.data(), q.texCoords.data(), static_cast<int32_t>(q.positions.size()),
                              q.texture, GL_TRIANGLES, nullptr);
  }
  b.batching = false;
  b.quads.texture = kNoTexture;
  b.quads.clear();
}

bool isQuadBatching() { return batch().batching; }

void beginAutoBatching() { autoBatch().enabled = true; }

void endAutoBatching() {
  // Quads after this are drawn directly, so the collected ones have to go out first to stay
  // beneath them.
  flushQuadBatch();
  autoBatch().enabled = false;
}

// Draws everything the automatic batch holds in one call. It returns at once when nothing is held,
// so it can be called before any change of GL state.
void flushQuadBatch() {
  CollectedQuads& pending = autoBatch().quads;
  if (pending.positions.empty()) return;
  // Taken out first: the draw switches programs, which flushes again.
  CollectedQuads quads;
  std::swap(quads, pending);
  ColoredTexturedShader* shader = ColoredTexturedShader::instance();
  Shader::use(shader);
  // The vertices are in clip space already, so the identity keeps the current transform from being
  // applied a second time.
  drawAttributeArraysWith(Matrix3x3::identity(),
                          {{shader->aPosition, 2, quads.positions.data()}, {shader->aTexCoord, 2, quads.texCoords.data()},
                           {shader->aColor, 4, quads.colors.data()}},
                          shader->uTransform, GL_TRIANGLES, static_cast<int32_t>(quads.positions.size()), shader->uTexture,
                          quads.texture);
  // The storage goes back for the next batch.
  quads.clear();
  // The old texture name returns with the storage. That does no harm: a quad of another texture
  // then triggers a flush that finds nothing to draw.
  std::swap(quads, pending);
}

void setScissorRect(float x, float y, float width, float height) {
  // Quads collected so far were drawn under the old scissor rectangle and must not be clipped by
  // the new one.
  flushQuadBatch();
  const ScreenMapping& screen = ScreenMapping::current();
  const float sx = screen.scale.x;
  const float sy = screen.scale.y;
  const float ph = screen.screenSize.y;
  // glScissor counts y from the bottom of the target, so the rectangle's lower edge is taken from
  // the screen height. With no offset or origin, a scale of 2 and a screen height of 960, y = 100
  // and height = 50 give 960 - (200 + 100) = 660 and a height of 100. The casts drop fractions.
  glScissor(static_cast<GLint>(screen.viewportOrigin.x + (x + screen.offset.x) * sx),
            static_cast<GLint>(screen.viewportOrigin.y + ph - ((y + screen.offset.y) * sy + height * sy)),
            static_cast<GLsizei>(width * sx), static_cast<GLsizei>(height * sy));
}

bool isGLExtensionSupported(const QvString* name) {
  // The list is built by the first call and kept for the run. That call needs a current GL
  // context: without one glGetString gives null, and the list made from the empty text would stay.
  static QvArray<QvString>* words = [] {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    QvString* all = QvString::createWithCString(text ? text : "", -1);
    return all->newComponentsSeparatedByString(U" "_qs);
  }();
  for (QvString* word : *words) {
    // Whole words are compared because one extension's name can begin another's, as
    // GL_OES_depth_texture begins GL_OES_depth_texture_cube_map.
    if (word && word->isEqualToString(name)) return true;
  }
  return false;
}

bool isGLExtensionSupported(const char* name) { return isGLExtensionSupported(QvString::createWithCString(name, -1)); }

Vector bezierPoint(const Vector* points, int32_t count, float t) {
  if (count < 2) return Vector{};
  if (count == 2) return Vector{(1 - t) * points[0].x + t * points[1].x, (1 - t) * points[0].y + t * points[1].y};
  // Each pass replaces point i by its interpolation towards point i + 1, in place: the same
  // arithmetic, in the same order, as interpolating into a new list of one point fewer.
  thread_local std::vector<Vector> reduced;
  // Works on a copy, so the caller's points stay unchanged; each thread reuses its own storage
  // between calls.
  reduced.assign(points, points + count);
  // Going upwards, point i + 1 still holds its old value when point i is overwritten. For x values
  // 0, 10, 40 and t = 0.5 the single pass leaves 5 and 25, and the last interpolation below gives
  // 15.
  for (int32_t n = count; n > 2; --n) {
    for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(n); ++i) {
      const Vector a = reduced[i], b = reduced[i + 1];
      reduced[i] = {(1 - t) * a.x + t * b.x, (1 - t) * a.y + t * b.y};
    }
  }
  const Vector p0 = reduced[0], p1 = reduced[1];
  return Vector{(1 - t) * p0.x + t * p1.x, (1 - t) * p0.y + t * p1.y};
}

// Writes one point to out for each of the m parameters. The work per point grows with count, where
// bezierPoint's grows with its square.
void bezierPoints(const Vector* points, int32_t count, const float* ts, int32_t m, Vector* out) {
  // Beyond this degree the Bernstein sums below leave the range of a double.
  constexpr int32_t kMaxBernsteinDegree = 900;
  const int32_t degree = count - 1;
  if (count <= 2 || degree > kMaxBernsteinDegree) {
    for (int32_t j = 0; j < m; ++j) out[j] = bezierPoint(points, count, ts[j]);
    return;
  }
  // The curve in Bernstein form, in doubles: with u the parameter from the nearer end and
  // s = u / (1 - u), B = (1 - u)^degree · sum C(degree, i) s^i P_i over the points from that end,
  // summed by Horner's rule with the ratios C(degree, i + 1) / C(degree, i) = (degree - i) / (i + 1).
  thread_local std::vector<double> ratios;
  // The ratios depend on the degree alone, so all m points share them; for degree 3 they are 3, 1
  // and 1/3.
  ratios.resize(static_cast<std::size_t>(degree));
  for (int32_t i = 0; i < degree; ++i) ratios[static_cast<std::size_t>(i)] = static_cast<double>(degree - i) / (i + 1);
  for (int32_t j = 0; j < m; ++j) {
    // Counting from the nearer end keeps u at 0.5 or less and s at 1 or less for parameters from 0
    // to 1, so the division never nears zero. At t = 1, u and s are 0 and the result is the last
    // point itself.
    const bool fromEnd = ts[j] > 0.5f;
    const double u = fromEnd ? 1.0 - static_cast<double>(ts[j]) : static_cast<double>(ts[j]);
    const double s = u / (1.0 - u);
    auto at = [&](int32_t i) { return points[fromEnd ? degree - i : i]; };
    // For x values 0, 10, 40 and t = 0.5, s is 1 and the ratios are 2 and 0.5. x starts at 40,
    // becomes 10 + 0.5 · 40 = 30, then 0 + 2 · 30 = 60, and the scale 0.25 gives 15, as
    // bezierPoint does.
    double x = at(degree).x, y = at(degree).y;
    for (int32_t i = degree - 1; i >= 0; --i) {
      const double f = s * ratios[static_cast<std::size_t>(i)];
      x = at(i).x + f * x;
      y = at(i).y + f * y;
    }
    const double scale = std::pow(1.0 - u, degree);
    out[j] = Vector{static_cast<float>(x * scale), static_cast<float>(y * scale)};
  }
}
