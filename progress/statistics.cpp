#include "progress/statistics.h"

#include "learning/topicorder.h"
#include "platform/contenterror.h"
#include "progress/progressstore.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>

namespace progress {

namespace {

// What question_progress holds for one learner and question.
struct QuestionRow {
  int learner = 0;
  QString question;
  int answered = 0;
  int right = 0;
  int streak = 0;
  bool lastRight = false;
  qint64 lastAt = 0;
};

// Runs a read query with its values bound in order; throws when the file
// cannot be read.
QSqlQuery Run(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {}) {
  QSqlQuery query(db);
  query.setForwardOnly(true);
  bool ok = query.prepare(sql);
  for (int i = 0; ok && i < values.size(); ++i) query.bindValue(i, values.at(i));
  if (!ok || !query.exec())
    throw platform::ContentError(QStringLiteral("Не удается прочитать файл %1: %2")
                                     .arg(db.databaseName(), FaultReason(query.lastError())));
  return query;
}

QuestionRow RowOf(const QSqlQuery& query) {
  return {query.value(0).toInt(),     query.value(1).toString(), query.value(2).toInt(),
          query.value(3).toInt(),     query.value(4).toInt(),    query.value(5).toInt() == 1,
          query.value(6).toLongLong()};
}

// The learner's rows as the queued answers of `learner` leave them, in the
// same way the writer updates question_progress.
void ApplyPending(std::vector<QuestionRow>& rows, int learner, const PendingWrites& pending) {
  QHash<QString, size_t> rowOf;
  bool indexed = false;
  for (const PendingWrites::Answer& queued : pending.answers) {
    if (queued.registration != learner) continue;
    if (!indexed) {
      for (size_t i = 0; i < rows.size(); ++i) rowOf.insert(rows[i].question, i);
      indexed = true;
    }
    const TicketAnswerEvent& answer = queued.event;
    size_t position = rowOf.value(answer.questionId, rows.size());
    if (position == rows.size()) {
      rowOf.insert(answer.questionId, position);
      rows.push_back({learner, answer.questionId, 0, 0, 0, false, 0});
    }
    QuestionRow& row = rows[position];
    ++row.answered;
    row.right += answer.right ? 1 : 0;
    row.streak = answer.right ? row.streak + 1 : 0;
    row.lastRight = answer.right;
    row.lastAt = answer.time.isValid() ? answer.time.toMSecsSinceEpoch() : 0;
  }
}

std::vector<QuestionRow> QuestionRows(const QSqlDatabase& db, int learner,
                                      const PendingWrites& pending) {
  QSqlQuery query = Run(db,
                        QStringLiteral("SELECT learner, question, answered, answered_right,"
                                       " right_streak, last_right, last_at"
                                       " FROM question_progress WHERE learner = ?"),
                        {learner});
  std::vector<QuestionRow> rows;
  while (query.next()) rows.push_back(RowOf(query));
  ApplyPending(rows, learner, pending);
  return rows;
}

// The queued sets of `learner` in `mode`, oldest first.
std::vector<const TicketSetEvent*> PendingSets(const PendingWrites& pending, int learner,
                                               tickets::StudyMode mode) {
  std::vector<const TicketSetEvent*> sets;
  for (const PendingWrites::Set& queued : pending.sets)
    if (queued.registration == learner && queued.event.mode == mode) sets.push_back(&queued.event);
  return sets;
}

// The catalogue's topics in the rules' order, as the tickets window lists
// them (learning/topicorder.h), and where each question's topics stand in
// that list.
struct TopicIndex {
  QStringList topics;
  QHash<QString, int> questionIndex;
  std::vector<std::vector<int>> topicsOfQuestion;

  explicit TopicIndex(const QuestionCatalog& catalog) {
    QHash<QString, int> topicIndex;
    questionIndex.reserve(static_cast<qsizetype>(catalog.size()));
    for (const QuestionInfo& question : catalog) {
      questionIndex.insert(question.id, static_cast<int>(topicsOfQuestion.size()));
      std::vector<int>& own = topicsOfQuestion.emplace_back();
      for (const QString& topic : question.topics) {
        auto found = topicIndex.constFind(topic);
        if (found == topicIndex.constEnd()) {
          found = topicIndex.insert(topic, static_cast<int>(topics.size()));
          topics << topic;
        }
        own.push_back(*found);
      }
    }
    std::vector<int> order(static_cast<size_t>(topics.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
      const int placeA = learning::RulesOrderOf(topics[a]),
                placeB = learning::RulesOrderOf(topics[b]);
      return placeA != placeB ? placeA < placeB : topics[a] < topics[b];
    });
    std::vector<int> placeOf(order.size());
    QStringList sorted;
    for (size_t i = 0; i < order.size(); ++i) {
      placeOf[static_cast<size_t>(order[i])] = static_cast<int>(i);
      sorted << topics[order[i]];
    }
    topics = sorted;
    for (std::vector<int>& own : topicsOfQuestion)
      for (int& topic : own) topic = placeOf[static_cast<size_t>(topic)];
  }
  int indexOf(const QString& question) const { return questionIndex.value(question, -1); }
};

std::vector<TopicShare> TopicShares(const TopicIndex& index, const std::vector<QuestionRow>& rows) {
  std::vector<TopicShare> shares;
  shares.reserve(static_cast<size_t>(index.topics.size()));
  for (const QString& topic : index.topics) shares.push_back({topic});
  for (const QuestionRow& row : rows) {
    const int question = index.indexOf(row.question);
    if (question < 0) continue;  // no longer in the bank
    for (int topic : index.topicsOfQuestion[static_cast<size_t>(question)]) {
      shares[static_cast<size_t>(topic)].answered += row.answered;
      shares[static_cast<size_t>(topic)].right += row.right;
    }
  }
  return shares;
}

// The same by question: each answered question once, right when its latest
// answer was.
std::vector<TopicShare> TopicSharesByQuestion(const TopicIndex& index,
                                              const std::vector<QuestionRow>& rows) {
  std::vector<TopicShare> shares;
  shares.reserve(static_cast<size_t>(index.topics.size()));
  for (const QString& topic : index.topics) shares.push_back({topic});
  for (const QuestionRow& row : rows) {
    const int question = index.indexOf(row.question);
    if (question < 0 || row.answered == 0) continue;
    for (int topic : index.topicsOfQuestion[static_cast<size_t>(question)]) {
      ++shares[static_cast<size_t>(topic)].answered;
      if (row.lastRight) ++shares[static_cast<size_t>(topic)].right;
    }
  }
  return shares;
}

QString WeakestTopic(const std::vector<TopicShare>& shares) {
  const TopicShare* weakest = nullptr;
  for (const TopicShare& share : shares)
    if (share.answered && (!weakest || share.share() < weakest->share())) weakest = &share;
  return weakest ? weakest->topic : QString();
}

ExamRecord ExamOf(const TicketSetEvent& set) {
  ExamRecord exam;
  exam.start = set.start;
  exam.end = set.end;
  exam.passed = set.passed;
  exam.reason = set.reason;
  exam.mistakes = set.mistakes;
  exam.added = set.added;
  return exam;
}

std::vector<ExamRecord> ExamHistory(const QSqlDatabase& db, int learner,
                                    const PendingWrites& pending) {
  QSqlQuery query =
      Run(db,
          QStringLiteral("SELECT started_at, ended_at, passed, reason, mistakes, added"
                         " FROM finished_sets WHERE learner = ? AND mode = ?"
                         " ORDER BY ended_at, id"),
          {learner, tickets::Code(tickets::StudyMode::Exam)});
  std::vector<ExamRecord> exams;
  while (query.next()) {
    ExamRecord exam;
    // In UTC: a local time would ask the system for the zone twice per
    // exam; the window shows local times of the rows it draws.
    exam.start = QDateTime::fromMSecsSinceEpoch(query.value(0).toLongLong(), Qt::UTC);
    exam.end = QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong(), Qt::UTC);
    exam.passed = query.value(2).toInt() != 0;
    exam.reason = tickets::ExamReasonFromCode(query.value(3).toInt());
    exam.mistakes = query.value(4).toInt();
    exam.added = query.value(5).toInt();
    exams.push_back(exam);
  }
  for (const TicketSetEvent* set : PendingSets(pending, learner, tickets::StudyMode::Exam))
    exams.push_back(ExamOf(*set));
  return exams;
}

Readiness ReadinessOf(const TopicIndex& index, const std::vector<QuestionRow>& rows,
                      const std::vector<ExamRecord>& exams) {
  Readiness readiness;
  readiness.bankSize = static_cast<int>(index.topicsOfQuestion.size());
  for (const QuestionRow& row : rows)
    if (row.lastRight && index.indexOf(row.question) >= 0) ++readiness.bankRight;
  const size_t counted = std::min(exams.size(), static_cast<size_t>(kExamsForReadiness));
  readiness.examsCounted = static_cast<int>(counted);
  readiness.examsPassed = static_cast<int>(
      std::count_if(exams.end() - static_cast<std::ptrdiff_t>(counted), exams.end(),
                    [](const ExamRecord& exam) { return exam.passed; }));
  return readiness;
}

}  // namespace

namespace {

void SetTicketState(std::vector<TicketState>& states, int ticket, int mistakes) {
  if (ticket < 1 || ticket > kTicketCount) return;
  states[static_cast<size_t>(ticket - 1)] =
      mistakes <= kGoodTicketMistakes ? TicketState::Good : TicketState::Bad;
}

std::vector<TicketState> TicketStates(const QSqlDatabase& db, int learner,
                                      const PendingWrites& pending) {
  std::vector<TicketState> states(kTicketCount, TicketState::NotTried);
  QSqlQuery query = Run(db,
                        QStringLiteral("SELECT ticket, mistakes FROM finished_sets"
                                       " WHERE learner = ? AND mode = ? ORDER BY ended_at, id"),
                        {learner, tickets::Code(tickets::StudyMode::Ticket)});
  // Later tries overwrite earlier ones: the last try decides.
  while (query.next()) SetTicketState(states, query.value(0).toInt(), query.value(1).toInt());
  for (const TicketSetEvent* set : PendingSets(pending, learner, tickets::StudyMode::Ticket))
    SetTicketState(states, set->ticket, set->mistakes);
  return states;
}

// What the report shows of one learner from its question rows.
void SummariseLearner(ReportRow& row, std::vector<QuestionRow>& questions,
                      const PendingWrites& pending, const TopicIndex& index, qint64& lastAt) {
  ApplyPending(questions, row.learner, pending);
  std::vector<TopicShare> shares;
  shares.reserve(static_cast<size_t>(index.topics.size()));
  for (const QString& topic : index.topics) shares.push_back({topic});
  for (const QuestionRow& question : questions) {
    ++row.questionsSeen;
    row.answered += question.answered;
    row.answeredRight += question.right;
    lastAt = std::max(lastAt, question.lastAt);
    const int position = index.indexOf(question.question);
    if (position < 0) continue;  // no longer in the bank
    for (int topic : index.topicsOfQuestion[static_cast<size_t>(position)]) {
      shares[static_cast<size_t>(topic)].answered += question.answered;
      shares[static_cast<size_t>(topic)].right += question.right;
    }
  }
  row.weakestTopic = WeakestTopic(shares);
}

std::vector<ReportRow> LearnersReport(const QSqlDatabase& db, const QuestionCatalog& catalog,
                                      const PendingWrites& pending) {
  std::vector<ReportRow> report;
  std::map<int, size_t> rowOf;
  QSqlQuery learners = Run(
      db, QStringLiteral("SELECT id, number, name FROM learners WHERE number <> 0 ORDER BY id"));
  while (learners.next()) {
    ReportRow row;
    row.learner = learners.value(0).toInt();
    row.number = learners.value(1).toInt();
    row.name = learners.value(2).toString();
    rowOf[row.learner] = report.size();
    report.push_back(row);
  }
  // The latest moment of each row, in milliseconds: made a date only at the
  // end, since each local-time conversion asks the system for the zone.
  std::vector<qint64> lastAt(report.size(), 0);
  std::vector<bool> summarised(report.size(), false);
  const TopicIndex index(catalog);
  const auto summarise = [&](int learner, std::vector<QuestionRow>& questions) {
    const auto found = rowOf.find(learner);
    if (found == rowOf.end() || summarised[found->second]) return;
    summarised[found->second] = true;
    SummariseLearner(report[found->second], questions, pending, index, lastAt[found->second]);
  };

  // The summary rows in key order, one learner after another; one
  // learner's rows at a time are held.
  QSqlQuery questions = Run(db, QStringLiteral("SELECT learner, question, answered, answered_right,"
                                               " right_streak, last_right, last_at"
                                               " FROM question_progress ORDER BY learner"));
  std::vector<QuestionRow> ofLearner;
  int currentLearner = -1;
  while (questions.next()) {
    const int learner = questions.value(0).toInt();
    if (learner != currentLearner) {
      summarise(currentLearner, ofLearner);
      ofLearner.clear();
      currentLearner = learner;
    }
    ofLearner.push_back(RowOf(questions));
  }
  summarise(currentLearner, ofLearner);
  // Learners whose only answers are still queued.
  for (const PendingWrites::Answer& queued : pending.answers) {
    ofLearner.clear();
    summarise(queued.registration, ofLearner);
  }

  const auto countSet = [&](int learner, int mode, bool passed, qint64 at) {
    const auto found = rowOf.find(learner);
    if (found == rowOf.end()) return;
    ReportRow& row = report[found->second];
    lastAt[found->second] = std::max(lastAt[found->second], at);
    if (mode != tickets::Code(tickets::StudyMode::Exam)) return;
    ++row.examsTaken;
    if (passed) ++row.examsPassed;
  };
  QSqlQuery sets =
      Run(db, QStringLiteral("SELECT learner, mode, passed, ended_at FROM finished_sets"));
  while (sets.next())
    countSet(sets.value(0).toInt(), sets.value(1).toInt(), sets.value(2).toInt() != 0,
             sets.value(3).toLongLong());
  for (const PendingWrites::Set& queued : pending.sets)
    countSet(queued.registration, tickets::Code(queued.event.mode), queued.event.passed,
             queued.event.end.isValid() ? queued.event.end.toMSecsSinceEpoch() : 0);
  for (size_t i = 0; i < report.size(); ++i)
    if (lastAt[i] > 0) report[i].lastActivity = QDateTime::fromMSecsSinceEpoch(lastAt[i]);
  return report;
}

}  // namespace

std::vector<TicketState> TicketStates(const ProgressStore& store, int learner) {
  std::vector<TicketState> states;
  store.read([&](const QSqlDatabase& db, const PendingWrites& pending) {
    states = TicketStates(db, learner, pending);
  });
  return states;
}

LearnerStatistics StatisticsOf(const ProgressStore& store, int learner,
                               const QuestionCatalog& catalog) {
  const TopicIndex index(catalog);
  LearnerStatistics statistics;
  store.read([&](const QSqlDatabase& db, const PendingWrites& pending) {
    const std::vector<QuestionRow> rows = QuestionRows(db, learner, pending);
    statistics.tickets = TicketStates(db, learner, pending);
    statistics.topics = TopicSharesByQuestion(index, rows);
    statistics.exams = ExamHistory(db, learner, pending);
    statistics.readiness = ReadinessOf(index, rows, statistics.exams);
  });
  return statistics;
}

QStringList MistakeQuestions(const ProgressStore& store, int learner,
                             const QuestionCatalog& catalog) {
  const TopicIndex index(catalog);
  std::vector<QuestionRow> rows;
  store.read([&](const QSqlDatabase& db, const PendingWrites& pending) {
    rows = QuestionRows(db, learner, pending);
  });
  const std::vector<TopicShare> shares = TopicShares(index, rows);

  struct Entry {
    double weakestShare;
    int position;
  };
  std::vector<Entry> entries;
  for (const QuestionRow& row : rows) {
    const bool onList = row.answered > row.right && row.streak < kRightInARowToLeave;
    const int position = index.indexOf(row.question);
    if (!onList || position < 0) continue;
    double weakest = 1.0;
    for (int topic : index.topicsOfQuestion[static_cast<size_t>(position)])
      weakest = std::min(weakest, shares[static_cast<size_t>(topic)].share());
    entries.push_back({weakest, position});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.weakestShare != b.weakestShare ? a.weakestShare < b.weakestShare
                                            : a.position < b.position;
  });
  QStringList ids;
  ids.reserve(static_cast<qsizetype>(entries.size()));
  for (const Entry& entry : entries) ids << catalog[static_cast<size_t>(entry.position)].id;
  return ids;
}

std::vector<ReportRow> LearnersReport(const ProgressStore& store, const QuestionCatalog& catalog) {
  std::vector<ReportRow> report;
  store.read([&](const QSqlDatabase& db, const PendingWrites& pending) {
    report = LearnersReport(db, catalog, pending);
  });
  return report;
}

}  // namespace progress
