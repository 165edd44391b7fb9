#include "engine/audio/sound.h"

namespace vel {

std::unique_ptr<Sound> Sound::adopt(Mix_Chunk* decoded) {
  if (!decoded) return nullptr;
  auto s = std::make_unique<Sound>();
  s->chunk_.reset(decoded);
  return s;
}

std::unique_ptr<Sound> Sound::fromSamples(std::vector<int16_t> samples) {
  if (samples.empty()) return nullptr;
  auto s = std::make_unique<Sound>();
  s->buffer_ = std::move(samples);
  const auto bytes = static_cast<Uint32>(s->buffer_.size() * sizeof(int16_t));
  s->chunk_.reset(Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s->buffer_.data()), bytes));
  if (!s->chunk_) return nullptr;
  return s;
}

std::span<const int16_t> Sound::samples() const {
  if (!chunk_) return {};
  return {reinterpret_cast<const int16_t*>(chunk_->abuf), chunk_->alen / sizeof(int16_t)};
}

}  // namespace vel
