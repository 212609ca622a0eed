#pragma once

// What the world map queues before it shows. (The map screen's issue makes this a static
// member of its controller.)
namespace MapSelectController {

// The map list, the shared free-to-play pieces and the menus' music.
void addMapResources();

}  // namespace MapSelectController
