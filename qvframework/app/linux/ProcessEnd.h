#pragma once

namespace QvF {
namespace Linux {

// Ends the process with code once everything it writes is written and closed (saved state,
// output files, the audio device). Standard streams are flushed here, and a flush that fails
// turns a success into 1. What is only memory (the GL context and its textures, the window, the
// heap, the driver's threads) goes with the process: freeing it piece by piece costs a short
// headless run a tenth of its time. Sanitizer builds take the ordinary exit instead, so the leak
// checker still looks.
[[noreturn]] void endProcessLeavingMemory(int code);

}  // namespace Linux
}  // namespace QvF
