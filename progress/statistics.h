#pragma once
// What the progress store says about a learner and about the class: pure
// read-only queries, no widgets. Each reads the file's rows together with
// the writes still queued (ProgressStore::read). The bank's questions come in as a
// catalogue (id, ticket, topics), so the figures follow the bank in use.

#include "desk/deskreport.h"
#include "tickets/studycodes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace progress {

class ProgressStore;

struct QuestionInfo {
  QString id;
  int ticket = 0;
  QStringList topics;
};
using QuestionCatalog = std::vector<QuestionInfo>;

inline constexpr int kTicketCount = 40;
// A ticket's last try with at most this many mistakes is green.
inline constexpr int kGoodTicketMistakes = 2;
// A question leaves the mistakes list after this many right answers in a row.
inline constexpr int kRightInARowToLeave = 2;
// Readiness counts the last this many exams.
inline constexpr int kExamsForReadiness = 10;

enum class TicketState { NotTried, Good, Bad };

struct TopicShare {
  QString topic;
  int answered = 0;
  int right = 0;
  // The share of right answers, 0 when nothing was answered.
  double share() const { return answered ? double(right) / answered : 0.0; }
};

struct ExamRecord {
  // As read from the store, in UTC (toLocalTime() to show).
  QDateTime start;
  QDateTime end;
  bool passed = false;
  tickets::ExamReason reason = tickets::ExamReason::None;
  int mistakes = 0;
  int added = 0;
  qint64 secondsUsed() const { return start.secsTo(end); }
};

struct Readiness {
  int bankSize = 0;
  // Questions of the bank whose latest answer was right.
  int bankRight = 0;
  // Of the last kExamsForReadiness exams.
  int examsCounted = 0;
  int examsPassed = 0;
  double bankShare() const { return bankSize ? double(bankRight) / bankSize : 0.0; }
  double examShare() const { return examsCounted ? double(examsPassed) / examsCounted : 0.0; }
};

struct LearnerStatistics {
  // Index 0 is ticket 1.
  std::vector<TicketState> tickets = std::vector<TicketState>(kTicketCount, TicketState::NotTried);
  // In the catalogue's order of first appearance; counted in questions,
  // each by its latest answer.
  std::vector<TopicShare> topics;
  // Oldest first.
  std::vector<ExamRecord> exams;
  Readiness readiness;
  // The chance of passing the exam today (learning/passchance.h); none
  // when it was not computed.
  std::optional<double> passChance;
  // What would raise it most, the best first, in plain words.
  QStringList passHints;
  // The homework still to do, with its progress.
  std::vector<desk::TaskProgress> tasks;
};

// One row of the instructor's report: one registration.
struct ReportRow {
  int learner = 0;
  int number = 0;
  QString name;
  int questionsSeen = 0;
  int answered = 0;
  int answeredRight = 0;
  int examsTaken = 0;
  int examsPassed = 0;
  QDateTime lastActivity;  // invalid when the learner has done nothing
  QString weakestTopic;    // empty when nothing was answered
  // The instructor's desk: group, pass chance, reviews, homework, exams.
  desk::DeskFigures desk;
  double shareRight() const { return answered ? double(answeredRight) / answered : 0.0; }
};

// The queries throw platform::ContentError naming the database when the
// file cannot be read.
std::vector<TicketState> TicketStates(const ProgressStore& store, int learner);
LearnerStatistics StatisticsOf(const ProgressStore& store, int learner,
                               const QuestionCatalog& catalog);
// The questions of the mistakes list: the latest answer was wrong, or one
// right answer followed it; questions of the weakest topic first, then in
// the catalogue's order.
QStringList MistakeQuestions(const ProgressStore& store, int learner,
                             const QuestionCatalog& catalog);
// Every registration but the administrator's, in registration order.
std::vector<ReportRow> LearnersReport(const ProgressStore& store, const QuestionCatalog& catalog);

}  // namespace progress
