#pragma once
// Store-review requests: the first on a later day than the first run, the second from the
// third day after it, the third from the seventh; at most one per main-screen showing.
namespace vel {
class KeyValueStore;
}

// Run once per main-screen showing. True when a request fell due and was sent (a host
// without the method skips it, and the key is spent all the same).
bool runStoreReviewSchedule(vel::KeyValueStore& store);
