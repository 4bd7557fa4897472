#pragma once
// The report's rows with the desk's figures, for a period and a group:
// the figures of the whole time from the store's summaries, narrowed to
// the period's answers and exams when it has bounds, and only the learners
// of the group. The pass chance comes from the caller (the memory model's).

#include "desk/deskreport.h"
#include "progress/statistics.h"

#include <functional>
#include <optional>

namespace progress {

class ProgressStore;

using PassChanceOf = std::function<std::optional<double>(int learner)>;

// The questions of each topic of the bank.
desk::TopicQuestions TopicQuestionsOf(const QuestionCatalog& catalog);

// Throws platform::ContentError when the store cannot be read.
std::vector<ReportRow> DeskReportRows(ProgressStore& store, const QuestionCatalog& catalog,
                                      const desk::DeskFilter& filter, const QDate& today,
                                      const PassChanceOf& passChance);

// The tasks of one learner still to do.
std::vector<desk::TaskProgress> OpenTasks(ProgressStore& store, int learner,
                                          const QuestionCatalog& catalog, const QDate& today);

}  // namespace progress
