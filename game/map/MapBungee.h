#pragma once

#include <cstdint>
#include <vector>

#include "game/map/MapStructure.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/visual/BaseElement.h"

// One coloured rope of the world map: a smooth curve through the node positions of one path,
// coloured by each level's pack (blended across gates, chests and other non-level nodes),
// drawn as a strip with feathered edges. The mesh is built once.
class MapBungee : public BaseElement {
 public:
  // Style 0 the main road, 1 the side branches.
  static constexpr float kHalfWidth[2] = {30.5f, 18.2f};
  static constexpr int32_t kSamplesPerSegment = 12;
  static constexpr int32_t kVerticesPerSegment = 18;
  static const RGBAColor kNoPackColour;

  struct Mesh {
    std::vector<Vector> vertices;
    std::vector<RGBAColor> colours;
  };

  // Points of the rope with before/after context points that only shape the curve.
  static MapBungee* create(const MapRope& rope);
  static RGBAColor packColour(int32_t style, int32_t pack);
  // The triangle list of a rope (18 vertices per drawn segment).
  static Mesh buildMesh(const std::vector<MapPathPoint>& points, int32_t before, int32_t after, int32_t style);

  void draw() override;
  const Mesh& getMesh() const { return mesh_; }

 private:
  Mesh mesh_;
};
