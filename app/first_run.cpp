/*
 * Records the date of the first launch behind a flag, using localTimeNow so that an installed
 * clock source applies.
 */
#include "app/first_run.h"

#include <ctime>

#include "app/local_clock.h"
#include "engine/base/store.h"

bool writeFirstRunKeys(vel::KeyValueStore& store) {
  if (store.getBool("IsOneTime")) return false;
  store.setBool("IsOneTime", true);
  const std::tm now = localTimeNow();
  store.setInt("FirstHour", now.tm_year);
  // tm_yday counts from 0: 1 January stores 0, 1 February 31.
  store.setInt("FirstDate", now.tm_yday);
  store.setInt("1Rew", 0);
  store.setInt("2Rew", 0);
  store.setInt("3Rew", 0);
  store.flush();
  return true;
}
