#include "progress/linkedprogresswindows.h"

#include "progress/reportwindow.h"
#include "progress/statisticswindow.h"

namespace progress {

progress::StatisticsWindow* LinkedProgressWindows::statistics(const QString& learnerName,
                                                              const LearnerStatistics& statistics) {
  return new progress::StatisticsWindow(learnerName, statistics);
}

progress::ReportWindow* LinkedProgressWindows::report(std::vector<ReportRow> rows,
                                                      OpenLearner openLearner, ReportDesk desk) {
  return new progress::ReportWindow(std::move(rows), std::move(openLearner), std::move(desk));
}

}  // namespace progress
