#pragma once

#include <cstdint>

#include "game/resources/PartNames.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/resources/ResourceRecords.h"

// The resource catalogue: every resource of the game by id, with its files, kinds, classes
// and descriptors. It is built among the static initialisers, before main, and only read
// afterwards. Its strings rely on the launch drain (QvAutoreleasePool::drain(false) first
// thing in main) for their lifetime: no pool may release them.

// Entry i belongs to resource id i; RESOURCE_COUNT entries.
extern const ResourceTableEntry resourceTable[RESOURCE_COUNT];

// Makes every file name, descriptor, element flag and part-name constant. Runs once, as a
// static initialiser; nothing calls it by name.
void buildResourceCatalogue();

// The entry of id, or null for an id outside the table.
const ResourceTableEntry* findResourceEntry(int32_t id);

// Whether the id names files in this build: false for an absent resource and for an id
// outside the table.
bool resourceHasFile(int32_t id);
