#pragma once

#include <cstdint>

#include "qvframework/core/Vector.h"

class BaseElement;

// Layout by the atlas: sizes and offsets of quads, read through image ids (resource id in the
// high 16 bits, quad in the low 16 bits), in points. Screens place their pieces where the artist
// put them in the uncut frame. A resource that is not loaded, or a quad it does not have, reads
// as zero.

// The texture's uncut frame size (NaN when its atlas has none).
Vector getResourceFrameSize(int32_t resourceId);
Vector getQuadSize(int32_t imageId);
Vector getQuadOffset(int32_t imageId);
// The offset moved to the quad's aligned point: BOTTOM adds the height, then VCENTER half of it
// rounded up; RIGHT adds the width, then HCENTER half of it rounded up.
Vector getQuadOffsetAligned(int32_t imageId, int32_t alignment);
Vector getQuadCenter(int32_t imageId);
// offset(b) - offset(a).
Vector getRelativeQuadOffset(int32_t imageIdA, int32_t imageIdB);
// Aligned point of b minus aligned point of a; an id of -1 stands for the whole uncut frame of
// the other id's texture (origin 0, 0 and the frame size).
Vector getRelativeQuadPosition(int32_t imageIdA, int32_t alignmentA, int32_t imageIdB, int32_t alignmentB);

// Position at the quad's centre, anchored at the element's centre.
void setPositionToQuadCenter(BaseElement* element, int32_t imageId);
void setPositionToQuadOffset(BaseElement* element, int32_t imageId);
void setPositionRelativeToQuad(BaseElement* element, int32_t imageIdA, int32_t imageIdB);
void setPositionRelativeAligned(BaseElement* element, int32_t imageIdA, int32_t alignmentA, int32_t imageIdB,
                                int32_t alignmentB);
// With mode 1 the parent anchor becomes alignmentA and the anchor alignmentB.
void setPositionRelativeAlignedWithAnchor(BaseElement* element, int32_t imageIdA, int32_t alignmentA, int32_t imageIdB,
                                          int32_t alignmentB, int32_t mode);
// Places the element at its quad's offset with the resource's frame centred on the physical
// screen.
void centerImageOnQuad(BaseElement* element, int32_t resourceId, int32_t imageId);

// Two images of the id meeting at the container's horizontal centre, the right one mirrored.
BaseElement* createSymmetricImage(int32_t imageId);
// Four images of the id meeting at the centre, mirrored into the four quadrants.
BaseElement* createFourQuadrantImage(int32_t imageId);
