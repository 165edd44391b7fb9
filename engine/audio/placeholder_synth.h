#pragma once
// Synthesized stand-ins for sound files that are missing or cannot be decoded.
// Mono float samples in [-1, 1]; the same name always gives the same sound.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vel::synth {

enum class PlaceholderKind { Note, Chime, Buzz, Animal, Vehicle, Generic };

// Lower-cased file name without folders and extension ("Sounds/MN_Notes_3.mp3" -> "mn_notes_3").
std::string stemOf(std::string_view name);

PlaceholderKind classify(std::string_view name);

// Number of a numbered note file ("MN_Notes_3.mp3" -> 3); 0 when the name is not one.
int noteNumber(std::string_view name);

// The same for animal voices and vehicle sounds ("MN_Animals_2.mp3", "MN_Vehicles_4.mp3"), which
// must never pass for notes of the scale: a voice glides and wavers, a vehicle rumbles low.
int animalNumber(std::string_view name);
int vehicleNumber(std::string_view name);

// Major scale from C5: 1 = C5, 2 = D5, ... 8 = C6, and so on upwards.
double noteFrequency(int number);

uint32_t nameHash(std::string_view name);

std::vector<float> synthesizeEffect(std::string_view name, int sampleRate);

// A soft arpeggio that loops without a seam (the note tails wrap to the start).
std::vector<float> synthesizeMusicLoop(int sampleRate);

}  // namespace vel::synth
