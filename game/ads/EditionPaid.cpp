/*
 * Answers for the paid edition: its flags, server identifiers and bundle folder.
 */
#include "game/ads/Edition.h"

bool isPaidBuild() { return true; }

bool isFreeToPlayBuild() { return false; }

const char* editionKey(bool tablet) { return tablet ? "krel2_paid_hd" : "krel2_paid"; }

const char* editionBundleFolder() { return "bundle-paid"; }
