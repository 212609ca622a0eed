#pragma once

#include <string>

// The script's "blitz ..." commands: what the Blitz screens and the level controller do, driven
// from a script (invite, play a turn, sync, collect, reject, profile visibility).
void installBlitzCommands();
// What --dump-blitz prints: the lists and the queues still to send.
std::string dumpBlitz();
