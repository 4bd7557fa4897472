#pragma once
// The windows over the progress store, made by the code linked beside this
// file: the module's instance, or the tests' and benchmarks' own.

#include "progress/progresswindows.h"

namespace progress {

class LinkedProgressWindows : public ProgressWindows {
 public:
  progress::StatisticsWindow* statistics(const QString& learnerName,
                                         const LearnerStatistics& statistics) override;
  progress::ReportWindow* report(std::vector<ReportRow> rows, OpenLearner openLearner,
                                 ReportDesk desk) override;
};

}  // namespace progress
