// A writer killed at random moments leaves a sound file holding every answer
// it reported as written.

#include "progress/progressstore.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

namespace {

// The last number the writer printed in full: a line cut off by the kill
// reports nothing.
int LastReported(const QByteArray& output) {
  const qsizetype end = output.lastIndexOf('\n');
  if (end < 0) return 0;
  const qsizetype start = output.lastIndexOf('\n', end - 1) + 1;
  return output.mid(start, end - start).toInt();
}

TEST(ProgressCrash, KilledWritersLoseNoReportedAnswer) {
  const unsigned seed = qEnvironmentVariableIsSet("ZORBAN_CRASH_SEED")
                            ? qEnvironmentVariableIntValue("ZORBAN_CRASH_SEED")
                            : std::random_device{}();
  std::printf("crash test seed: %u (set ZORBAN_CRASH_SEED to repeat)\n", seed);
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicros(0, 6000);

  int total = 0;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("progress.sqlite"));
  for (int kill = 0; kill < 100; ++kill) {
    const QString run = QStringLiteral("run%1").arg(kill);
    QProcess writer;
    writer.start(QStringLiteral(ZORBAN_ANSWER_WRITER), {path, run});
    ASSERT_TRUE(writer.waitForStarted());
    // Writing has begun; then a random moment, most likely inside a commit.
    ASSERT_TRUE(writer.waitForReadyRead(10000)) << writer.readAllStandardError().toStdString();
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    writer.kill();
    ASSERT_TRUE(writer.waitForFinished());
    const int reported = LastReported(writer.readAllStandardOutput());
    total += reported;

    progress::ProgressStore store(path);
    store.open();
    ASSERT_TRUE(store.canWrite()) << store.fault().toStdString();
    QSqlQuery check(store.database());
    ASSERT_TRUE(check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next());
    ASSERT_EQ(check.value(0).toString(), QStringLiteral("ok")) << "after kill " << kill;
    check.finish();
    QSqlQuery kept(store.database());
    kept.prepare(
        QStringLiteral("SELECT COUNT(*) FROM answers WHERE question LIKE ? AND answer <= ?"));
    kept.addBindValue(run + QStringLiteral("-%"));
    kept.addBindValue(reported);
    ASSERT_TRUE(kept.exec() && kept.next());
    ASSERT_EQ(kept.value(0).toInt(), reported) << "after kill " << kill;
    kept.finish();
    // The summary rows were written in the answers' transactions.
    QSqlQuery summary(store.database());
    ASSERT_TRUE(summary.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM answers),"
                                            " (SELECT SUM(answered) FROM question_progress)")) &&
                summary.next());
    ASSERT_EQ(summary.value(0).toInt(), summary.value(1).toInt()) << "after kill " << kill;
  }
  std::printf("answers reported by the killed writers: %d\n", total);
}

}  // namespace
