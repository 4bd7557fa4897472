#include "progress/statistics.h"

#include "platform/contenterror.h"
#include "progress/progressstore.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <map>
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

std::vector<QuestionRow> QuestionRows(const QSqlDatabase& db, std::optional<int> learner) {
  const QString columns = QStringLiteral(
      "SELECT learner, question, answered, answered_right, right_streak, last_right, last_at"
      " FROM question_progress");
  QSqlQuery query = learner ? Run(db, columns + QStringLiteral(" WHERE learner = ?"), {*learner})
                            : Run(db, columns);
  std::vector<QuestionRow> rows;
  while (query.next())
    rows.push_back({query.value(0).toInt(), query.value(1).toString(), query.value(2).toInt(),
                    query.value(3).toInt(), query.value(4).toInt(), query.value(5).toInt() == 1,
                    query.value(6).toLongLong()});
  return rows;
}

// The catalogue's topics in order of first appearance, and where each
// question's topics stand in that list.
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

QString WeakestTopic(const std::vector<TopicShare>& shares) {
  const TopicShare* weakest = nullptr;
  for (const TopicShare& share : shares)
    if (share.answered && (!weakest || share.share() < weakest->share())) weakest = &share;
  return weakest ? weakest->topic : QString();
}

std::vector<ExamRecord> ExamHistory(const QSqlDatabase& db, int learner) {
  QSqlQuery query =
      Run(db,
          QStringLiteral("SELECT started_at, ended_at, passed, reason, mistakes, added"
                         " FROM finished_sets WHERE learner = ? AND mode = ?"
                         " ORDER BY ended_at, id"),
          {learner, tickets::Code(tickets::StudyMode::Exam)});
  std::vector<ExamRecord> exams;
  while (query.next()) {
    ExamRecord exam;
    exam.start = QDateTime::fromMSecsSinceEpoch(query.value(0).toLongLong());
    exam.end = QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong());
    exam.passed = query.value(2).toInt() != 0;
    exam.reason = tickets::ExamReasonFromCode(query.value(3).toInt());
    exam.mistakes = query.value(4).toInt();
    exam.added = query.value(5).toInt();
    exams.push_back(exam);
  }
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

std::vector<TicketState> TicketStates(const QSqlDatabase& db, int learner) {
  std::vector<TicketState> states(kTicketCount, TicketState::NotTried);
  QSqlQuery query = Run(db,
                        QStringLiteral("SELECT ticket, mistakes FROM finished_sets"
                                       " WHERE learner = ? AND mode = ? ORDER BY ended_at, id"),
                        {learner, tickets::Code(tickets::StudyMode::Ticket)});
  // Later tries overwrite earlier ones: the last try decides.
  while (query.next()) {
    const int ticket = query.value(0).toInt();
    if (ticket < 1 || ticket > kTicketCount) continue;
    states[static_cast<size_t>(ticket - 1)] =
        query.value(1).toInt() <= kGoodTicketMistakes ? TicketState::Good : TicketState::Bad;
  }
  return states;
}

LearnerStatistics StatisticsOf(const QSqlDatabase& db, int learner,
                               const QuestionCatalog& catalog) {
  const TopicIndex index(catalog);
  const std::vector<QuestionRow> rows = QuestionRows(db, learner);
  LearnerStatistics statistics;
  statistics.tickets = TicketStates(db, learner);
  statistics.topics = TopicShares(index, rows);
  statistics.exams = ExamHistory(db, learner);
  statistics.readiness = ReadinessOf(index, rows, statistics.exams);
  return statistics;
}

QStringList MistakeQuestions(const QSqlDatabase& db, int learner, const QuestionCatalog& catalog) {
  const TopicIndex index(catalog);
  const std::vector<QuestionRow> rows = QuestionRows(db, learner);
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

std::vector<ReportRow> LearnersReport(const QSqlDatabase& db, const QuestionCatalog& catalog) {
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
  const auto rowFor = [&](int learner) -> ReportRow* {
    const auto found = rowOf.find(learner);
    return found == rowOf.end() ? nullptr : &report[found->second];
  };
  // The latest moment of each row, in milliseconds: made a date only at the
  // end, since each local-time conversion asks the system for the zone.
  std::vector<qint64> lastAt(report.size(), 0);
  const auto touch = [&](ReportRow& row, qint64 at) {
    qint64& latest = lastAt[static_cast<size_t>(&row - report.data())];
    latest = std::max(latest, at);
  };

  // The summary rows in key order, one learner after another: each
  // learner's topics are summed as the rows go by, with no copy of them.
  const TopicIndex index(catalog);
  std::vector<TopicShare> shares;
  for (const QString& topic : index.topics) shares.push_back({topic});
  ReportRow* current = nullptr;
  const auto finishLearner = [&] {
    if (!current) return;
    current->weakestTopic = WeakestTopic(shares);
    for (TopicShare& share : shares) share.answered = share.right = 0;
  };
  QSqlQuery questions = Run(db, QStringLiteral("SELECT learner, question, answered, answered_right,"
                                               " last_at FROM question_progress ORDER BY learner"));
  int currentLearner = -1;
  while (questions.next()) {
    const int learner = questions.value(0).toInt();
    if (learner != currentLearner) {
      finishLearner();
      currentLearner = learner;
      current = rowFor(learner);
    }
    if (!current) continue;
    const int answered = questions.value(2).toInt();
    const int right = questions.value(3).toInt();
    ++current->questionsSeen;
    current->answered += answered;
    current->answeredRight += right;
    touch(*current, questions.value(4).toLongLong());
    const int question = index.indexOf(questions.value(1).toString());
    if (question < 0) continue;  // no longer in the bank
    for (int topic : index.topicsOfQuestion[static_cast<size_t>(question)]) {
      shares[static_cast<size_t>(topic)].answered += answered;
      shares[static_cast<size_t>(topic)].right += right;
    }
  }
  finishLearner();

  QSqlQuery sets =
      Run(db, QStringLiteral("SELECT learner, mode, passed, ended_at FROM finished_sets"));
  while (sets.next()) {
    ReportRow* row = rowFor(sets.value(0).toInt());
    if (!row) continue;
    touch(*row, sets.value(3).toLongLong());
    if (sets.value(1).toInt() != tickets::Code(tickets::StudyMode::Exam)) continue;
    ++row->examsTaken;
    if (sets.value(2).toInt() != 0) ++row->examsPassed;
  }
  for (size_t i = 0; i < report.size(); ++i)
    if (lastAt[i] > 0) report[i].lastActivity = QDateTime::fromMSecsSinceEpoch(lastAt[i]);
  return report;
}

}  // namespace progress
