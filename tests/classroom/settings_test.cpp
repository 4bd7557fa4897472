// The classroom's settings, the network file systems, and the store's
// schema on the server.

#include "classroom/networkshare.h"
#include "classroom/serversettings.h"
#include "tests/progress/storefixture.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

using namespace progress;
using namespace progress_testing;

TEST(ClassroomSettings, TheClassroomSectionNamesTheServer) {
  const struct {
    const char* ini;
    bool configured;
    const char* describe;
    const char* sslMode;
  } cases[] = {
      {"[General]\nPasswordAddend=5\n", false, "", ""},
      {"[Classroom]\nHost=server\nDatabase=zorban\nUser=teacher\n", true,
       "teacher@server:5432/zorban", ""},
      {"[Classroom]\nHost=10.0.0.2\nPort=6543\nDatabase=d\nUser=u\nSslMode=verify-full\n", true,
       "u@10.0.0.2:6543/d", "verify-full"},
      // A port that is no port keeps the default.
      {"[Classroom]\nHost=h\nPort=99999\nDatabase=d\nUser=u\n", true, "u@h:5432/d", ""},
      {"[Classroom]\nService=school\n", true, "service=school", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.ini);
    file.close();
    const classroom::ServerSettings settings = classroom::ReadServerSettings(path);
    EXPECT_EQ(settings.configured(), c.configured);
    if (c.configured) {
      EXPECT_EQ(settings.describe(), QString::fromLatin1(c.describe));
    }
    EXPECT_EQ(settings.sslMode, QString::fromLatin1(c.sslMode));
  }
}

TEST(ClassroomSettings, NetworkFileSystemsAreToldFromLocalOnes) {
  const struct {
    long type;
    bool network;
  } cases[] = {
      {0x6969, true},                          // NFS
      {static_cast<long>(0xFF534D42), true},   // CIFS
      {static_cast<long>(0xFE534D42), true},   // SMB2
      {0x517B, true},                          // SMB
      {0xEF53, false},                         // ext4
      {0x01021994, false},                     // tmpfs
      {static_cast<long>(0x58465342), false},  // XFS
      {static_cast<long>(0x9123683E), false},  // Btrfs
  };
  for (const auto& c : cases)
    EXPECT_EQ(classroom::IsNetworkFileSystemType(c.type), c.network) << c.type;
  QTemporaryDir local;
  EXPECT_FALSE(classroom::IsOnNetworkFileSystem(local.path() + QStringLiteral("/not/yet")));
}

TEST(ClassroomSettings, AStoreOnANetworkShareUsesARollbackJournalAndSaysSoOnce) {
  QTemporaryDir dir;
  StoreLocation location;
  location.path = dir.filePath(QStringLiteral("progress.sqlite"));
  location.networkShare = true;
  ProgressStore store(location);
  store.open();
  ASSERT_TRUE(store.canWrite()) << store.fault().toStdString();
  QSqlQuery journal(store.database());
  ASSERT_TRUE(journal.exec(QStringLiteral("PRAGMA journal_mode")) && journal.next());
  EXPECT_EQ(journal.value(0).toString(), QStringLiteral("delete"));
  EXPECT_TRUE(store.notice().contains(QStringLiteral("сервер класса")));
  journal.finish();
  const auto learner = store.addRegistration(1, QStringLiteral("Ученик"), kMorning);
  ASSERT_TRUE(learner) << store.fault().toStdString();
  EXPECT_TRUE(store.recordAnswer(*learner, Answer(QStringLiteral("q1"), true)))
      << store.fault().toStdString();
}

TEST(ClassroomSchema, TheServerKeepsItsVersionInATableAndANewerOneIsOnlyRead) {
  StoreFile file(StoreDriver::Postgres);
  if (!file.available()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  {
    auto store = file.open();
    ASSERT_TRUE(store->canWrite() && !store->offline()) << store->offlineReason().toStdString();
    EXPECT_EQ(store->fileVersion(), kSchemaVersion);
    QSqlQuery version(store->database());
    ASSERT_TRUE(version.exec(QStringLiteral("SELECT version FROM schema_version")) &&
                version.next());
    EXPECT_EQ(version.value(0).toInt(), kSchemaVersion);
    ASSERT_TRUE(store->addRegistration(1, QStringLiteral("Первый"), kMorning));
    QSqlQuery(store->database())
        .exec(QStringLiteral("UPDATE schema_version SET version = %1").arg(kSchemaVersion + 1));
  }
  auto store = file.open();
  EXPECT_EQ(store->access(), StoreAccess::ReadOnly);
  EXPECT_TRUE(store->fault().contains(QStringLiteral("более новой версией")));
  EXPECT_EQ(store->latestRegistration(1)->name, QStringLiteral("Первый"));
  EXPECT_FALSE(store->recordAnswer(1, Answer(QStringLiteral("q1"), true)));
}

}  // namespace
