#pragma once

#include <cstdint>

#include "qvframework/resources/ResourceRecords.h"

// The game's resolution classes: the point scale of each, the suffix its file names carry,
// and the class a screen of a given size uses.

// Pixels per point of a class's files.
constexpr float resolutionClassScale(int32_t resolutionClass) {
  switch (resolutionClass) {
    case RESOLUTION_320_480: return 0.5f;
    case RESOLUTION_UNUSED_4: return 1.56f;
    case RESOLUTION_1536_2048: return 2.0f;
    default: return 1.0f;
  }
}

// What a class's file names carry between the base name and the extension; element files
// carry none whatever their class.
constexpr const char* resolutionClassSuffix(int32_t resolutionClass) {
  switch (resolutionClass) {
    case RESOLUTION_320_480: return "_320_480";
    case RESOLUTION_640_960: return "_640_960";
    case RESOLUTION_1536_2048: return "_1536_2048";
    default: return "";
  }
}

// The class a device uses and the classes tried, in order, when a resource has no file of it.
struct DeviceResolution {
  int32_t resolutionClass = RESOLUTION_640_960;
  int32_t fallbackClasses[4] = {};  // ends with 0
};

// Chooses by the screen's pixel count (the float product, cut to a whole number): up to
// 153,600 class 1; below 786,432 class 2; below 3,145,728 class 3; class 5 above.
DeviceResolution deviceResolutionForScreen(float widthPixels, float heightPixels);
