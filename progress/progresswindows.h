#pragma once
// The windows over the progress store ("Моя статистика", "Отчет по
// ученикам") draw a chart and print, so they need Qt Charts and Qt
// PrintSupport, which most sessions never use. They live in a module of
// their own that the program loads the first time one of them opens; a
// program that links them in (the tests, the benchmarks) says so instead.

#include "desk/hardest.h"
#include "desk/sheet.h"
#include "progress/statistics.h"

#include <QString>
#include <QStringList>
#include <QtPlugin>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace progress {
class ReportWindow;
}
namespace progress {
class StatisticsWindow;
}

namespace progress {

// What a desk write tells when it is over: empty when written, else why
// (Russian). It may come at once or later (a classroom server's answer).
using DeskDone = std::function<void(const QString& failure)>;

// What the report asks of the program beyond its first rows: the rows of
// another period or group, and the instructor's writes.
struct ReportDesk {
  std::function<std::vector<ReportRow>(const desk::DeskFilter&)> rows;
  std::function<void(int learner, const QString& group, DeskDone done)> setGroup;
  std::function<void(const desk::Homework&, DeskDone done)> addHomework;
  // The chance of passing of the learners, read apart as it takes long:
  // `done` is called later on the window's thread (never when the window
  // has gone), and not at all when there is none to give.
  // "Лист ученика" of a learner for a period; none (said in a box) when it
  // cannot be made.
  std::function<std::optional<desk::Sheet>(int learner, const desk::Period& period)> sheet;
  // The bank's topics, which a task of topics must name.
  std::function<QStringList()> topics;
  // The class's hardest questions, hardest first.
  std::function<std::vector<desk::HardestRow>()> hardest;
  std::function<void(const std::vector<int>& learners, QObject* window,
                     std::function<void(std::map<int, double>)> done)>
      passChances;
};

class ProgressWindows {
 public:
  using OpenLearner = std::function<void(const ReportRow& row)>;

  virtual ~ProgressWindows() = default;
  virtual progress::StatisticsWindow* statistics(const QString& learnerName,
                                                 const LearnerStatistics& statistics) = 0;
  virtual progress::ReportWindow* report(std::vector<ReportRow> rows, OpenLearner openLearner,
                                         ReportDesk desk) = 0;
};

// The module's file, and where it is looked for: beside the program (the
// build tree), then in the package's folder for it.
#ifdef Q_OS_WIN
inline const QString kProgressWindowsModule = QStringLiteral("libzorban-progresswindows.dll");
#else
inline const QString kProgressWindowsModule = QStringLiteral("libzorban-progresswindows.so");
#endif
QStringList ProgressWindowsFolders();

// Loads the module from the first of `folders` that holds it; nullptr with
// `problem` set (Russian, for the box) when none does or it cannot load.
ProgressWindows* LoadProgressWindows(const QStringList& folders, QString& problem);

// The windows of this run: those linked in, else the module's, loaded once.
// When the module cannot be had a box says why and the result is nullptr;
// it is tried again the next time.
ProgressWindows* AvailableProgressWindows();
// A program that links the windows in: no module is ever loaded. nullptr
// goes back to the module, looked for in `folders`.
void UseLinkedProgressWindows(ProgressWindows* windows);
void LookForProgressWindowsIn(QStringList folders);

}  // namespace progress

Q_DECLARE_INTERFACE(progress::ProgressWindows, "ru.kelmo.zorban.ProgressWindows/3")
