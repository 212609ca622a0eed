/*
 * Covers the visible area with a grid of textured triangles kept in two GL buffers and draws it
 * with the water shader. The two update methods compare the wanted region with texRect and
 * flipped, call buildMesh when they differ, and then draw. texRect is both the record of what was
 * last built and a uniform for the shader. init has to run first, with a GL context current, since
 * it makes the buffers.
 */
#include "qvframework/visual/WaterDrawer.h"

#include <cmath>

#include "qvframework/visual/Image.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/gfx/Shader.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

constexpr float kBorderPush = 2.0f;
// Extents are fractions of the texture, so this tolerance is about a tenth of a pixel at 1024
// pixels: float rounding causes no rebuild.
constexpr float kSameExtent = 1e-4f;
constexpr float kImagePhaseStep = 3.1415926f;

// draw reads these bytes as tightly packed float pairs, so Vector must stay exactly two floats.
void uploadBuffer(GLuint buffer, const std::vector<Vector>& points) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points.size() * sizeof(Vector)), points.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace

WaterDrawer* WaterDrawer::init() {
  QvObject::init();
  positions.assign(kVertexCount, Vector{});
  texCoords.assign(kVertexCount, Vector{});
  glGenBuffers(1, &positionBuffer);
  glGenBuffers(1, &texCoordBuffer);
  return this;
}

void WaterDrawer::dealloc() {
  glDeleteBuffers(1, &positionBuffer);
  glDeleteBuffers(1, &texCoordBuffer);
  QvObject::dealloc();
}

void WaterDrawer::recreateBuffers() {
  glGenBuffers(1, &positionBuffer);
  glGenBuffers(1, &texCoordBuffer);
  // An extent of 0 never matches the whole texture's 1, which forces the rebuild that fills the
  // new, empty buffers.
  for (float& value : texRect) value = 0;
  flipped = false;
}

// Makes no GL calls, but already records the region in texRect; after calling it alone, upload the
// points before drawing, or the update methods will take the old buffers for current.
void WaterDrawer::fillMesh(float uw, float vh, bool flip, float u0) {
  texRect[0] = u0;
  texRect[1] = 0;
  // u0 is cut from both sides: uw 1 and u0 0.1 leave 0.8, running from 0.1 to 0.9.
  texRect[2] = uw - 2 * u0;
  texRect[3] = vh;
  flipped = flip;
  positions.resize(kVertexCount);
  texCoords.resize(kVertexCount);

  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  const float cellWidth = screen.extendedSize.x / static_cast<float>(kColumns);
  const float cellHeight = screen.extendedSize.y / static_cast<float>(kRows);
  const float uStep = (uw - 2 * u0) / static_cast<float>(kColumns);
  const float vStep = vh / static_cast<float>(kRows);
  auto gridPoint = [&](int32_t j, int32_t i) {
    // With an extended width of 480 and an offset of 20, cells are 24 wide and columns run from
    // -20 to 460, then -22 to 462 after the push.
    Vector p{cellWidth * static_cast<float>(j) - screen.offset.x, cellHeight * static_cast<float>(i) - screen.offset.y};
    // The outer points go 2 units past the visible area, so no edge shows through.
    if (j == 0) p.x -= kBorderPush;
    if (j == kColumns) p.x += kBorderPush;
    if (i == 0) p.y -= kBorderPush;
    if (i == kRows) p.y += kBorderPush;
    return p;
  };
  auto gridTexCoord = [&](int32_t j, int32_t i) {
    // Flipped, row 0 gets the full vh and the last row gets 0.
    return Vector{u0 + uStep * static_cast<float>(j), vStep * static_cast<float>(flip ? kRows - i : i)};
  };
  std::size_t v = 0;
  for (int32_t j = 0; j < kColumns; ++j) {
    for (int32_t i = 0; i < kRows; ++i) {
      // The two triangles share a diagonal but wind in opposite directions, so face culling would
      // drop half of each cell.
      const int32_t corners[6][2] = {{j, i}, {j + 1, i}, {j + 1, i + 1}, {j, i}, {j, i + 1}, {j + 1, i + 1}};
      for (const auto& c : corners) {
        positions[v] = gridPoint(c[0], c[1]);
        texCoords[v] = gridTexCoord(c[0], c[1]);
        ++v;
      }
    }
  }
}

void WaterDrawer::buildMesh(float uw, float vh, bool flip, float u0) {
  ++meshBuilds;
  fillMesh(uw, vh, flip, u0);
  uploadBuffer(positionBuffer, positions);
  uploadBuffer(texCoordBuffer, texCoords);
}

void WaterDrawer::draw(Texture2D* texture, float waterLevel) {
  WaterShader* shader = WaterShader::instance();
  // glUniform calls act on the program in use, so this comes first.
  Shader::use(shader);
  const RGBAColor color = RenderStateStack::getColor();
  glUniform4f(shader->uColor, color.r, color.g, color.b, color.a);
  glBindBuffer(GL_ARRAY_BUFFER, positionBuffer);
  glVertexAttribPointer(static_cast<GLuint>(shader->aPosition), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, texCoordBuffer);
  glVertexAttribPointer(static_cast<GLuint>(shader->aTexCoord), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  // Each attribute pointer has already captured its buffer, so unbinding here does not affect the
  // draw.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  const Matrix3x3 mvp = RenderStateStack::getModelViewProjection();
  glUniformMatrix3fv(shader->uTransform, 1, GL_FALSE, mvp.m);
  glEnableVertexAttribArray(static_cast<GLuint>(shader->aPosition));
  glEnableVertexAttribArray(static_cast<GLuint>(shader->aTexCoord));
  if (texture) {
    texture->upload(false);
    glBindTexture(GL_TEXTURE_2D, texture->name);
  }
  // The sampler reads unit 0, while glBindTexture binds to the active unit, so unit 0 must be the
  // active one.
  glUniform1i(shader->uTexture, 0);
  glUniform1f(shader->uTime, time);
  glUniform1f(shader->uWaterLevel, waterLevel);
  glUniform4f(shader->uTexCoord, texRect[0], texRect[1], texRect[2], texRect[3]);
  glDrawArrays(GL_TRIANGLES, 0, vertexCount);
  glDisableVertexAttribArray(static_cast<GLuint>(shader->aPosition));
  glDisableVertexAttribArray(static_cast<GLuint>(shader->aTexCoord));
}

void WaterDrawer::updateIfChanged(Texture2D* texture, float waterLevel) {
  const bool whole = flipped && std::fabs(texRect[2] - 1) <= kSameExtent && std::fabs(texRect[3] - 1) <= kSameExtent;
  if (!whole) buildMesh(1, 1, true, 0);
  draw(texture, waterLevel);
}

void WaterDrawer::updateForImage(const Image* image, float waterLevel) {
  Texture2D* texture = image ? image->texture : nullptr;
  // Also keeps the divisions below from dividing by zero; nothing is drawn then.
  if (!texture || texture->contentWidth <= 0 || texture->contentHeight <= 0) return;
  float quadWidth = texture->contentWidth, quadHeight = texture->contentHeight;
  // A quad index out of range, such as -1, falls back to the whole texture.
  if (image->quad >= 0 && static_cast<std::size_t>(image->quad) < texture->quadRects.size()) {
    quadWidth = texture->quadRects[static_cast<std::size_t>(image->quad)].width;
    quadHeight = texture->quadRects[static_cast<std::size_t>(image->quad)].height;
  }
  // A quad 256 wide in a texture 1024 wide gives 0.25; quads of equal size share one mesh.
  const float fw = quadWidth / texture->contentWidth;
  const float fh = quadHeight / texture->contentHeight;
  const bool same = !flipped && std::fabs(texRect[2] - fw) <= kSameExtent && std::fabs(texRect[3] - fh) <= kSameExtent;
  if (!same) {
    // The phase jumps only when the region changes; otherwise time moves only through callers of
    // advanceTime.
    advanceTime(kImagePhaseStep);
    buildMesh(fw, fh, false, 0);
  }
  draw(texture, waterLevel);
}
