#pragma once
// Keys recording the very first launch, which the store-review schedule counts from.
namespace vel {
class KeyValueStore;
}

// While "IsOneTime" is false: sets it, stores the local year ("FirstHour", years since 1900)
// and day of the year ("FirstDate"), zeroes "1Rew", "2Rew", "3Rew" and flushes. Later
// launches leave every key alone. True when the keys were written.
bool writeFirstRunKeys(vel::KeyValueStore& store);
