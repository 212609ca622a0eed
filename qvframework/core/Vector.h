#pragma once

// Two floats, in design units or pixels; y grows downwards.
struct Vector {
  float x = 0;
  float y = 0;
};
