#pragma once

// Which edition this program is. Each edition is one unit defining these (EditionFree.cpp,
// EditionPaid.cpp); krel2 and krel2-paid link the same libraries and differ only by that unit.
// The free unit is the libraries' default: a program whose own objects define these keeps them.

bool isPaidBuild();
bool isFreeToPlayBuild();
// The identifier the servers know the edition by, its tablet variant on a tablet.
const char* editionKey(bool tablet);
// The bundle folder beside the program.
const char* editionBundleFolder();
