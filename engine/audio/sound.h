#pragma once
// One playable sound in the device format: a Mix_Chunk and, for sounds we made, the
// sample buffer it points into (kept alive exactly as long as the chunk).
#include <SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vel {

class Sound {
 public:
  // Takes ownership of a chunk that SDL_mixer decoded.
  static std::unique_ptr<Sound> adopt(Mix_Chunk* decoded);
  // Wraps interleaved device-format samples; null when the mixer is not open or samples is empty.
  static std::unique_ptr<Sound> fromSamples(std::vector<int16_t> samples);

  Mix_Chunk* chunk() const { return chunk_.get(); }
  std::span<const int16_t> samples() const;

 private:
  struct FreeChunk {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
  };
  std::vector<int16_t> buffer_;  // declared first: destroyed after the chunk that points into it
  std::unique_ptr<Mix_Chunk, FreeChunk> chunk_;
};

}  // namespace vel
