#pragma once

// The script's "ads skip|click|close" lines: the next video is skipped; a tap on the shown
// placeholder's creative; its close button.
void installAdCommands();
