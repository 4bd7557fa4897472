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

// Writes the server's learners into this tree's names list and number
// file: each number the server knows gets its name, and LastUserNumber the
// number the server handed out last. False when a file could not be
// written.
bool FollowServerLearners(const classroom::ServerLearners& learners);

}  // namespace users
