#pragma once

// Installs what the Blitz rules show through the screens (BlitzHelper::screens): the push
// routing, the connection-problem message and the hat popup.
void installBlitzScreens();
// Where a Blitz push leads, by the screen showing (the root's active screen, its index).
void routeBlitzPush();
