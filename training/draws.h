#pragma once
// The capped draws of the drills. Every draw ends: a draw that cannot find
// a distinct candidate takes what it has or reports that there is none.

#include <functional>
#include <vector>

namespace training {

// RandomBelow of the training window: 0..n-1, 0 when n is 0.
using RandomSource = std::function<int(int)>;

// Re-draws a name drill makes before it keeps a clashing item.
inline constexpr int kNameRedraws = 100;
// Rejected candidates after which a wrong-answer draw stops drawing at random.
inline constexpr int kWrongAnswerRejects = 10000;

// Draws random(n) and draws again while `clashes` holds, at most
// `maxRedraws` times; the item drawn last stays even if it still clashes.
int DrawWithRedraws(int n, const RandomSource& random, const std::function<bool(int)>& clashes,
                    int maxRedraws = kNameRedraws);

// A wrong answer from `candidates` (line indexes in ascending order). A
// candidate is candidates[random(bound) mod size], where bound is one past
// the last candidate, so a contiguous range lo..hi-1 draws lo + random(hi)
// mod (hi - lo). After more than `maxRejects` rejections the candidate at
// `fallbackSlot` (when it is given, >= 0) is tried once, then the first
// acceptable candidate in order is taken. Returns -1 when no candidate is
// acceptable (also for an empty list), without drawing at all.
int DrawAccepted(const std::vector<int>& candidates, const RandomSource& random,
                 const std::function<bool(int)>& accept, int fallbackSlot = -1,
                 int maxRejects = kWrongAnswerRejects);

}  // namespace training
