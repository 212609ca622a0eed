/*
 * Builds key frame records for the different track types. The value, float pointer and callback
 * builders return a record by value and go through make, which splits the type word; the action
 * builders overwrite a record the caller passes in instead.
 */
#include "qvframework/visual/KeyFrame.h"

#include <utility>

#include "qvframework/visual/Action.h"

KeyFrame KeyFrame::make(float time, uint32_t typeWord, float v0, float v1, float v2, float v3) {
  KeyFrame key;
  key.time = time;
  // Example: track 3 with transition 2 arrives as 3 | (2 << 8) = 0x203 and splits back into 3 and
  // 2. Bits 16 and up are dropped.
  key.trackType = static_cast<uint8_t>(typeWord & 0xFF);
  key.transition = static_cast<uint8_t>((typeWord >> 8) & 0xFF);
  key.values[0] = v0;
  key.values[1] = v1;
  key.values[2] = v2;
  key.values[3] = v3;
  return key;
}

KeyFrame KeyFrame::makeFloatPointers(float time, uint8_t transition, float* a, float* b, float targetA, float targetB) {
  KeyFrame key = make(time, keyFrameType(TRACK_FLOAT_POINTERS, transition), 0, 0, targetA, targetB);
  key.pointers[0] = a;
  key.pointers[1] = b;
  return key;
}

KeyFrame KeyFrame::makeCallback(float time, uint8_t transition, KeyFrameCallback progress, KeyFrameCallback reached,
                                float value) {
  KeyFrame key = make(time, keyFrameType(TRACK_CALLBACK, transition), 0, 0, value, 0);
  key.progress = std::move(progress);
  key.reached = std::move(reached);
  return key;
}

void KeyFrame::makeAction(KeyFrame& keyFrame, BaseElement* target, uint8_t code, float p0, float p1, float p2,
                          float p3, float time) {
  // Resetting the whole record clears values, pointers and callbacks of an earlier use. An old
  // actions pointer is overwritten without a release, so the record does not own its array.
  keyFrame = KeyFrame();
  keyFrame.time = time;
  keyFrame.trackType = TRACK_ACTION;
  keyFrame.transition = TRANSITION_LINEAR;
  keyFrame.actions = QvArray<Action>::create();
  keyFrame.actions->addObject(Action::create(target, code, p0, p1, p2, p3));
}

void KeyFrame::makeSimpleAction(KeyFrame& keyFrame, BaseElement* target, uint8_t code, float p0, float p1, float time) {
  makeAction(keyFrame, target, code, p0, p1, 0, 0, time);
}
