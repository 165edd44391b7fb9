#pragma once
// Reading a framebuffer back into a picture and writing it as PNG off the main thread.
#include <functional>
#include <string>

#include "engine/base/image.h"

namespace vel {

// Called on the main thread, a frame or more after the save was asked for.
using SaveCallback = std::function<void(bool ok, const std::string& fullPath)>;

// Pixels of framebuffer `fbo` (0 = default), straight alpha, top row first. Restores the binding.
Image readFramebufferPixels(unsigned fbo, int width, int height);
// Encodes on a worker thread; a relative path goes into the writable folder. The file appears
// whole or not at all (a full disk gives ok = false and leaves nothing); the caller warns.
void savePngAsync(Image straight, const std::string& path, SaveCallback done);
std::string resolveWritablePath(const std::string& path);

}  // namespace vel
