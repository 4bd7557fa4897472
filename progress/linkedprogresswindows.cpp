#include "progress/linkedprogresswindows.h"

#include "progress/reportwindow.h"
#include "progress/statisticswindow.h"

namespace progress {

TStatisticsWindow* LinkedProgressWindows::statistics(const QString& learnerName,
                                                     const LearnerStatistics& statistics) {
  return new TStatisticsWindow(learnerName, statistics);
}

TReportWindow* LinkedProgressWindows::report(std::vector<ReportRow> rows, OpenLearner openLearner,
                                             ReportDesk desk) {
  return new TReportWindow(std::move(rows), std::move(openLearner), std::move(desk));
}

}  // namespace progress
