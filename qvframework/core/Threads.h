#pragma once

// Runs function(argument) on a new detached thread. The function drains its own thread's
// autorelease pool. Throws std::system_error ("thread constructor failed") when no thread can
// be started.
void runDetached(void (*function)(void*), void* argument);
