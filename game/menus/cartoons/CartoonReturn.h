#pragma once

class QvDictionary;

// Leaves a cartoon screen for the screen that opened it ("prevView", else the main menu), telling
// it whether a video started ("isVideoWatched") and handing back the map's pending cartoon reward
// and the sub-view to reopen unchanged. False when the switch was refused (a transition runs).
bool returnFromCartoons(const QvDictionary* screenParams, bool videoWatched);
