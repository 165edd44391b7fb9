#pragma once
// The short one-shot effects the furniture plays: pitch 1, pan 0, gain 1, no loop.
#include <string>

// Returns the effect's id.
int playEffectOnce(const std::string& file);

// "appreciation_sound_1.mp3" to "_10.mp3"; draws of 11 and 12 stay silent, so about one praise
// in six is left out.
void playAppreciationSound();

// "particles_1.mp3" to "particles_8.mp3".
void playParticleSound();
