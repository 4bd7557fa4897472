#include "progress/storestatements.h"

#include "classroom/storewrites.h"
#include "learning/learningstore.h"
#include "tickets/studycodes.h"

#include <QVariant>

namespace progress {

namespace {

qint64 Millis(const QDateTime& time) { return time.isValid() ? time.toMSecsSinceEpoch() : 0; }

// Qt binds a null QString as NULL, which the NOT NULL columns refuse.
QString Text(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

}  // namespace

StoreStatements::StoreStatements(const QSqlDatabase& database)
    : db(database), answer(db), summary(db), set(db) {}

QSqlError StoreStatements::prepare() {
  QSqlQuery pragmas(db);
  if (db.driverName() == QLatin1String("QSQLITE"))
    for (const char* pragma : {"PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"})
      if (!pragmas.exec(QString::fromLatin1(pragma))) return pragmas.lastError();
  using classroom::StoreWrite;
  const bool prepared = answer.prepare(classroom::StoreWriteSql(StoreWrite::Answer, db)) &&
                        summary.prepare(classroom::StoreWriteSql(StoreWrite::Progress, db)) &&
                        set.prepare(classroom::StoreWriteSql(StoreWrite::FinishedSet, db));
  if (prepared) return {};
  for (const QSqlQuery* query : {&answer, &summary, &set})
    if (query->lastError().isValid()) return query->lastError();
  return db.lastError();
}

bool StoreStatements::insertAnswer(int registration, const TicketAnswerEvent& event) {
  const int right = event.right ? 1 : 0;
  const QVariantList answerValues{registration, Text(event.questionId),    event.answer,
                                  right,        tickets::Code(event.mode), Millis(event.time)};
  for (int i = 0; i < answerValues.size(); ++i) answer.bindValue(i, answerValues.at(i));
  if (!answer.exec()) return false;
  const QVariantList summaryValues{registration, Text(event.questionId), right, right,
                                   right,        Millis(event.time)};
  for (int i = 0; i < summaryValues.size(); ++i) summary.bindValue(i, summaryValues.at(i));
  if (!summary.exec()) return false;
  // The question's memory for the review plan moves on with it.
  return learning::RememberAnswer(db, registration, event, &tablesError);
}

bool StoreStatements::insertSet(int registration, const TicketSetEvent& event) {
  const QVariantList values{registration,
                            tickets::Code(event.mode),
                            event.ticket,
                            Millis(event.start),
                            Millis(event.end),
                            event.passed ? 1 : 0,
                            tickets::Code(event.reason),
                            event.mistakes,
                            event.added};
  for (int i = 0; i < values.size(); ++i) set.bindValue(i, values.at(i));
  return set.exec();
}

bool StoreStatements::insertAid(int registration, const AidWrite& aid) {
  switch (aid.kind) {
    case AidWrite::Kind::Star:
      return learning::WriteStar(db, registration, aid.question, aid.starred, aid.atMillis,
                                 &tablesError);
    case AidWrite::Kind::Marathon:
      return learning::WriteMarathon(db, registration, {aid.order, aid.position, aid.mistakes},
                                     &tablesError);
    case AidWrite::Kind::MarathonPlace:
      return learning::WriteMarathonPlace(db, registration, aid.position, aid.mistakes,
                                          &tablesError);
  }
  return false;
}

std::optional<qint64> StoreStatements::insert(const QueuedWrite& write, QSqlError* error) {
  tablesError = QSqlError();
  QSqlQuery* last = &set;
  bool ok = true;
  for (const TicketAnswerEvent& event : write.answers) {
    ok = insertAnswer(write.registration, event);
    last = &answer;
    if (!ok) break;
  }
  if (ok && write.set) ok = insertSet(write.registration, *write.set), last = &set;
  if (ok && write.aid && !insertAid(write.registration, *write.aid)) ok = false;
  if (!ok) {
    for (const QSqlQuery* query : {&answer, &summary, &set})
      if (query->lastError().isValid()) *error = query->lastError();
    if (tablesError.isValid()) *error = tablesError;
    return std::nullopt;
  }
  // A write of the learning aids' tables alone adds no row a reader looks for.
  if (write.answers.empty() && !write.set) return 0;
  return last->lastInsertId().toLongLong();
}

}  // namespace progress
