#include "controls/Beep.h"

#include "framework/ui/Edit.h"

// One sound for every refused input, the edits' own and the controls': one seam for tests to hear.
void ControlBeep(unsigned type) {
    RefusedInputSound(type);
}

std::function<void(unsigned)> SetControlBeepHook(std::function<void(unsigned)> hook) {
    return SetRefusedInputSoundHook(std::move(hook));
}
