#pragma once

// The script's "video play ID|close|tap" lines: the video client plays a held video in its
// player view; the player view's close button; a tap on the full-screen movie.
void installVideoCommands();
