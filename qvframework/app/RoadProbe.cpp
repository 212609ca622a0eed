/*
 * Holds the one probe pointer shared by the whole program.
 */
#include "qvframework/app/RoadProbe.h"

namespace {
RoadProbe* installedProbe = nullptr;
}

void RoadProbe::install(RoadProbe* probe) { installedProbe = probe; }

RoadProbe* RoadProbe::installed() { return installedProbe; }
