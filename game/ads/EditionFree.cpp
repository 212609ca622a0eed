/*
 * Answers for the free edition: its flags, server identifiers and bundle folder.
 */
#include "game/ads/Edition.h"

bool isPaidBuild() { return false; }

bool isFreeToPlayBuild() { return true; }

const char* editionKey(bool tablet) { return tablet ? "krel2_f2p_hd" : "krel2_f2p"; }

const char* editionBundleFolder() { return "bundle"; }
