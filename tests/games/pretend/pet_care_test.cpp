// Pet care: the home page's needs, and the sleep, play and food pages from opening to home.
#include <algorithm>
#include <set>
#include <string>

#include "engine/base/log.h"
#include "pet_care_fixture.h"

namespace petcaretest {
namespace {

const std::set<std::string> kIdles{"0_ideal", "0_ideal2", "0_ideal3"};
const char* const kNeedTexts[] = {"", "Give Puppy A nice bath", "The Puppy is tired", "The Puppy wants to play",
                                  "The Puppy is hungry"};
constexpr Vec2 kBubble{648, 840};
constexpr Vec2 kBubbleOnPage{612, 979};
// Dropped here, a held food (raised by 150) covers the mouth.
constexpr Vec2 kFeedAt{372, 660};

std::string fmt(const char* format, int n) { return vel::log::format(format, n); }

TEST_F(PetCareTest, FirstHomeShowsTheBathThenNoNeedTwiceInARow) {
  PetCare& first = open(kHome);
  EXPECT_EQ(needNumber(first), 1);
  EXPECT_EQ(needIcon(first).fileName(), "PC_popup_1.png");
  EXPECT_EQ(needIcon(first).tag(), 1);
  EXPECT_EQ(puppy(first).currentAnimationName(), "1_dirt body Bath");
  EXPECT_EQ(speech().back(), kNeedTexts[1]);
  EXPECT_FALSE(is_PetCare_first_time);
  EXPECT_EQ(petcare_previous_page, 1);
  wait(0.6);
  EXPECT_FLOAT_EQ(bubble(first).scale(), 1);
  wait(0.5);
  EXPECT_EQ(first.hints().hand().position(), kBubble);

  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    vel::Random::seed(seed);
    int previous = petcare_previous_page;
    for (int visit = 0; visit < 12; ++visit) {
      director().replaceScene(PetCare::createScene());
      frames(1);
      PetCare& home = pet();
      const int need = needNumber(home);
      ASSERT_GE(need, 1);
      ASSERT_LE(need, 4);
      EXPECT_NE(need, previous) << "seed " << seed << " visit " << visit;
      EXPECT_EQ(petcare_previous_page, need);
      EXPECT_EQ(needIcon(home).fileName(), fmt("PC_popup_%d.png", need));
      EXPECT_EQ(speech().back(), kNeedTexts[need]);
      if (need != 1) {
        EXPECT_TRUE(kIdles.contains(std::string(puppy(home).currentAnimationName())));
      }
      previous = need;
    }
  }

  // The bubble opens the page of its need.
  const int need = needNumber(pet());
  wait(0.6);
  tap(kBubble);
  EXPECT_EQ(count("button_tap (3).mp3"), 1u);
  EXPECT_TRUE(fading());
  EXPECT_EQ(petcare_page_no, need);
  EXPECT_EQ(needNumber(afterFade()), need);
}

TEST_F(PetCareTest, SleepPageRightBedSleepsWithSheepAndGoesHomeAfterItsTimetable) {
  PetCare& p = open(kSleep);
  EXPECT_EQ(speech().back(), "Select a comfy bed for the puppy");
  EXPECT_EQ(puppy(p).currentAnimationName(), "6_Sleep Start");
  EXPECT_EQ(puppy(p).position(), Vec2(397, 436));
  EXPECT_EQ(bubble(p).position(), kBubbleOnPage);
  const int wanted = needIcon(p).tag();
  EXPECT_EQ(needIcon(p).fileName(), fmt("PC_sleep_thumb_%d.png", wanted));
  wait(2.6);
  const Vec2 homes[] = {{217, 314}, {395, 314}, {575, 314}, {212, 216}, {395, 217}, {575, 214}};
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(thumbnail(p, k).fileName(), fmt("PC_sleep_thumb_%d.png", k));
    EXPECT_EQ(thumbnail(p, k).position(), homes[k - 1]);
    EXPECT_FLOAT_EQ(thumbnail(p, k).scale(), 1);
  }
  EXPECT_EQ(p.hints().hand().position(), homes[wanted - 1]);

  const int wrong = wanted % 6 + 1;
  tap(homes[wrong - 1]);
  EXPECT_EQ(count("button_tap (3).mp3"), 0u);
  EXPECT_FALSE(bed(p).isVisible());

  tap(homes[wanted - 1]);
  const double chosenAt = director().totalTime();
  const double chosen = now() - 1.0 / 60;  // the touch went in the frame before the lift
  EXPECT_EQ(count("button_tap (3).mp3"), 1u);
  EXPECT_TRUE(bed(p).isVisible());
  EXPECT_EQ(bed(p).fileName(), fmt("PC_sleep_use_%d.png", wanted));
  EXPECT_TRUE(sleepingPuppy(p).isVisible());
  EXPECT_FALSE(puppy(p).isVisible());
  EXPECT_TRUE(burstsOf("LevelCompleteParticle.plist").empty()) << "the celebration waits 0.5 s";
  // The sleepy puff over the bed at once.
  ASSERT_EQ(burstsOf("sleep2.plist").size(), 1u);
  EXPECT_EQ(burstsOf("sleep2.plist")[0].at, Vec2(334, 648));
  wait(0.6);
  EXPECT_TRUE(sleepCloud(p).isVisible());
  EXPECT_EQ(celebrations(), 1u);
  ASSERT_EQ(burstsOf("LevelCompleteParticle.plist").size(), 1u);
  EXPECT_EQ(burstsOf("LevelCompleteParticle.plist")[0].at, kMiddle);
  EXPECT_NEAR(burstsOf("LevelCompleteParticle.plist")[0].time - chosen, 0.5, 1.5 / 60);

  // Any bed may be tried after the right one.
  tap(homes[wrong - 1]);
  EXPECT_EQ(count("button_tap (3).mp3"), 2u);
  EXPECT_EQ(bed(p).fileName(), fmt("PC_sleep_use_%d.png", wrong));

  // The sleeping picture alternates once a second; each sheep pass starts 3 s apart.
  std::set<std::string> sleepFrames;
  int shows[4] = {};
  bool shown[4] = {};
  while (!fading() && director().totalTime() - chosenAt < 15) {
    frames(1);
    if (fading()) break;
    sleepFrames.insert(sleepingPuppy(p).fileName());
    for (int s = 1; s <= 3; ++s) {
      const bool v = sheep(p, s).isVisible();
      if (v && !shown[s]) ++shows[s];
      shown[s] = v;
    }
  }
  EXPECT_NEAR(director().totalTime() - chosenAt, 13.5, 0.05);
  EXPECT_EQ(sleepFrames, (std::set<std::string>{"PC_Dog--Sleep.png", "PC_Dog--Sleep2.png"}));
  EXPECT_EQ(shows[1], 4);  // at 3, 6, 9 and 12 s
  EXPECT_EQ(shows[2], 3);  // the fourth pass's would be at 14 s
  EXPECT_EQ(shows[3], 3);
  EXPECT_EQ(burstsOf("sleep2.plist").size(), 5u) << "the tap's and one for each of the four sheep passes";
  EXPECT_EQ(petcare_page_no, kHome);
  EXPECT_NE(needNumber(afterFade()), kSleep);
}

TEST_F(PetCareTest, PlayPageFourToysTheLastWithoutCelebrationThenHome) {
  PetCare& p = open(kPlay);
  EXPECT_EQ(speech().back(), "Select the toy that puppy wants to play with");
  EXPECT_EQ(puppy(p).position(), kPuppyHome);
  wait(2.6);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(thumbnail(p, k).position(), kPlayThumb[k - 1]) << k;
    EXPECT_EQ(thumbnail(p, k).fileName(), fmt("PC_play_thumb_%d.png", k));
  }
  // Not the home page: the bubble is no button here.
  tap(kBubbleOnPage);
  EXPECT_FALSE(fading());
  int wanted = needIcon(p).tag();
  tap(thumbHome(kPlay, wanted % 6 + 1));
  EXPECT_EQ(count("button_tap (3).mp3"), 0u);

  for (int turn = 1; turn <= 4; ++turn) {
    wanted = needIcon(p).tag();
    EXPECT_EQ(needIcon(p).fileName(), fmt("PC_play_thumb_%d.png", wanted));
    tap(thumbHome(kPlay, wanted));
    const double tappedAt = director().totalTime();
    const double tapped = now() - 1.0 / 60;
    ASSERT_EQ(count("button_tap (3).mp3"), static_cast<size_t>(turn)) << "turn " << turn;
    wait(1);
    tap(thumbHome(kPlay, wanted));  // still playing
    EXPECT_EQ(count("button_tap (3).mp3"), static_cast<size_t>(turn));
    if (turn < 4) {
      wait(3.5 - (director().totalTime() - tappedAt) + 0.4);
      EXPECT_EQ(burstsOf("LevelCompleteParticle.plist").size(), static_cast<size_t>(turn - 1)) << "the turn's celebration comes at 4 s";
      wait(0.2);
      EXPECT_EQ(celebrations(), static_cast<size_t>(turn));
      ASSERT_EQ(burstsOf("LevelCompleteParticle.plist").size(), static_cast<size_t>(turn));
      EXPECT_EQ(burstsOf("LevelCompleteParticle.plist").back().at, kMiddle);
      EXPECT_NEAR(burstsOf("LevelCompleteParticle.plist").back().time - tapped, 4.0, 1.5 / 60);
      EXPECT_FLOAT_EQ(bubble(p).scale(), 1);
      wait(5.2 - (director().totalTime() - tappedAt));  // the show's own end (the ball's is at 5 s)
    } else {
      untilFade(6);
      EXPECT_NEAR(director().totalTime() - tappedAt, 4.5, 0.05);
    }
  }
  EXPECT_EQ(celebrations(), 3u);
  EXPECT_EQ(burstsOf("LevelCompleteParticle.plist").size(), 3u) << "the fourth toy gets no celebration";
  EXPECT_TRUE(burstsOf("EventCompleteParticle.plist").empty());
  EXPECT_EQ(petcare_page_no, kHome);
  afterFade();
}

// Each toy's show, from a page whose first wish is that toy.
TEST_F(PetCareTest, EveryToyPlaysItsShow) {
  struct Case {
    int toy;
    const char* sound;
    bool loop;
    const char* animation;  // set at once, or null
    const char* firstFrame;  // the sprite's first picture, or null
    double showEnds;        // puppy back, sprite hidden, loops stopped
  };
  const Case cases[] = {
      {2, "dog_bark4.mp3", false, "9_Baloon", nullptr, 0},
      {3, "swing2.mp3", true, nullptr, "PC_play_toy3_2.png", 3},
      {4, "bounce.mp3", true, nullptr, "PC_play_toy4_1.png", 4},
      {5, "metal_swing.mp3", true, nullptr, "PC_play_toy5_2.png", 3.5},
      {6, "dog_bark3.mp3", false, "9_Toy 6", nullptr, 0},
      {1, "BALL BOUNCE.mp3", false, nullptr, nullptr, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toy);
    for (int tries = 0; tries < 100 && (tries == 0 || wantedItem(pet()) != c.toy); ++tries) open(kPlay);
    PetCare& p = pet();
    ASSERT_EQ(wantedItem(p), c.toy);
    wait(2.6);
    effects.clear();
    sounds.clear();
    stopAllTimes.clear();
    tap(thumbHome(kPlay, c.toy));
    const double at = director().totalTime();
    ASSERT_GE(effects.size(), 2u);
    EXPECT_EQ(effects[1].file, c.sound);
    EXPECT_EQ(effects[1].loop, c.loop);
    if (c.animation) {
      EXPECT_EQ(puppy(p).currentAnimationName(), c.animation);
    }
    if (c.firstFrame) {
      wait(0.1);
      EXPECT_TRUE(sleepingPuppy(p).isVisible());
      EXPECT_EQ(sleepingPuppy(p).fileName(), c.firstFrame);
    }
    if (c.toy == 4) {
      EXPECT_EQ(sleepingPuppy(p).position(), Vec2(400, 442));
      EXPECT_EQ(puppy(p).localZOrder(), 11);
    } else if (c.firstFrame) {
      EXPECT_FALSE(puppy(p).isVisible());
    }
    std::set<std::string> ballShows;
    while (director().totalTime() - at < c.showEnds + 0.1) {
      frames(1);
      ballShows.insert(std::string(puppy(p).currentAnimationName()));
    }
    EXPECT_TRUE(puppy(p).isVisible());
    EXPECT_FALSE(sleepingPuppy(p).isVisible());
    if (c.loop) {
      // Its own loop ends with the show, and nothing else is stopped.
      EXPECT_TRUE(stopAllTimes.empty());
      EXPECT_NE(std::find(stoppedIds.begin(), stoppedIds.end(), effects[1].id), stoppedIds.end());
    }
    if (c.toy == 4) {
      EXPECT_EQ(sleepingPuppy(p).position(), Vec2(358, 701));
      EXPECT_EQ(puppy(p).localZOrder(), 0);
      EXPECT_EQ(puppy(p).position(), Vec2(403, 500));
    }
    if (c.toy == 1) {
      EXPECT_EQ(count("BALL BOUNCE.mp3"), 5u);
      const bool played = ballShows.contains("7_Ball Play") || ballShows.contains("8_Ball play 2") ||
                          ballShows.contains("8_Ball play 4");
      EXPECT_TRUE(played);
    }
  }
}

// A show outlasting the 3.5 s turn (trampoline 4 s, ball 5 s): the next toy waits for its end,
// and the end stops only the show's own sounds.
TEST_F(PetCareTest, NoToyStartsWhileAnotherToysShowRuns) {
  for (const auto& [toy, showEnds] : {std::pair{4, 4.0}, std::pair{1, 5.0}}) {
    SCOPED_TRACE(toy);
    for (int tries = 0; tries < 100 && (tries == 0 || wantedItem(pet()) != toy); ++tries) open(kPlay);
    PetCare& p = pet();
    ASSERT_EQ(wantedItem(p), toy);
    wait(2.6);
    tap(thumbHome(kPlay, toy));
    const double at = director().totalTime();
    const size_t taps = count("button_tap (3).mp3");
    wait(3.7 - (director().totalTime() - at));
    const int next = wantedItem(p);
    wait(0.5);  // the first thumbnail is home again
    if (director().totalTime() - at < showEnds - 0.1) {
      tap(thumbHome(kPlay, next));
      EXPECT_EQ(count("button_tap (3).mp3"), taps) << "started during the show";
    }
    wait(showEnds + 0.1 - (director().totalTime() - at));
    EXPECT_TRUE(puppy(p).isVisible());
    stoppedIds.clear();
    stopAllTimes.clear();
    const size_t before = effects.size();
    tap(thumbHome(kPlay, next));
    EXPECT_EQ(count("button_tap (3).mp3"), taps + 1);
    wait(1);
    EXPECT_TRUE(stopAllTimes.empty());
    for (size_t i = before; i < effects.size(); ++i)
      EXPECT_EQ(std::find(stoppedIds.begin(), stoppedIds.end(), effects[i].id), stoppedIds.end()) << effects[i].file;
  }
}

// Two fingers: a second food held while the wanted one is eaten still goes home when its own
// finger lifts, and moves with that finger alone.
TEST_F(PetCareTest, EveryFoodNotEatenGoesHomeWhenItsFingerLifts) {
  PetCare& p = open(kFood);
  wait(2.6);
  const int wanted = needIcon(p).tag();
  const int other = wanted % 6 + 1;
  auto finger = [](int id, Vec2 at, int kind) {
    const vel::TouchPoint t{id, at};
    if (kind == 0) director().touchesBegan({&t, 1});
    else if (kind == 1) director().touchesMoved({&t, 1});
    else director().touchesEnded({&t, 1});
  };
  finger(1, thumbHome(kFood, other), 0);
  frames(1);
  finger(1, {150, 300}, 1);
  frames(1);
  finger(0, thumbHome(kFood, wanted), 0);
  frames(1);
  finger(0, kFeedAt, 1);
  frames(1);
  ASSERT_EQ(count("eating.mp3"), 1u);
  EXPECT_EQ(thumbnail(p, other).position(), Vec2(150, 450)) << "held 150 above its own finger";
  finger(0, kFeedAt, 2);
  frames(1);
  wait(0.6);
  finger(1, {150, 300}, 2);
  frames(1);
  EXPECT_EQ(count("fallingTools.mp3"), 1u);
  wait(0.6);
  EXPECT_EQ(thumbnail(p, other).position(), thumbHome(kFood, other));
  EXPECT_EQ(thumbnail(p, other).tag(), other);
}

TEST_F(PetCareTest, FoodPageWrongFoodFallsBackAndFourEatenFoodsGoHome) {
  PetCare& p = open(kFood);
  EXPECT_EQ(speech().back(), "Feed the puppy");
  EXPECT_EQ(puppy(p).position(), Vec2(372, 530));
  wait(2.6);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(thumbnail(p, k).position(), kFoodThumb[k - 1]) << k;
    EXPECT_EQ(thumbnail(p, k).fileName(), fmt("PC_food_thumb_%d.png", k));
  }
  EXPECT_EQ(p.hints().hand().position(), kFoodThumb[needIcon(p).tag() - 1]) << "the hand on the wanted food";

  const int wrong = needIcon(p).tag() % 6 + 1;
  press(thumbHome(kFood, wrong), kFeedAt);
  EXPECT_EQ(count("toolPickUp.mp3"), 1u);
  EXPECT_EQ(thumbnail(p, wrong).tag(), -2);
  EXPECT_EQ(thumbnail(p, wrong).position(), Vec2(372, 810));
  expectArrowAt(*arrowHint(p, 1).arrow(0), {374, 806});
  EXPECT_EQ(count("eating.mp3"), 0u);
  lift(kFeedAt);
  EXPECT_EQ(count("fallingTools.mp3"), 1u);
  EXPECT_EQ(thumbnail(p, wrong).tag(), wrong);
  wait(0.6);
  EXPECT_EQ(thumbnail(p, wrong).position(), thumbHome(kFood, wrong));
  EXPECT_EQ(thumbnail(p, wrong).fileName(), fmt("PC_food_thumb_%d.png", wrong));

  for (int turn = 1; turn <= 4; ++turn) {
    SCOPED_TRACE(turn);
    const int wanted = needIcon(p).tag();
    EXPECT_EQ(needIcon(p).fileName(), fmt("PC_food_thumb_%d.png", wanted));
    down(thumbHome(kFood, wanted));
    frames(1);
    const std::string held = thumbnail(p, wanted).fileName();
    if (wanted == 4) {
      EXPECT_EQ(held, "PC_food_4_use.png");
    } else if (wanted == 2) {
      EXPECT_TRUE(held.starts_with("PC_food_2_") && held.size() == 15) << held;
    } else {
      EXPECT_EQ(held, fmt("PC_food_%d.png", wanted));
    }
    move(kFeedAt);
    frames(1);
    const double eatenAt = director().totalTime();
    const double eaten = now();
    EXPECT_EQ(count("eating.mp3"), static_cast<size_t>(turn));
    EXPECT_EQ(puppy(p).currentAnimationName(), "11_Eating");
    lift(kFeedAt);
    EXPECT_EQ(count("fallingTools.mp3"), 1u);  // an eaten food does not fall back
    if (turn < 4) {
      wait(0.5 - (director().totalTime() - eatenAt) + 0.6);
      EXPECT_EQ(thumbnail(p, wanted).position(), thumbHome(kFood, wanted));
      EXPECT_FLOAT_EQ(thumbnail(p, wanted).scale(), 1);
      EXPECT_EQ(thumbnail(p, wanted).fileName(), fmt("PC_food_thumb_%d.png", wanted));
      EXPECT_EQ(celebrations(), 0u);
    } else {
      // It shrinks away in 0.5 s, then the celebration waits 0.5 s more.
      wait(0.9);
      EXPECT_TRUE(bursts().empty()) << "the celebration waits for the food to shrink away";
      untilFade(3);
      EXPECT_NEAR(director().totalTime() - eatenAt, 1.5, 0.05);
      ASSERT_EQ(burstsOf("LevelCompleteParticle.plist").size(), 1u);
      EXPECT_EQ(burstsOf("LevelCompleteParticle.plist")[0].at, kMiddle);
      EXPECT_NEAR(burstsOf("LevelCompleteParticle.plist")[0].time - eaten, 1.0, 1.5 / 60);
    }
  }
  EXPECT_EQ(celebrations(), 1u);
  EXPECT_EQ(petcare_page_no, kHome);
  afterFade();
}

}  // namespace
}  // namespace petcaretest
