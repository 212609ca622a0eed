#pragma once

#include <cstdint>

#include "qvframework/core/QvObject.h"

// Action codes an element understands (Image adds AC_SDQ).
enum ActionCode : uint8_t {
  AC_SE = 1,    // setEnabled(p1 != 0)
  AC_SV = 2,    // visible = (p1 != 0)
  AC_ST = 3,    // touchable = (p1 != 0)
  AC_SU = 4,    // updateable = (p1 != 0)
  AC_PLT = 5,   // playTimeline(p1)
  AC_PAT = 6,   // pauseTimeline(p1)
  AC_STT = 7,   // pauseTimeline(p1), as AC_PAT
  AC_JTF = 8,   // timeline p0 jumps to key p2 of track p1
  AC_D = 9,     // nothing
  AC_SAP = 10,  // custom anchor point (p0, p1)
  AC_SRC = 11,  // rotation centre (p0, p1)
  AC_SDQ = 12,  // Image: draw quad p0
};

// What an action asks of its target: a code and four parameters read as floats.
class ActionData : public QvObject {
 public:
  static ActionData* create(uint8_t code, float p0, float p1, float p2, float p3) {
    auto* data = new ActionData();
    data->code = code;
    data->p0 = p0;
    data->p1 = p1;
    data->p2 = p2;
    data->p3 = p3;
    return qvAutorelease(data);
  }

  uint8_t code = 0;
  float p0 = 0, p1 = 0, p2 = 0, p3 = 0;
};
