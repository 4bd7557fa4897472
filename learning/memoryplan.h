#pragma once
// Each answered question's memory by day: FSRS after every answer, the day
// a review falls due, the chance of recall on a given day, and the list of
// questions due today, least likely remembered first. Days are local
// calendar days (QDate), so that "today" is the learner's. Pure: no widgets,
// no database.

#include "learning/fsrs.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace learning {

struct QuestionMemory {
  QString question;  // the question's id
  fsrs::MemoryState state;
  QDate lastReview;
  // The last answer was wrong: the question is relearnt the same day, as a
  // relearning step does, before its interval counts again.
  bool relearning = false;
};

// The memory after an answer given on `day` (the first answer when there
// is none before).
QuestionMemory Remember(const std::optional<QuestionMemory>& before, const QString& question,
                        bool right, const QDate& day,
                        const fsrs::Weights& weights = fsrs::kDefaultWeights);

// The day the next review falls due: the day of the last answer while the
// question is relearnt, else when recall has fallen to the schedule's
// retention, at least the next day.
QDate DueDay(const QuestionMemory& memory, const fsrs::Schedule& schedule = {});

// The chance of recall on `day` (whole days after the last review).
double RecallOn(const QuestionMemory& memory, const QDate& day,
                const fsrs::Weights& weights = fsrs::kDefaultWeights);

// The questions due on or before `today`, least likely remembered first
// (ties by id, so the order is stable).
QStringList DueQuestions(const std::vector<QuestionMemory>& memories, const QDate& today,
                         const fsrs::Schedule& schedule = {});
// The same order over memories known to be due.
QStringList LeastRememberedFirst(const std::vector<QuestionMemory>& memories, const QDate& today,
                                 const fsrs::Weights& weights = fsrs::kDefaultWeights);

}  // namespace learning
