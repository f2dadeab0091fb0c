#pragma once
// What the bridge test library computes, shared with the tests that check its results.
// Every export of n arguments returns MixArgs over all of them in order, so a missing,
// misplaced or wrongly cleaned-up argument gives another value.
#include <cstdint>

namespace bridgetest {

inline uint32_t MixArgs(char convention, const uint32_t* args, int count) {
    uint32_t h = 2166136261u ^ static_cast<uint32_t>(convention) ^ (static_cast<uint32_t>(count) << 8);
    for (int i = 0; i < count; ++i) {
        h = (h ^ args[i]) * 16777619u;
        h ^= h >> 13;
    }
    return h;
}

// The argument values the tests pass: distinct in every byte position.
inline uint32_t ArgValue(int position) { return 0x01000193u * static_cast<uint32_t>(position + 1) ^ 0xA5A55A5Au; }

}  // namespace bridgetest
