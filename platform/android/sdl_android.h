#pragma once
// SDL's three Android calls the entry uses. SDL declares them only when built for Android; the
// host build of the entry, which only the tests load, declares them here and links a stand-in.
#include <SDL.h>

#if defined(__ANDROID__)
#include <SDL_system.h>
#else
extern "C" {
void* SDL_AndroidGetJNIEnv(void);
void* SDL_AndroidGetActivity(void);
const char* SDL_AndroidGetInternalStoragePath(void);
}
#endif
