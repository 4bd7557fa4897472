#include "progress/examtrend.h"

#include <QDate>
#include <QDateTime>

#include <limits>

namespace progress {

namespace {

// The first moment of the period `end` falls in.
QDate PeriodStart(const QDate& day, TrendStep step) {
  return step == TrendStep::Week ? day.addDays(1 - day.dayOfWeek()) : day;
}

// Groups the exams by period. The local date is asked once per period, not
// per exam: each local-time conversion asks the system for the zone.
std::vector<TrendPoint> ByPeriod(const std::vector<ExamRecord>& exams, TrendStep step) {
  std::vector<TrendPoint> points;
  qint64 periodEnd = 0;
  int passed = 0;
  double mistakes = 0;
  const auto close = [&] {
    if (points.empty()) return;
    TrendPoint& point = points.back();
    point.mistakes = mistakes / point.exams;
    point.passed = 2 * passed > point.exams;
  };
  for (const ExamRecord& exam : exams) {
    const qint64 at = exam.end.toMSecsSinceEpoch();
    if (points.empty() || at >= periodEnd) {
      close();
      const QDate start = PeriodStart(exam.end.toLocalTime().date(), step);
      const int days = step == TrendStep::Week ? 7 : 1;
      points.push_back({start.startOfDay().toMSecsSinceEpoch(), 0.0, false, 0});
      periodEnd = start.addDays(days).startOfDay().toMSecsSinceEpoch();
      passed = 0;
      mistakes = 0;
    }
    ++points.back().exams;
    passed += exam.passed ? 1 : 0;
    mistakes += exam.mistakes;
  }
  close();
  return points;
}

// Whether the exams fall on at most `most` days. Counted with the first
// exam's offset from UTC for all: a shift of the clocks moves a day's
// border by an hour, which cannot matter for this choice.
bool DaysAtMost(const std::vector<ExamRecord>& exams, size_t most) {
  constexpr qint64 kDayMillis = 24 * 3600 * 1000;
  const qint64 offset = qint64(exams.front().end.toLocalTime().offsetFromUtc()) * 1000;
  size_t days = 0;
  qint64 lastDay = std::numeric_limits<qint64>::min();
  for (const ExamRecord& exam : exams) {
    const qint64 day = (exam.end.toMSecsSinceEpoch() + offset) / kDayMillis;
    if (day != lastDay && ++days > most) return false;
    lastDay = day;
  }
  return true;
}

}  // namespace

ExamTrend ExamTrendOf(const std::vector<ExamRecord>& exams) {
  ExamTrend trend;
  if (exams.size() <= kChartPointsInFull) {
    trend.points.reserve(exams.size());
    for (const ExamRecord& exam : exams)
      trend.points.push_back({exam.end.toMSecsSinceEpoch(), double(exam.mistakes), exam.passed, 1});
    return trend;
  }
  trend.step = DaysAtMost(exams, kChartPointsInFull) ? TrendStep::Day : TrendStep::Week;
  trend.points = ByPeriod(exams, trend.step);
  return trend;
}

QString TrendLineName(TrendStep step) {
  switch (step) {
    case TrendStep::Day:
      return QStringLiteral("Ошибок в среднем за день");
    case TrendStep::Week:
      return QStringLiteral("Ошибок в среднем за неделю");
    case TrendStep::Exam:
      break;
  }
  return QStringLiteral("Ошибок");
}

}  // namespace progress
