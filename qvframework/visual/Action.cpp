/*
 * Builds autoreleased commands for key frames, from a code and parameters or from existing data
 * aimed at a new target; each retains its data until dealloc.
 */
#include "qvframework/visual/Action.h"

namespace {

Action* newAction(BaseElement* target, ActionData* data) {
  auto* action = new Action();
  action->target = target;
  action->data = qvRetain(data);
  return qvAutorelease(action);
}

}  // namespace

Action* Action::create(BaseElement* target, uint8_t code, float p0, float p1, float p2, float p3) {
  return newAction(target, ActionData::create(code, p0, p1, p2, p3));
}

Action* Action::copyForTarget(BaseElement* target, ActionData* data, bool share) {
  // Null data takes the sharing path, because the copy below reads its fields.
  if (share || !data) return newAction(target, data);
  return newAction(target, ActionData::create(data->code, data->p0, data->p1, data->p2, data->p3));
}

void Action::dealloc() {
  qvClear(data);
  QvObject::dealloc();
}
