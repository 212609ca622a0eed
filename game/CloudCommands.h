#pragma once

// The script's "cloud ..." commands: "cloud changed" raises the store's external-change
// notification now, "cloud unavailable" takes the store away (as on a system without it).
void installCloudCommands();
