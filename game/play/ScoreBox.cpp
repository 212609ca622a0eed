/*
 * Lays out a label and value row above a running total and passes each frame on to the current
 * counter. The counters write the texts and call back into fitToScreen, fitValue and fadeRow, so
 * initWith has to build the row and texts before one is started. Starting a counter releases the
 * one before it, and the box retains the new one until the next start or dealloc.
 */
#include "game/play/ScoreBox.h"

#include "game/play/ScoreCounter.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

constexpr int32_t kRowAreaQuad = 18;

Text* line(int8_t anchors) {
  Text* text = Text::createWithFont(FONT_SMALL, U""_qs);
  text->setAnchors(anchors, anchors);
  return text;
}

}  // namespace

ScoreBox* ScoreBox::create(ScoreBoxDelegate* delegate) {
  auto* box = qvAutorelease(new ScoreBox());
  return box->initWith(kLineGap, HCENTER, ScreenSizeMgr::instance().designSize.x, delegate);
}

ScoreBox* ScoreBox::initWith(float gap, int32_t alignment, float columnWidth, ScoreBoxDelegate* newDelegate) {
  initWithOffsetAlignWidth(gap, alignment, columnWidth);
  delegate = newDelegate;
  // The count check keeps quad 18 inside quadRects; when it fails, hasRowArea stays false and
  // fitToScreen measures against the box instead.
  if (const Texture2D* art = textureOfResource(IMAGE_RESULT_SCREEN); art && art->quadsCount > kRowAreaQuad) {
    hasRowArea = true;
    rowArea = {art->quadRects[kRowAreaQuad].width, art->quadRects[kRowAreaQuad].height};
  }
  row = BaseElement::create();
  labelText = line(LEFT | VCENTER);
  valueText = line(RIGHT | VCENTER);
  row->addChild(labelText);
  row->addChild(valueText);
  row->height = valueText->height;
  addChild(row);
  totalText = line(HCENTER | TOP);
  addChild(totalText);
  fitToScreen();
  setAnchors(CENTER, CENTER);
  return this;
}

void ScoreBox::dealloc() {
  qvClear(counter);
  VBox::dealloc();
}

void ScoreBox::update(float dt) {
  VBox::update(dt);
  if (counter) counter->step(dt);
}

void ScoreBox::fitToScreen() {
  // A value no wider than 1 counts as absent, so the label alone sets the width.
  row->width = labelText->width + (valueText->width > 1 ? kValueSpace : 0);
  row->height = valueText->height;
  fitValue();
  // A box without a column width (no screen yet) sets the row no limit.
  const float boxWidth = width > 0 ? width : row->width;
  const Vector area = hasRowArea ? rowArea : Vector{boxWidth, row->height};
  // A row 310 wide in an area 248 wide gets 0.8; a narrower row keeps 1 here.
  const float scale = row->width > area.x ? area.x / row->width : 1;
  row->setScale(scale);
  if (row->height > 0) row->setScale(scale * area.y / row->height);
}

void ScoreBox::fitValue() {
  // A big score or a long time in a wide font would otherwise run into the label.
  constexpr float room = kValueSpace - kValueGap;
  // The room is 98, so a value 140 wide is scaled to 0.7.
  valueText->setScale(valueText->width > room ? room / valueText->width : 1);
  valueText->setRotationCenterByAnchor(RIGHT);
}

void ScoreBox::startStarTimeCounter(float timeSeconds, int32_t timePoints, int32_t starPoints, bool flag) {
  qvClear(counter);
  counter = qvRetain(StarTimeScoreCounter::create(this, timeSeconds, timePoints, starPoints, flag));
  // Undoes the offset of 30 that the power-up line gives the box.
  y = 0;
}

void ScoreBox::startCompletedWithPowerupCounter() {
  qvClear(counter);
  counter = qvRetain(CompletedWithPowerupScoreCounter::create(this));
  row->width = labelText->width;
  y = 30;
}

void ScoreBox::fadeRow(float alpha) {
  labelText->color = RGBAColor{1, 1, 1, alpha};
  valueText->color = RGBAColor{1, 1, 1, alpha};
}
