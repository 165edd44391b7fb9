#include "app/store_review.h"

#include <gtest/gtest.h>

#include "app/first_run.h"
#include "tests/app/app_fixture.h"

namespace apptest {
namespace {

struct Showing {
  int year, day;
  bool requests;
};

struct Schedule {
  const char* name;
  int firstYear, firstDay;
  std::vector<Showing> showings;
};

const Schedule kSchedules[] = {
    {"first day", 124, 100, {{124, 100, false}, {124, 100, false}}},
    {"following days",
     124,
     100,
     {{124, 101, true},     // next day: the first
      {124, 101, false},    // same day again: nothing
      {124, 102, false},
      {124, 103, true},     // third day after: the second
      {124, 106, false},
      {124, 107, true},     // seventh day after: the third
      {124, 300, false}}},
    {"late return", 124, 10, {{124, 60, true}, {124, 60, true}, {124, 60, true}, {124, 60, false}}},
    {"new year", 124, 362, {{125, 0, true}, {125, 0, true}, {125, 0, true}, {125, 0, false}}},
    // Only the year counts as later: an earlier day in a later year is due.
    {"new year, earlier day", 124, 200, {{125, 100, true}}},
};

class StoreReviewTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    AndroidJniPackage = kClassPath;
  }
};

TEST_F(StoreReviewTest, RequestsFollowTheSchedule) {
  for (const Schedule& s : kSchedules) {
    SCOPED_TRACE(s.name);
    store().reopen(dir.file(std::string(s.name) + ".json"));
    host->clearCalls();
    setDate(s.firstYear, s.firstDay);
    ASSERT_TRUE(writeFirstRunKeys(store()));

    size_t expected = 0;
    for (const Showing& sh : s.showings) {
      SCOPED_TRACE(testing::Message() << "year " << sh.year << " day " << sh.day);
      setDate(sh.year, sh.day);
      EXPECT_EQ(runStoreReviewSchedule(store()), sh.requests);
      if (sh.requests) ++expected;
      EXPECT_EQ(host->calls().size(), expected);
    }
  }
}

TEST_F(StoreReviewTest, KeysAreMarkedInOrderAndFlushedBeforeTheRequest) {
  setDate(124, 100);
  writeFirstRunKeys(store());
  std::vector<std::string> log;
  store().setWriteObserver([&](std::string_view key, const vel::KeyValueStore::Value&) {
    log.push_back(std::string(key) + " on disk " + std::to_string(onDisk().getInt(key)));
  });
  vel::HostBridge::setObserver([&](std::string_view m, const std::vector<std::string>&, bool) {
    log.push_back(std::string(m) + " sees " + std::to_string(onDisk().getInt("1Rew")));
  });

  setDate(124, 101);
  runStoreReviewSchedule(store());
  EXPECT_EQ(log, (std::vector<std::string>{"1Rew on disk 0", "requestReview sees 1"}));
  EXPECT_EQ(onDisk().getInt("2Rew", -1), 0);
  EXPECT_EQ(host->calledMethods(), std::vector<std::string>{"requestReview"});
}

TEST_F(StoreReviewTest, WithoutTheHostMethodTheKeyIsStillSpent) {
  host->setNoMethods();
  setDate(124, 100);
  writeFirstRunKeys(store());
  setDate(124, 101);
  EXPECT_TRUE(runStoreReviewSchedule(store()));
  EXPECT_EQ(store().getInt("1Rew"), 1);
  EXPECT_FALSE(runStoreReviewSchedule(store()));
}

}  // namespace
}  // namespace apptest
