#include "progress/examtrend.h"
#include "tests/progress/storefixture.h"

#include <gtest/gtest.h>

namespace {

using namespace progress;
using progress_testing::kMorning;  // a Monday

// `count` exams, `perDay` a morning on days in a row; seven of every ten
// passed, with mistakes 0..9 in turn.
std::vector<ExamRecord> Exams(int count, int perDay) {
  std::vector<ExamRecord> exams;
  for (int i = 0; i < count; ++i) {
    ExamRecord exam;
    exam.end = kMorning.addDays(i / perDay).addSecs(20 * 60 * (i % perDay));
    exam.start = exam.end.addSecs(-900);
    exam.passed = i % 10 < 7;
    exam.mistakes = i % 10;
    exams.push_back(exam);
  }
  return exams;
}

TEST(ExamTrend, FewExamsAreDrawnEachAndManyByDayOrByWeek) {
  const struct {
    const char* name;
    int count;
    int perDay;
    TrendStep step;
    size_t points;
    int examsPerPoint;  // of the first point
  } cases[] = {
      {"none", 0, 1, TrendStep::Exam, 0, 0},
      {"few", 300, 10, TrendStep::Exam, 300, 1},
      {"ten a day", 400, 10, TrendStep::Day, 40, 10},
      {"one a day", 400, 1, TrendStep::Week, 58, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ExamTrend trend = ExamTrendOf(Exams(c.count, c.perDay));
    EXPECT_EQ(trend.step, c.step);
    ASSERT_EQ(trend.points.size(), c.points);
    int exams = 0;
    for (const TrendPoint& point : trend.points) exams += point.exams;
    EXPECT_EQ(exams, c.count);
    if (c.points == 0) continue;
    EXPECT_EQ(trend.points.front().exams, c.examsPerPoint);
    if (c.step == TrendStep::Exam) continue;
    // A period starts at local midnight (of a Monday for weeks), with the
    // mean of its exams and the verdict most of them had.
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(trend.points[1].atMillis);
    EXPECT_EQ(start.time(), QTime(0, 0));
    if (c.step == TrendStep::Week) {
      EXPECT_EQ(start.date().dayOfWeek(), 1);
    }
    if (c.step == TrendStep::Day) {
      EXPECT_DOUBLE_EQ(trend.points[1].mistakes, 4.5);
      EXPECT_TRUE(trend.points[1].passed);
    }
  }
}

}  // namespace
