#pragma once

#include "game/level/replay/RecordLw.pb.h"

// What a replay journal keeps of one object at one frame, as the objects write and apply it.
using ObjectState = RecordLw::ObjectState;
using PhysicalState = RecordLw::PhysicalState;

class LwRecorder;
