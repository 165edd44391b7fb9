#pragma once
// For the targets that decode pictures through SDL2_image. Its SVG loader (2.6) keeps a parsed
// image it rejects for having no size: only that library is suppressed, never our code. SDL is
// built without frame pointers, so malloc stacks are unwound fully for the library to show.
// Its loaders ask for whatever size a header claims (a few bytes of XCF can ask for petabytes);
// malloc then fails and the load fails, which is what happens outside the sanitizer too.
// Include from exactly one file of a target: these define the sanitizer runtime hooks.

extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0:allocator_may_return_null=1"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2_image\n"; }
