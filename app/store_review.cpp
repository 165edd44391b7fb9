#include "app/store_review.h"

#include <ctime>

#include "app/host_calls.h"
#include "app/local_clock.h"
#include "engine/base/store.h"

namespace {

struct ReviewStep {
  const char* key;
  int daysAfterFirst;  // the request waits until the day after first date + this
};

constexpr ReviewStep kSteps[] = {{"1Rew", 0}, {"2Rew", 2}, {"3Rew", 6}};

}  // namespace

bool runStoreReviewSchedule(vel::KeyValueStore& store) {
  const std::tm now = localTimeNow();
  const int year = now.tm_year;
  const int day = now.tm_yday;
  const int firstYear = store.getInt("FirstHour");
  const int firstDay = store.getInt("FirstDate");
  for (const ReviewStep& step : kSteps) {
    // Only the year is compared as "not later", so a new calendar year makes every step due.
    const bool notYetDue = firstYear >= year && firstDay + step.daysAfterFirst >= day;
    if (store.getInt(step.key) == 0 && !notYetDue) {
      store.setInt(step.key, 1);
      store.flush();
      requestReview();
      return true;
    }
  }
  return false;
}
