#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

// Pictures the server draws with the game's art for its clients.

// FNV-1a of a name: the same look for the same name on every machine.
uint32_t lookOf(const std::string& name);

// The bytes of a PNG of width x height that draw paints.
std::string drawnPng(int width, int height, const std::function<void(cairo_t*)>& draw);
