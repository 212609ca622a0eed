#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/GLTestContext.h"

// Golden screenshots: a region of the GL test frame compared with a committed PNG. A pixel
// matches when every colour channel is within the tolerance; the region matches when at most
// the given share of its pixels do not (drivers round a little differently).
//
// To write the goldens anew (after a deliberate change of what is drawn), run the tests with
// KREL2_UPDATE_GOLDEN=1 in the environment: each compared region is then written to its PNG in
// the source tree and the comparison passes. A failing comparison writes what was drawn to
// <temporary directory>/krel2-golden/<name> and names it in the failure message.
struct GoldenRegion {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

::testing::AssertionResult matchesGolden(const GLTestContext& gl, const GoldenRegion& region, const std::string& goldenDir,
                                         const std::string& name, int tolerance = 8, double mismatchShare = 0.005);
// The same for a whole PNG file that a program wrote (its screenshot).
::testing::AssertionResult matchesGoldenPng(const std::string& pngPath, const std::string& goldenDir, const std::string& name,
                                            int tolerance = 8, double mismatchShare = 0.005);
