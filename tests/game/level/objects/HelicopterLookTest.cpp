// The helicopter as the player sees it on the bundle's art and designs.
#include <gtest/gtest.h>

#include "game/level/objects/Helicopter.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/Image.h"
#include "tests/game/level/HeroTestSupport.h"

namespace {

class HelicopterLookTest : public HeroTest {};

// What it catches is what touches its picture: the catch disc is as wide as the helicopter drawn.
TEST_F(HelicopterLookTest, ThePictureIsAsWideAsTheCatchDisc) {
  resources->load({Helicopter::kElement, 169});
  load("<helicopter x=\"160\" y=\"200\"/>");
  Helicopter* helicopter = scene->getHelicopters().empty() ? nullptr : scene->getHelicopters().front();
  ASSERT_NE(helicopter, nullptr);
  const b2Shape* disc = helicopter->getBody()->GetFixtureList()->GetShape();
  ASSERT_EQ(disc->GetType(), b2Shape::e_circle);
  const float discWidth = 2.0f * disc->m_radius * PhysicsUnits::kPixelsPerMeter;
  // Every frame of the helicopter's (quad 3 of the sheet is the path dot).
  const Texture2D* sheet = textureOfResource(169);
  ASSERT_NE(sheet, nullptr);
  for (std::size_t frame : {0, 1, 4, 5, 6, 7, 8, 9}) {
    ASSERT_LT(frame, sheet->quadRects.size());
    EXPECT_NEAR(sheet->quadRects[frame].width, discWidth, 0.1f * discWidth) << "frame " << frame;
  }
}

}  // namespace
