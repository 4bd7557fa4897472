#pragma once
// A learner's write as the outbox keeps it between runs of the program: the
// store's codes for modes and reasons (tickets/studycodes.h), times in
// milliseconds since the epoch. Entries written by an earlier version are
// read back the same, so the fields only ever grow.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace classroom {

// The outbox entry's kind of every write, and of a log-in made while the
// PC could not ask the server for the learner's registration.
inline const QString kWriteKind = QStringLiteral("write");
inline const QString kLogInKind = QStringLiteral("login");

// A write of the learning aids' own tables: a question starred or no
// longer, a new marathon run, where the run stands, or the memory model's
// weights fitted to the answers.
struct AidWrite {
  enum class Kind { Star, Marathon, MarathonPlace, MemoryWeights };
  Kind kind = Kind::Star;
  QString question;  // Star
  bool starred = false;
  qint64 atMillis = 0;
  QStringList order;  // Marathon: the run's question ids
  int position = 0;   // Marathon and MarathonPlace
  int mistakes = 0;
  // MemoryWeights: whose (0: the installation's), the weights as text, how
  // many answers they were fitted to and how well (atMillis: when).
  int weightsOf = 0;
  QString weights;
  qint64 reviews = 0;
  double logLoss = 0;
};

struct OutboxAnswer {
  QString question;
  int answer = 0;
  bool right = false;
  int mode = 0;
  qint64 atMillis = 0;
};

struct OutboxSet {
  int mode = 0;
  int ticket = 0;
  qint64 startMillis = 0;
  qint64 endMillis = 0;
  bool passed = false;
  int reason = 0;
  int mistakes = 0;
  int added = 0;
};

// What one write of a learner holds: answers, a finished set, an aid's
// row, in one transaction.
struct LearnerWrite {
  std::vector<OutboxAnswer> answers;
  std::optional<OutboxSet> set;
  std::optional<AidWrite> aid;
};

QJsonObject OutboxPayload(const LearnerWrite& write);
LearnerWrite LearnerWriteOf(const QJsonObject& payload);

// The log-in: the writes after it carry its provisional registration (a
// negative id) until the server gives the real one.
struct OutboxLogIn {
  int number = 0;
  QString name;
  qint64 atMillis = 0;
  bool registration = false;  // the registration dialog's, not a log-in's
};

QJsonObject LogInPayload(const OutboxLogIn& logIn);
OutboxLogIn LogInOf(const QJsonObject& payload);

}  // namespace classroom
