#pragma once
// The points of the exam chart: every exam while there are few, else the
// mean mistakes of each day, or of each week when the days are many too, so
// the chart stays readable and quick at any history length. Pure.

#include "progress/statistics.h"

#include <QString>

#include <vector>

namespace progress {

// Up to this many points the chart shows each exam (or day) as it is.
inline constexpr size_t kChartPointsInFull = 300;

enum class TrendStep { Exam, Day, Week };

struct TrendPoint {
  qint64 atMillis = 0;    // the exam's end, or the start of its day or week (local time)
  double mistakes = 0.0;  // the exam's, or the period's mean
  bool passed = false;    // the exam's verdict, or most of the period's exams passed
  int exams = 1;
};

struct ExamTrend {
  TrendStep step = TrendStep::Exam;
  std::vector<TrendPoint> points;  // oldest first
};

// `exams` oldest first.
ExamTrend ExamTrendOf(const std::vector<ExamRecord>& exams);

// The line's name in the legend for the step.
QString TrendLineName(TrendStep step);

}  // namespace progress
