#pragma once
// The FSRS-5 memory model (the open Free Spaced Repetition Scheduler) with
// its published default parameters: each question's memory is a stability S
// (days until the chance of recall falls to 90 %) and a difficulty D (1–10).
// A right answer is graded Good, a wrong one Again; a review on the day of
// the last one uses the same-day formula. Pure: no Qt, no clock.

#include <array>

namespace learning::fsrs {

enum class Grade { Again = 1, Hard = 2, Good = 3, Easy = 4 };

// The published FSRS-5 defaults, w0..w18.
inline constexpr std::array<double, 19> kDefaultWeights = {
    0.40255, 1.18385, 3.173, 15.69105, 7.1949, 0.5345, 1.4604, 0.0046,  1.54575, 0.1192,
    1.01925, 1.9395,  0.11,  0.29605,  2.2698, 0.2315, 2.9898, 0.51655, 0.6621};

// R(t, S) = (1 + FACTOR · t / S)^DECAY, so that R(S, S) = 0.9.
inline constexpr double kDecay = -0.5;
inline constexpr double kFactor = 19.0 / 81.0;
// Reviews are due when the chance of recall falls to this.
inline constexpr double kDesiredRetention = 0.9;

struct MemoryState {
  double stability = 0.0;   // days
  double difficulty = 0.0;  // 1..10
};

// The chance of recall `elapsedDays` after the last review.
double Retrievability(double elapsedDays, double stability);
// Days after the last review at which recall falls to `retention`.
double IntervalDays(double stability, double retention = kDesiredRetention);

// The state after the first answer ever.
MemoryState FirstReview(Grade grade);
// The state after a later answer, `elapsedDays` whole days after the last
// one (0: the same day).
MemoryState Review(const MemoryState& state, int elapsedDays, Grade grade);

inline Grade GradeOf(bool right) { return right ? Grade::Good : Grade::Again; }

}  // namespace learning::fsrs
