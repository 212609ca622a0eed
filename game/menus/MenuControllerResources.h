#pragma once

// What the main menu queues before it shows. (The menu's issue makes this a static member of
// its controller.)
namespace MenuController {

// The main menu list, the shared free-to-play pieces and the menus' music.
void addMenuResources();

}  // namespace MenuController
