/*
 * Merges the ropes' triangles into one vertex array and a parallel colour array, both refilled on
 * each drawAll and submitted in a single alpha-blended call.
 */
#include "qvframework/visual/RopeBatchDrawer.h"

#include "qvframework/visual/BatchDrawing.h"

RopeBatchDrawer& RopeBatchDrawer::instance() {
  static RopeBatchDrawer* drawer = new RopeBatchDrawer();
  return *drawer;
}

void RopeBatchDrawer::addRope(BatchedRope* rope) {
  BatchDrawing::addOnce(ropes, rope);
  clearBuffers();
}

void RopeBatchDrawer::removeRope(BatchedRope* rope) {
  BatchDrawing::remove(ropes, rope);
  clearBuffers();
}

void RopeBatchDrawer::clearBuffers() {
  vertices.clear();
  colors.clear();
}

void RopeBatchDrawer::drawAll() {
  clearBuffers();
  for (BatchedRope* rope : ropes) {
    // Has to precede the two appends, since draw is what rebuilds the lists they read.
    rope->draw();
    BatchDrawing::append(vertices, rope->ropeVertices());
    BatchDrawing::append(colors, rope->ropeColors());
  }
  BatchDrawing::drawColoredTriangles(vertices, colors, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
