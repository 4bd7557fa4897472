#pragma once
// What a PC could not send to the classroom server: a small SQLite file in
// the user's data location, written at once (synchronous=FULL), read back
// in the order it was written. Each entry carries the receipt it is sent
// with, so the server takes it once however often it is sent. It also
// remembers the registrations this PC has seen, so a learner can log in
// while the server is away.

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace classroom {

// The outbox file in the user's data location.
QString DefaultOutboxPath();

struct OutboxEntry {
  qint64 sequence = 0;
  int learner = 0;
  QString kind;  // "answer" or "set"
  QJsonObject payload;
  QString receipt;
};

struct KnownLearner {
  int id = 0;
  QString name;
  QDateTime since;
};

class Outbox {
 public:
  // `server` keys the entries: a PC moved to another server keeps the
  // first one's entries for it.
  Outbox(QString path, QString server);
  ~Outbox();
  Outbox(const Outbox&) = delete;
  Outbox& operator=(const Outbox&) = delete;

  const QString& path() const { return path_; }
  // Why the file cannot be used; empty while it can.
  const QString& fault() const { return fault_; }

  // The entry's sequence, or nullopt when it could not be written.
  std::optional<qint64> add(int learner, const QString& kind, const QJsonObject& payload,
                            const QString& receipt);
  // Several entries in one transaction (one sync of the file): their
  // sequences in order, or nullopt when none could be written.
  struct NewEntry {
    int learner = 0;
    QString kind;
    QJsonObject payload;
    QString receipt;
  };
  // `sent` are removed in the same transaction.
  std::optional<std::vector<qint64>> addAll(const std::vector<NewEntry>& entries,
                                            const std::vector<qint64>& sent = {});
  // The oldest entries first; all of them, or those of one learner.
  std::vector<OutboxEntry> pending(std::optional<int> learner = std::nullopt, int limit = -1);
  bool remove(qint64 sequence);
  // Several in one transaction.
  bool removeAll(const std::vector<qint64>& sequences);
  qint64 count();

  void rememberLearner(int number, const KnownLearner& learner);
  std::optional<KnownLearner> knownLearner(int number);
  // Every registration remembered, by number.
  std::vector<std::pair<int, KnownLearner>> knownLearners();

  // The registration the server gave a provisional one (a log-in made
  // without it); false when it could not be written.
  bool rememberProvisional(int provisional, int id);
  std::vector<std::pair<int, int>> provisionals();

 private:
  bool ensureOpen();

  QString path_;
  QString server_;
  QString connectionName_;
  bool opened_ = false;
  QString fault_;
};

}  // namespace classroom
