#pragma once

#include <string>

// The picture of a social account: the hero on a round badge whose colour and pose come from
// the account's id, so every account keeps its own look. The bytes of a PNG of width x height.
std::string drawAvatarPng(const std::string& accountId, int width, int height);
