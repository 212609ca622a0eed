// The Blitz result popup's first showing: its replay button bounces and a framed text below it
// says what the replay is.
#include <algorithm>

#include "game/menus/GameController.h"
#include "game/resources/GameStrings.h"
#include "game/social/BlitzHelper.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/Popup.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kReplayExplained = 495;
constexpr float kFrameSize = 2.375f;
constexpr float kMaxScale = 1.375f;
constexpr float kGap = 20;  // from the button, and from the screen's edge

}  // namespace

void GameController::explainBlitzReplay(Popup* result, BaseElement* replayButton) {
  if (!result || !replayButton) return;
  if (auto* button = dynamic_cast<AnimatedButtonEx*>(replayButton)) button->playTimeline(button->addBounceAnimation(2.0f));
  BaseElement* hint = BlitzHelper::createFramedText(gameString(kReplayExplained), kFrameSize, kFrameSize);
  hint->setName(U"hint"_qs);
  // In screen coordinates (no parent anchor), so the popup's own layout does not move it.
  replayButton->calculateDrawPosition(true);
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  const float top = replayButton->drawY + replayButton->height + kGap;
  const float bottom = screen.designSize.y + screen.offset.y - kGap;
  const float across = screen.extendedSize.x - 2 * kGap;
  float scale = kMaxScale;
  if (hint->height > 0) scale = std::min(scale, (bottom - top) / hint->height);
  if (hint->width > 0) scale = std::min(scale, across / hint->width);
  scale = std::max(scale, 0.0f);
  hint->setScale(scale, scale);
  hint->anchor = BaseElement::CENTER;
  hint->setPosition(screen.designSize.x / 2, top + hint->height * scale / 2);
  hint->color = RGBAColor{1, 1, 1, 0};
  result->addChild(hint);
  const int32_t fade = hint->timelinesCount();
  hint->addTimelineAt(BlitzHelper::createColorTimeline(1, 1, 1, 1, 0.5f), fade);
  hint->playTimeline(fade);
}
