#pragma once

#include <cstdint>

#include "qvframework/core/Vector.h"

class BaseElement;
class QvString;
class Text;

// Where the daily gift calendar's pieces sit on its 640 x 960 board, shared by the screen and its
// looks.
namespace DailyCalendarLayout {

constexpr int32_t kAtlas = 153;     // daily_spin_f2p
constexpr int32_t kBackdrop = 154;  // daily_spin_f2p_bgr
constexpr float kDesignWidth = 640, kDesignHeight = 960;
constexpr Vector kTitleCentre = {320, 136};

// Centred on the point of its parent's top-left based coordinates.
BaseElement* placedAt(BaseElement* element, Vector centre);
Text* centredText(int32_t font, QvString* string, float width);
// The centre of an atlas quad, its frame laid over the board; (0, 0) while the atlas is not loaded.
Vector quadCentreOnBoard(int32_t imageId);

}  // namespace DailyCalendarLayout
