#pragma once
// One-call creation of sprites, labels, bars and particle effects, placed and added to a parent.
#include <string>

#include "engine/math/geometry.h"

namespace vel {
class Node;
class Sprite;
class Label;
class ProgressBar;
class ParticleSystem;
}  // namespace vel

// An empty file name gives an empty sprite that still takes position, scale and parent.
vel::Sprite& createSprite(vel::Node& parent, const std::string& fileName, float scaleX, float scaleY,
                          vel::Vec2 position);
// The same at local z-order z.
vel::Sprite& createSprite(vel::Node& parent, const std::string& fileName, float scaleX, float scaleY,
                          vel::Vec2 position, int z);

// Left and top aligned, no fixed dimensions, scale 1. Empty text adds nothing and gives null.
vel::Label* createLabel(vel::Node& parent, const std::string& text, float fontSize, const std::string& fontFile,
                        vel::Vec2 position);

// Directions: 0 fills from top to bottom, 1 bottom to top, 2 left to right, 3 right to left;
// any other value keeps the bar's own settings. Percentage 0-100.
vel::ProgressBar& createBarPT(vel::Node& parent, const std::string& spriteFile, int direction, float percentage,
                              float scale, vel::Vec2 position);

// Effects in the caller's own tree; celebrations go through the furniture's particle layer
// (furniture/particle.h) instead.
// A one-off effect at z-order 10; it keeps the duration and removal its description gives.
void ShowParticle(vel::Node& parent, const std::string& name, vel::Vec2 position);

// Kept for the caller to move or remove; duration -1 emits for ever.
vel::ParticleSystem& createParticle(vel::Node& parent, const std::string& name, float scale, float rotation,
                                    vel::Vec2 position, float duration);
