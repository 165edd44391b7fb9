#pragma once
// For the targets that decode sounds through SDL2_mixer. Its WAV/AIFF reader (2.6) keeps the
// samples it read when the conversion to the device format then fails (a header claiming
// thousands of channels): only that library is suppressed, never our code; the sound bank closes
// the file itself. Include from exactly one file of a target.

extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2_mixer\n"; }
