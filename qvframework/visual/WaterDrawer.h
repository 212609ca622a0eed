#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

#include "qvframework/core/QvObject.h"
#include "qvframework/core/Vector.h"

class Image;
class Texture2D;

// Draws a full-screen textured mesh whose texture coordinates ripple below a water line. The
// mesh stays in GL buffers and is rebuilt only when the texture region or the flip mode
// changes; the waves run in the water shader from the phase `time`. Rendering thread only.
class WaterDrawer : public QvObject {
 public:
  static constexpr int32_t kColumns = 20;
  static constexpr int32_t kRows = 20;
  static constexpr int32_t kVertexCount = kColumns * kRows * 6;

  // Makes both GL buffers; the first draw builds the mesh.
  WaterDrawer* init() override;
  void dealloc() override;

  // Fills the CPU copy of the mesh over the visible area and uploads it.
  void buildMesh(float uExtent, float vExtent, bool flipped, float uStart);
  // The CPU part of buildMesh.
  void fillMesh(float uExtent, float vExtent, bool flipped, float uStart);
  void draw(Texture2D* texture, float waterLevel);
  // The whole texture, flipped.
  void updateIfChanged(Texture2D* texture, float waterLevel);
  // The image's current quad, which lies at the texture's origin.
  void updateForImage(const Image* image, float waterLevel);
  void advanceTime(float dt) { time += dt; }
  // After a context loss: new buffer names (the old ones died with the context) and a mesh
  // that the next draw rebuilds.
  void recreateBuffers();

  int32_t columns = kColumns;
  int32_t rows = kRows;
  int32_t vertexCount = kVertexCount;
  GLuint positionBuffer = 0;
  GLuint texCoordBuffer = 0;
  std::vector<Vector> positions;
  std::vector<Vector> texCoords;
  float time = 0;
  // u start, v start, u extent, v extent.
  float texRect[4] = {0, 0, 0, 0};
  bool flipped = false;
  // Meshes built so far: an unchanged region draws the mesh it has.
  int32_t meshBuilds = 0;
};
