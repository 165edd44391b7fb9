#include "engine/audio/placeholder_synth.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <complex>
#include <initializer_list>
#include <numbers>

namespace vel::synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Sine by rotating a unit phasor: one complex multiply a sample instead of a sin() call,
// so a first play synthesizes well inside a frame. Harmonic k is imag(z^k).
class Phasor {
 public:
  Phasor(double hz, int sampleRate) { setFrequency(hz, sampleRate); }
  void setFrequency(double hz, int sampleRate) { step_ = std::polar(1.0, kTwoPi * hz / sampleRate); }
  const std::complex<double>& z() const { return z_; }
  double sin() const { return z_.imag(); }
  void advance() {
    z_ *= step_;
    if (++count_ % 4096 == 0) z_ /= std::abs(z_);  // keep rounding from drifting the amplitude
  }

 private:
  std::complex<double> z_{1.0, 0.0};
  std::complex<double> step_;
  unsigned count_ = 0;
};

// exp(-t / tau) as a running product.
class Decay {
 public:
  Decay(double tau, int sampleRate) : factor_(std::exp(-1.0 / (tau * sampleRate))) {}
  double next() {
    const double v = value_;
    value_ *= factor_;
    return v;
  }

 private:
  double value_ = 1.0;
  double factor_;
};

// Short linear ramps at both ends so nothing clicks.
void fadeEdges(std::vector<float>& s, int sampleRate, double attack, double release) {
  const size_t a = std::min(s.size(), static_cast<size_t>(attack * sampleRate));
  const size_t r = std::min(s.size(), static_cast<size_t>(release * sampleRate));
  for (size_t i = 0; i < a; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(a);
  for (size_t i = 0; i < r; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(r);
}

std::vector<float> makeBuffer(double seconds, int sampleRate) {
  return std::vector<float>(static_cast<size_t>(std::max(1.0, seconds * sampleRate)), 0.0f);
}

// A plucked tone: strong fundamental and small low harmonics, so the pitch reads clearly.
std::vector<float> note(double hz, int sampleRate) {
  auto s = makeBuffer(0.7, sampleRate);
  Phasor osc(hz, sampleRate);
  Decay body(0.3, sampleRate), bright(1.0 / 6.0, sampleRate);
  for (float& out : s) {
    const auto z = osc.z();
    const auto z2 = z * z;
    const double v = z.imag() + 0.22 * z2.imag() * bright.next() + 0.06 * (z2 * z).imag();
    out = static_cast<float>(0.55 * v * body.next());
    osc.advance();
  }
  fadeEdges(s, sampleRate, 0.004, 0.03);
  return s;
}

// Bell partials (inharmonic ratios) on a high pentatonic note; appreciation sounds rise by a fifth.
std::vector<float> chime(uint32_t hash, bool twoStrikes, int sampleRate) {
  static constexpr std::array<double, 5> kPentatonic = {88, 91, 93, 96, 98};  // E6 G6 A6 C7 D7
  const double base = midiToHz(kPentatonic[hash % kPentatonic.size()]);
  auto s = makeBuffer(0.8, sampleRate);
  auto strike = [&](size_t start, double hz) {
    Phasor p1(hz, sampleRate), p2(hz * 2.76, sampleRate), p3(hz * 5.4, sampleRate);
    Decay d1(0.25, sampleRate), d2(1.0 / (4.0 + 8.0), sampleRate), d3(1.0 / (4.0 + 14.0), sampleRate);
    for (size_t i = start; i < s.size(); ++i) {
      s[i] += static_cast<float>(0.35 * (d1.next() * p1.sin() + 0.3 * d2.next() * p2.sin() + 0.12 * d3.next() * p3.sin()));
      p1.advance();
      p2.advance();
      p3.advance();
    }
  };
  strike(0, base);
  if (twoStrikes) strike(static_cast<size_t>(0.12 * sampleRate), base * 1.5);
  fadeEdges(s, sampleRate, 0.002, 0.05);
  return s;
}

// Band-limited square wave with a tremolo: an unmistakable "no".
std::vector<float> buzz(uint32_t hash, int sampleRate) {
  const double hz = 110.0 + (hash % 40);
  auto s = makeBuffer(0.4, sampleRate);
  Phasor osc(hz, sampleRate), tremolo(12.0, sampleRate);
  for (float& out : s) {
    const auto z = osc.z();
    const auto z2 = z * z;
    auto zk = z;
    double v = 0;
    for (int k = 1; k <= 9; k += 2, zk *= z2) v += zk.imag() / k;
    out = static_cast<float>(0.45 * v * (0.75 + 0.25 * tremolo.sin()));
    osc.advance();
    tremolo.advance();
  }
  fadeEdges(s, sampleRate, 0.01, 0.08);
  return s;
}

// An animal call: a soft voice that rises and falls with a vibrato, its pitch and length set by
// the number, so no two animals (and no note) sound alike.
std::vector<float> animalVoice(int number, int sampleRate) {
  const double base = 280.0 + 65.0 * (number % 9);
  const double seconds = 0.4 + 0.05 * (number % 4);
  const double rise = 0.5 + 0.15 * (number % 3);  // the glide's height, as a share of the pitch
  auto s = makeBuffer(seconds, sampleRate);
  Phasor osc(base, sampleRate), vibrato(5.5 + number % 3, sampleRate);
  for (size_t i = 0; i < s.size(); ++i) {
    if (i % 32 == 0) {
      const double t = static_cast<double>(i) / static_cast<double>(s.size());
      osc.setFrequency(base * (1 + rise * std::sin(std::numbers::pi * t)) * (1 + 0.04 * vibrato.sin()), sampleRate);
    }
    const auto z = osc.z();
    const auto z2 = z * z;
    const double v = z.imag() + 0.3 * z2.imag() + 0.12 * (z2 * z).imag();
    const double t = static_cast<double>(i) / static_cast<double>(s.size());
    s[i] = static_cast<float>(0.5 * v * std::sin(std::numbers::pi * t));
    osc.advance();
    vibrato.advance();
  }
  fadeEdges(s, sampleRate, 0.01, 0.03);
  return s;
}

// A vehicle: a low engine rumble (odd harmonics) that revs up, throbbing at a rate set by the
// number.
std::vector<float> vehicle(int number, int sampleRate) {
  const double base = 70.0 + 18.0 * (number % 7);
  auto s = makeBuffer(0.6, sampleRate);
  Phasor osc(base, sampleRate), throb(7.0 + 2.0 * (number % 5), sampleRate);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(s.size());
    if (i % 64 == 0) osc.setFrequency(base * (1 + 0.4 * t), sampleRate);
    const auto z = osc.z();
    const auto z2 = z * z;
    auto zk = z;
    double v = 0;
    for (int k = 1; k <= 7; k += 2, zk *= z2) v += zk.imag() / k;
    s[i] = static_cast<float>(0.5 * v * (0.65 + 0.35 * throb.sin()));
    osc.advance();
    throb.advance();
  }
  fadeEdges(s, sampleRate, 0.03, 0.1);
  return s;
}

// Anything else: a short blip whose pitch, length, waveform and glide come from the hash.
std::vector<float> generic(uint32_t hash, int sampleRate) {
  const double hz = 260.0 + (hash % 740);
  const double seconds = 0.12 + ((hash >> 10) % 19) * 0.01;
  const int wave = static_cast<int>((hash >> 16) % 4);
  const double glide = (static_cast<int>((hash >> 20) % 9) - 4) * 0.12;  // octaves over the sound
  // Harmonic weights: sine, triangle, square, saw.
  static constexpr std::array<std::array<double, 7>, 4> kWeights = {{
      {1, 0, 0, 0, 0, 0, 0},
      {0.81, 0, -0.09, 0, 0.0324, 0, -0.0165},
      {0.9, 0, 0.3, 0, 0.18, 0, 0.1286},
      {0.6, 0.3, 0.2, 0.15, 0.12, 0.1, 0},
  }};
  const auto& w = kWeights[static_cast<size_t>(wave)];
  auto s = makeBuffer(seconds, sampleRate);
  Phasor osc(hz, sampleRate);
  Decay env(seconds * 0.6, sampleRate);
  for (size_t i = 0; i < s.size(); ++i) {
    if (i % 64 == 0) {  // the glide moves in small steps, far below hearing
      const double t = static_cast<double>(i) / sampleRate;
      osc.setFrequency(hz * std::pow(2.0, glide * t / seconds), sampleRate);
    }
    const auto z = osc.z();
    auto zk = z;
    double v = 0;
    for (size_t k = 0; k < w.size(); ++k, zk *= z) v += w[k] * zk.imag();
    s[i] = static_cast<float>(0.45 * v * env.next());
    osc.advance();
  }
  fadeEdges(s, sampleRate, 0.004, 0.02);
  return s;
}

}  // namespace

std::string stemOf(std::string_view name) {
  if (auto slash = name.find_last_of("/\\"); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (auto dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  std::string out(name);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

namespace {
// n of a stem "<...><word>_<n>" whose head ends with one of the words; 0 otherwise.
int numberAfter(std::string_view name, std::initializer_list<std::string_view> words) {
  const std::string stem = stemOf(name);
  const size_t underscore = stem.rfind('_');
  if (underscore == std::string::npos || underscore + 1 == stem.size()) return 0;
  const std::string_view head = std::string_view(stem).substr(0, underscore);
  if (std::none_of(words.begin(), words.end(), [&](std::string_view w) { return head.ends_with(w); })) return 0;
  int n = 0;
  for (size_t i = underscore + 1; i < stem.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(stem[i])) || n > 1000) return 0;
    n = n * 10 + (stem[i] - '0');
  }
  return n;
}
}  // namespace

int noteNumber(std::string_view name) { return numberAfter(name, {"note", "notes"}); }
int animalNumber(std::string_view name) { return numberAfter(name, {"animal", "animals"}); }
int vehicleNumber(std::string_view name) { return numberAfter(name, {"vehicle", "vehicles"}); }

double noteFrequency(int number) {
  static constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
  const int degree = std::max(number, 1) - 1;
  return midiToHz(72 + 12 * (degree / 7) + kMajor[static_cast<size_t>(degree % 7)]);
}

uint32_t nameHash(std::string_view name) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (char c : stemOf(name)) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

PlaceholderKind classify(std::string_view name) {
  if (noteNumber(name) > 0) return PlaceholderKind::Note;
  if (animalNumber(name) > 0) return PlaceholderKind::Animal;
  if (vehicleNumber(name) > 0) return PlaceholderKind::Vehicle;
  const std::string stem = stemOf(name);
  if (startsWith(stem, "appreciation_sound") || startsWith(stem, "particles_")) return PlaceholderKind::Chime;
  if (startsWith(stem, "wrong_item") || startsWith(stem, "fail")) return PlaceholderKind::Buzz;
  return PlaceholderKind::Generic;
}

std::vector<float> synthesizeEffect(std::string_view name, int sampleRate) {
  const uint32_t hash = nameHash(name);
  switch (classify(name)) {
    case PlaceholderKind::Note: return note(noteFrequency(noteNumber(name)), sampleRate);
    case PlaceholderKind::Chime: return chime(hash, startsWith(stemOf(name), "appreciation"), sampleRate);
    case PlaceholderKind::Buzz: return buzz(hash, sampleRate);
    case PlaceholderKind::Animal: return animalVoice(animalNumber(name), sampleRate);
    case PlaceholderKind::Vehicle: return vehicle(vehicleNumber(name), sampleRate);
    case PlaceholderKind::Generic: break;
  }
  return generic(hash, sampleRate);
}

std::vector<float> synthesizeMusicLoop(int sampleRate) {
  // C, A minor, F, G; eight arpeggio steps of 0.25 s per chord: 8 s in all.
  static constexpr std::array<std::array<int, 3>, 4> kChords = {{{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}};
  static constexpr std::array<int, 8> kPattern = {0, 1, 2, 3, 2, 1, 0, 1};  // 3 = root an octave up
  constexpr double kStep = 0.25;
  const size_t stepFrames = static_cast<size_t>(kStep * sampleRate);
  const size_t total = stepFrames * kPattern.size() * kChords.size();
  std::vector<float> out(total, 0.0f);
  const size_t ring = static_cast<size_t>(1.2 * sampleRate);
  auto addTone = [&](size_t start, double hz, double amp, double decay) {
    Phasor osc(hz, sampleRate);
    Decay env(decay, sampleRate);
    const size_t attack = static_cast<size_t>(0.015 * sampleRate);
    for (size_t i = 0; i < ring; ++i) {
      const auto z = osc.z();
      const double a = i < attack ? static_cast<double>(i) / static_cast<double>(attack) : 1.0;
      const double v = amp * a * env.next() * (z.imag() + 0.15 * (z * z).imag());
      out[(start + i) % total] += static_cast<float>(v);  // tails wrap so the loop has no seam
      osc.advance();
    }
  };
  for (size_t c = 0; c < kChords.size(); ++c) {
    const auto& chord = kChords[c];
    const size_t chordStart = c * stepFrames * kPattern.size();
    addTone(chordStart, midiToHz(chord[0] - 12), 0.18, 0.6);
    for (size_t k = 0; k < kPattern.size(); ++k) {
      const int midi = kPattern[k] == 3 ? chord[0] + 12 : chord[static_cast<size_t>(kPattern[k])];
      addTone(chordStart + k * stepFrames, midiToHz(midi), 0.22, 0.35);
    }
  }
  return out;
}

}  // namespace vel::synth
