#include "game/level/Pin.h"
