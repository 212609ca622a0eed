#pragma once

#include <string>

#include "tools/bundle/art/Style.h"

// The eight level themes and the colours each is painted in, so that its background, its
// decorations and its fill texture belong together and each pack looks different.
namespace Bundle::Art {

enum class Theme { kForest, kCanyon, kJunkyard, kCity, kVentilation, kCandyShop, kBakery, kBlitz };

struct ThemeLook {
  Colour skyTop;
  Colour skyBottom;
  Colour far;     // distant shapes
  Colour near;    // close shapes
  Colour accent;  // small bright details
  Colour fill;    // the fill texture's base
};

// From a name such as "back_03_junkyard" or "texture_07_fireball": the two digits after the
// first underscore; the forest when there are none.
Theme themeOf(const std::string& imageName);
ThemeLook lookOf(Theme theme);

}  // namespace Bundle::Art
