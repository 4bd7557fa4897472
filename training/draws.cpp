#include "training/draws.h"

#include <algorithm>

namespace training {

int DrawWithRedraws(int n, const RandomSource& random, const std::function<bool(int)>& clashes,
                    int maxRedraws) {
  int pick = random(n);
  for (int redraws = 0; redraws < maxRedraws && clashes(pick); ++redraws) pick = random(n);
  return pick;
}

int DrawAccepted(const std::vector<int>& candidates, const RandomSource& random,
                 const std::function<bool(int)>& accept, int fallbackSlot, int maxRejects) {
  // A range without one acceptable line would keep the draw going for ever.
  const auto firstAcceptable = std::find_if(candidates.begin(), candidates.end(), accept);
  if (firstAcceptable == candidates.end()) return -1;

  const int size = static_cast<int>(candidates.size());
  const int bound = candidates.back() + 1;
  for (int rejected = 0; rejected <= maxRejects; ++rejected) {
    const int candidate = candidates[random(bound) % size];
    if (accept(candidate)) return candidate;
  }
  if (fallbackSlot >= 0) {
    const int candidate = candidates[fallbackSlot % size];
    if (accept(candidate)) return candidate;
  }
  return *firstAcceptable;
}

}  // namespace training
