#pragma once

#include <cstdint>

class BaseElement;
class Image;

// A header ornament of the achievements and missions screens: the image and its horizontal
// mirror side by side, each half `width` wide (-1: the image's own width at scale 1), vertically
// centred; the container is two halves wide and as high as the image. The two images come back
// through left and right when given.
BaseElement* createMirroredPair(int32_t imageId, float width, Image** left = nullptr, Image** right = nullptr);
