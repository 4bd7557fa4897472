#pragma once
// The report's rows with the desk's figures, for a period and a group:
// the figures of the whole time from the store's summaries, narrowed to
// the period's answers and exams when it has bounds, and only the learners
// of the group. The chance of passing takes long over a big class: it is
// read apart (desk/passchances.h), on a thread of its own.

#include "desk/deskreport.h"
#include "desk/sheet.h"
#include "progress/statistics.h"
#include "tickets/ticketbank.h"

#include <vector>

namespace progress {

class ProgressStore;

// The questions of each topic of the bank.
desk::TopicQuestions TopicQuestionsOf(const QuestionCatalog& catalog);

// Throws platform::ContentError when the store's own rows cannot be read.
// The desk's tables failing (a classroom server whose roles were set up by
// an older program) leaves the rows without the desk's figures, unfiltered,
// and says why in `deskFault`.
std::vector<ReportRow> DeskReportRows(ProgressStore& store, const QuestionCatalog& catalog,
                                      const desk::DeskFilter& filter, const QDate& today,
                                      QString* deskFault = nullptr);

// "Лист ученика" of the learner of `row` (a row of DeskReportRows for the
// period): the questions still wrong with the learner's last answer, their
// texts and pictures from `bank`. Throws platform::ContentError when the
// store cannot be read.
desk::Sheet SheetOf(ProgressStore& store, const ReportRow& row, const desk::Period& period,
                    const QuestionCatalog& catalog, const tickets::TicketBank& bank,
                    const QDateTime& made);

// The tasks of one learner still to do; none when the desk's tables
// cannot be read (the learner's study goes on).
std::vector<desk::TaskProgress> OpenTasks(ProgressStore& store, int learner,
                                          const QuestionCatalog& catalog, const QDate& today);

}  // namespace progress
