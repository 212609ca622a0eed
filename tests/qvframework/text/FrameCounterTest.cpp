// The frames-per-second counter of the root view proxy, shown by a text in the font it is given.
#include <gtest/gtest.h>

#include "qvframework/app/RootViewProxy.h"
#include "tests/qvframework/text/TextTestSupport.h"

namespace {

class FrameCounterTest : public TextTest {};

TEST_F(FrameCounterTest, EveryFiveTicksShowTheirRate) {
  QvF::RootViewProxy proxy;
  proxy.updateFps(0.02f);  // no font yet: nothing is counted
  EXPECT_EQ(proxy.frames, 0);

  Font* font = createFixedWidthFont();
  proxy.setFpsFont(font);
  ASSERT_NE(proxy.fpsText, nullptr);
  EXPECT_EQ(proxy.fpsText->font, font);
  EXPECT_EQ(proxy.fpsText->x, 5);
  EXPECT_EQ(proxy.fpsText->y, 5);
  for (int i = 0; i < 4; ++i) proxy.updateFps(0.02f);
  EXPECT_EQ(proxy.fpsText->getString(), nullptr);  // four ticks: unchanged
  proxy.updateFps(0.02f);
  EXPECT_EQ(utf8(proxy.fpsText->getString()), "50");
  EXPECT_EQ(proxy.frames, 0);

  // Five ticks of no time show 0 rather than an endless rate.
  for (int i = 0; i < 5; ++i) proxy.updateFps(0);
  EXPECT_EQ(utf8(proxy.fpsText->getString()), "0");

  // A new font makes a new text.
  Text* old = proxy.fpsText;
  proxy.setFpsFont(createFixedWidthFont(1));
  EXPECT_NE(proxy.fpsText, old);
}

}  // namespace
