#include "users/serverfollow.h"

#include "classroom/serversettings.h"
#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "users/recordfileio.h"
#include "users/userfiles.h"
#include "users/userfileslock.h"

#include <QFileInfo>
#include <QPointer>

namespace users {

LearnersFollower::LearnersFollower(QObject* parent) : QObject(parent) {}

LearnersFollower::~LearnersFollower() {
  // A read in flight ends within the connection's own limits.
  if (reader_.joinable()) reader_.join();
}

void LearnersFollower::follow() {
  if (running_) {
    again_ = true;
    return;
  }
  start();
}

void LearnersFollower::start() {
  const classroom::ServerSettings settings = classroom::ContentTreeServerSettings();
  if (!settings.configured() || !settings.refusal.isEmpty()) return;
  if (reader_.joinable()) reader_.join();
  running_ = true;
  QPointer<LearnersFollower> self(this);
  reader_ = std::thread([self, settings] {
    QString reason;
    std::optional<classroom::ServerLearners> learners =
        classroom::ReadServerLearners(settings, &reason);
    // Told on the window's thread; nothing when the follower has gone.
    QMetaObject::invokeMethod(
        self.data(),
        [self, learners = std::move(learners)] {
          if (!self) return;
          self->running_ = false;
          if (learners) self->write(*learners);
          if (self->again_) {
            self->again_ = false;
            self->start();
          }
        },
        Qt::QueuedConnection);
  });
}

void LearnersFollower::write(const classroom::ServerLearners& learners) {
  if (!FollowServerLearners(learners)) return;
  ++followed_;
  emit namesFollowed();
}

LearnersLookUp::LearnersLookUp(QObject* parent) : QObject(parent) {}

LearnersLookUp::~LearnersLookUp() {
  if (reader_.joinable()) reader_.join();
}

void LearnersLookUp::start(const classroom::ServerSettings& settings) {
  QPointer<LearnersLookUp> self(this);
  reader_ = std::thread([self, settings] {
    QString reason;
    std::optional<classroom::ServerLearners> learners =
        settings.refusal.isEmpty() ? classroom::ReadServerLearners(settings, &reason)
                                   : std::nullopt;
    if (!settings.refusal.isEmpty()) reason = settings.refusal;
    QMetaObject::invokeMethod(
        self.data(),
        [self, learners = std::move(learners), reason] {
          if (!self) return;
          self->learners_ = learners;
          self->reason_ = reason;
          emit self->answered();
        },
        Qt::QueuedConnection);
  });
}

bool FollowServerLearners(const classroom::ServerLearners& learners) {
  const std::optional<UserFilesLock> lock = UserFilesLock::TakeQuietly();
  if (!lock) return false;
  try {
    const QStringList names = ReadUserNames();
    const QStringList followed = classroom::FollowedNames(names, learners);
    if (followed != names) WriteUserNames(followed);
  } catch (const platform::ContentError&) {
    return false;
  }
  if (learners.lastNumber <= 0) return true;
  // Through the record routine, as every access to the number file; only a
  // file that may be written is tried, so that a follow shows no box of
  // its own (the next registration writes the number anyway).
  if (!QFileInfo(platform::ContentPath("\\" + NomerFileName)).isWritable()) return false;
  RecordFileIO records;
  const std::optional<std::int32_t> last = records.ReadInt(NomerFileName, kLastUserNumberOffset);
  if (!last) return false;
  return *last == learners.lastNumber ||
         records.WriteInt(NomerFileName, kLastUserNumberOffset, learners.lastNumber);
}

}  // namespace users
