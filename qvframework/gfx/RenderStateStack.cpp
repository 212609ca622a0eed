#include "qvframework/gfx/RenderStateStack.h"

void RenderStateStack::reset() {}
