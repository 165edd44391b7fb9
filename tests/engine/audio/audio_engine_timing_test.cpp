// Pause and resume against the dummy device, which consumes audio in real time.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/audio/audio_engine.h"
#include "tests/engine/audio/audio_fixture.h"

namespace vel {
namespace {

class AudioPauseTest : public test::AudioFixture {
 protected:
  AudioEngine engine_;
};

TEST_F(AudioPauseTest, PausedEffectsResumeWhereTheyStoppedAndNothingRestarts) {
  ASSERT_TRUE(engine_.init());
  writeWav("second.wav", 1.0, 330);
  engine_.playBackgroundMusic("VelmiraBG.mp3");
  const int blip = engine_.playEffect("blip.mp3");  // a short placeholder that ends before the pause
  const int loop = engine_.playEffect("second.wav", true);
  const int stopped = engine_.playEffect("second.wav");
  const int effect = engine_.playEffect("second.wav");
  SDL_Delay(500);
  EXPECT_FALSE(engine_.isEffectPlaying(blip));

  engine_.pauseAllEffects();
  const int ch = engine_.channelOf(effect);
  ASSERT_GT(ch, 0);
  EXPECT_TRUE(Mix_Paused(ch));
  EXPECT_TRUE(Mix_Paused(engine_.channelOf(loop)));
  EXPECT_TRUE(engine_.isBackgroundMusicPlaying());
  EXPECT_FALSE(Mix_Paused(AudioEngine::kMusicChannel));
  engine_.stopEffect(stopped);
  SDL_Delay(1200);  // longer than the sound: a paused effect does not run out
  EXPECT_TRUE(engine_.isEffectPlaying(effect));

  engine_.resumeAllEffects();
  EXPECT_EQ(engine_.channelOf(effect), ch);
  EXPECT_FALSE(Mix_Paused(ch));
  EXPECT_FALSE(engine_.isEffectPlaying(blip));
  EXPECT_FALSE(engine_.isEffectPlaying(stopped));
  EXPECT_TRUE(engine_.isEffectPlaying(loop));
  EXPECT_EQ(engine_.liveEffectCount(), 2);

  // About 0.5 s was left; a restart would need the whole second.
  const Uint32 resumed = SDL_GetTicks();
  while (engine_.isEffectPlaying(effect) && SDL_GetTicks() - resumed < 3000) SDL_Delay(10);
  EXPECT_LT(SDL_GetTicks() - resumed, 850u);
  EXPECT_TRUE(engine_.isEffectPlaying(loop));
}

}  // namespace
}  // namespace vel
