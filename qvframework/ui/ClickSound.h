#pragma once

// The tap sound of buttons and toggles: one of the two menu tap sounds at random, played once at
// full volume through the installed sound service (nothing without one).
void playClickSound();
