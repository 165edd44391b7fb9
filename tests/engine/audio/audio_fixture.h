/*
 * Each test gets a folder of its own, and the shared file lookup is pointed at that folder alone.
 * Tests write tones or raw bytes there by name and let the engine find them, so SetUp has to run
 * before either writer. Warnings logged meanwhile collect in a list that tests search by text, and
 * teardown restores the log sink and the earlier search paths.
 */
#pragma once
// Temporary search folder with generated WAV files, warnings captured, and a helper to
// estimate a tone's pitch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"

namespace vel::test {

// Frequency from sign changes over the first `seconds` of a mono signal.
template <typename T>
double zeroCrossingHz(std::span<const T> s, int rate, int stride = 1, double seconds = 0.25) {
  // Counts frames, not samples: with stride 2 only the first channel of a stereo signal is read.
  // The smaller limit keeps short signals in bounds.
  const size_t n = std::min(s.size() / static_cast<size_t>(stride), static_cast<size_t>(seconds * rate));
  int crossings = 0;
  for (size_t i = 1; i < n; ++i) {
    const double a = s[(i - 1) * static_cast<size_t>(stride)], b = s[i * static_cast<size_t>(stride)];
    if ((a < 0) != (b < 0)) ++crossings;
  }
  // Two sign changes make one cycle: about 220 of them in 0.25 s give 220 / 2 / 0.25 = 440 Hz. The
  // signal must not be empty, since n divides.
  return crossings / 2.0 / (static_cast<double>(n) / rate);
}

class AudioFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // never the speakers; the timing tests rely on it
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string tag = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : tag) {
      // Parameterized tests have slashes in their names, which would turn one folder into nested
      // ones.
      if (c == '/') c = '_';
    }
    dir_ = std::filesystem::temp_directory_path() / ("velmira_audio_" + std::to_string(getpid()) + "_" + tag);
    std::filesystem::create_directories(dir_);
    savedPaths_ = Files::instance().searchPaths();
    Files::instance().setSearchPaths({dir_.string()});
    log::resetWarnOnce();
    log::setSink([this](log::Level level, std::string_view text) {
      if (level == log::Level::Warning) warnings_.emplace_back(text);
    });
  }
  void TearDown() override {
    // The sink captures this, so it has to go before the fixture does.
    log::setSink({});
    Files::instance().setSearchPaths(savedPaths_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }

  // 16-bit mono sine.
  void writeWav(const std::string& name, double seconds, double hz, int rate = 44100) {
    const auto frames = static_cast<uint32_t>(seconds * rate);
    std::string data;
    for (uint32_t i = 0; i < frames; ++i) {
      const auto v = static_cast<int16_t>(12000 * std::sin(2 * std::numbers::pi * hz * i / rate));
      data.push_back(static_cast<char>(v & 0xff));
      data.push_back(static_cast<char>((v >> 8) & 0xff));
    }
    std::string h;
    auto u32 = [&h](uint32_t v) { for (int i = 0; i < 4; ++i) h.push_back(static_cast<char>((v >> (8 * i)) & 0xff)); };
    auto u16 = [&h](uint16_t v) { h.push_back(static_cast<char>(v & 0xff)); h.push_back(static_cast<char>(v >> 8)); };
    h += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 36 more header bytes plus the data, so one
    // second at 44100 Hz gives 88236.
    u32(36 + static_cast<uint32_t>(data.size()));
    h += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    h += "data";
    u32(static_cast<uint32_t>(data.size()));
    writeFile(name, h + data);
  }

  int warningsMentioning(const std::string& text) const {
    int n = 0;
    for (const auto& w : warnings_) n += w.find(text) != std::string::npos ? 1 : 0;
    return n;
  }

  std::filesystem::path dir_;
  std::vector<std::string> warnings_;

 private:
  std::vector<std::string> savedPaths_;
};

}  // namespace vel::test
