#pragma once
// With a classroom server, this PC's names list and number file follow the
// server's learners (classroom/serverlearners.h), so that a learner
// registered on another PC, with a content tree of its own, logs in here.
// The server is read on a thread of the follower's own; the files are
// written on the window's thread, under the lock of the user files, with
// no box of their own: a list that cannot be written, or a lock another
// program holds, is followed again next time.

#include "classroom/serverlearners.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace users {

class LearnersFollower : public QObject {
  Q_OBJECT
 public:
  explicit LearnersFollower(QObject* parent = nullptr);
  ~LearnersFollower() override;

  // Reads the server's learners (when the tree names a server) and follows
  // them; a follow asked while one runs runs once more after it.
  void follow();
  // How many follows have reached the server and been written.
  int followed() const { return followed_; }
  // True while a follow runs or waits to run again.
  bool busy() const { return running_ || again_; }

 signals:
  void namesFollowed();

 private:
  void start();
  void write(const classroom::ServerLearners& learners);

  std::thread reader_;
  bool running_ = false;
  bool again_ = false;
  int followed_ = 0;
};

// One read of the server's learners for a log-in, on a thread of its own:
// a number this PC's names list does not know may be one registered on
// another PC a moment ago. answered() comes on the window's thread.
class LearnersLookUp : public QObject {
  Q_OBJECT
 public:
  explicit LearnersLookUp(QObject* parent = nullptr);
  // Waits for a read in flight, which ends within the connection's limits.
  ~LearnersLookUp() override;

  void start(const classroom::ServerSettings& settings);
  // Once answered: the server's learners, or nothing with reason() set.
  const std::optional<classroom::ServerLearners>& learners() const { return learners_; }
  const QString& reason() const { return reason_; }

 signals:
  void answered();

 private:
  std::thread reader_;
  std::optional<classroom::ServerLearners> learners_;
  QString reason_;
};

// Writes the server's learners into this tree's names list and number
// file: each number the server knows gets its name, and LastUserNumber the
// number the server handed out last. False when a file could not be
// written.
bool FollowServerLearners(const classroom::ServerLearners& learners);

}  // namespace users
