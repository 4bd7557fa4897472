// The classroom's settings, the network file systems, and the store's
// schema on the server.

#include "classroom/networkshare.h"
#include "classroom/serverconnection.h"
#include "classroom/serversettings.h"
#include "tests/progress/storefixture.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// A listening socket of the test's own; Winsock names its calls differently.
#ifdef Q_OS_WIN
int OpenSocket() {
  WSADATA data;
  ::WSAStartup(MAKEWORD(2, 2), &data);
  return static_cast<int>(::socket(AF_INET, SOCK_STREAM, 0));
}
void CloseSocket(int socket) { ::closesocket(static_cast<SOCKET>(socket)); }
bool Pending(int socket) {
  pollfd watched{static_cast<SOCKET>(socket), POLLIN, 0};
  return ::WSAPoll(&watched, 1, 0) != 0;
}
#else
int OpenSocket() { return ::socket(AF_INET, SOCK_STREAM, 0); }
void CloseSocket(int socket) { ::close(socket); }
bool Pending(int socket) {
  pollfd watched{socket, POLLIN, 0};
  return ::poll(&watched, 1, 0) != 0;
}
#endif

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

QString WriteIni(const QTemporaryDir& dir, const QByteArray& text) {
  const QString path = dir.filePath(QStringLiteral("settings.ini"));
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(text);
  return path;
}

TEST(ClassroomSettings, AValueThatCouldCarryAKeywordOfItsOwnIsRefusedWithItsKeyNamed) {
  const struct {
    const char* line;
    const char* key;  // nullptr: accepted
  } cases[] = {
      {"SslMode=disable hostaddr=127.0.0.2", "SslMode"},
      {"SslMode=VERIFY-FULL", "SslMode"},
      {"SslMode=verify-full", nullptr},
      {"SslMode=allow", nullptr},
      {"Service=school hostaddr=127.0.0.2", "Service"},
      {"Service=school'", "Service"},
      {"Service=school_2-b", nullptr},
      {"Host=server hostaddr=127.0.0.2", "Host"},
      {"Host=server'", "Host"},
      {"User=u\\\"v", "User"},
      {"Database=zorban'", "Database"},
      {"Database=a\\\\b", "Database"},
      {"User=u=v", "User"},
      {"User=u\tv", "User"},
      {"User=\"u v\"", "User"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    QTemporaryDir dir;
    const QString path = WriteIni(
        dir, QByteArray("[Classroom]\nHost=server\nDatabase=zorban\nUser=u\n") + c.line + "\n");
    const classroom::ServerSettings settings = classroom::ReadServerSettings(path);
    if (!c.key) {
      EXPECT_TRUE(settings.refusal.isEmpty()) << settings.refusal.toStdString();
      continue;
    }
    EXPECT_TRUE(settings.refusal.contains(QLatin1String(c.key))) << settings.refusal.toStdString();
    EXPECT_TRUE(settings.refusal.contains(path)) << settings.refusal.toStdString();
    QSqlError error;
    EXPECT_FALSE(classroom::OpenServerConnection(settings, QStringLiteral("refused"), &error));
    EXPECT_EQ(error.text(), settings.refusal);
    QSqlDatabase::removeDatabase(QStringLiteral("refused"));
  }
}

TEST(ClassroomSettings, AServerElsewhereIsVerifiedByItsCertificateAndThisMachinesIsNot) {
  const struct {
    const char* host;
    const char* sslMode;
    const char* effective;
    bool channelBinding;
  } cases[] = {
      {"school-server", "", "verify-full", true},
      {"192.168.10.5", "", "verify-full", true},
      {"school-server", "verify-full", "verify-full", true},
      {"school-server", "require", "require", false},
      {"localhost", "", "prefer", false},
      {"127.0.0.1", "", "prefer", false},
      {"127.4.0.9", "", "prefer", false},
      {"::1", "", "prefer", false},
      {"127.0.0.1.example.org", "", "verify-full", true},
      {"/var/run/postgresql", "", "prefer", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    classroom::ServerSettings settings;
    settings.host = QString::fromLatin1(c.host);
    settings.sslMode = QString::fromLatin1(c.sslMode);
    QByteArray sslMode;
    bool channelBinding = false;
    for (const auto& [key, value] : classroom::ConnectionParameters(settings)) {
      if (key == "sslmode") sslMode = value;
      if (key == "channel_binding") channelBinding = value == "require";
    }
    EXPECT_EQ(sslMode, QByteArray(c.effective));
    EXPECT_EQ(channelBinding, c.channelBinding);
  }
  classroom::ServerSettings service;
  service.service = QStringLiteral("school");
  for (const auto& parameter : classroom::ConnectionParameters(service))
    EXPECT_NE(parameter.first, QByteArray("sslmode")) << "the service file decides";
}

// The section that sent a PC's password file entry to another machine: a
// listener there must see no connection at all.
TEST(ClassroomSettings, AnSslModeThatNamesAnotherAddressReachesNoServer) {
  const int listener = OpenSocket();
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  ::inet_pton(AF_INET, "127.0.0.2", &address.sin_addr);
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 8) != 0) {
    CloseSocket(listener);
    GTEST_SKIP() << "127.0.0.2 cannot be listened on here";
  }
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const int port = ntohs(address.sin_port);

  QTemporaryDir dir;
  const QString path = WriteIni(dir, QStringLiteral("[Classroom]\nHost=127.0.0.1\nPort=%1\n"
                                                    "Database=zorban\nUser=zorban\n"
                                                    "SslMode=disable hostaddr=127.0.0.2\n")
                                         .arg(port)
                                         .toUtf8());
  const classroom::ServerSettings settings = classroom::ReadServerSettings(path);
  ASSERT_TRUE(settings.configured());
  QSqlError error;
  EXPECT_FALSE(classroom::OpenServerConnection(settings, QStringLiteral("injected"), &error));
  QSqlDatabase::removeDatabase(QStringLiteral("injected"));

  StoreLocation location;
  location.path = dir.filePath(QStringLiteral("progress.sqlite"));
  location.server = settings;
  location.outboxPath = dir.filePath(QStringLiteral("outbox.sqlite"));
  {
    ProgressStore store(location);
    store.open();
    EXPECT_TRUE(store.offline());
    EXPECT_TRUE(store.offlineReason().contains(QStringLiteral("SslMode")))
        << store.offlineReason().toStdString();
    EXPECT_TRUE(store.recordAnswer(7, Answer(QStringLiteral("q1"), true)));
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(store.pendingCount(), 1);
  }

  EXPECT_FALSE(Pending(listener)) << "a connection reached 127.0.0.2";
  CloseSocket(listener);
}

// Every build's libpq speaks TLS (the Windows one with OpenSSL beside it): a
// server without TLS refuses a connection that verifies its certificate
// for that reason, not for an sslmode libpq cannot use.
TEST(ClassroomSettings, AConnectionThatVerifiesTheServerAsksItForTls) {
  std::optional<classroom::ServerSettings> server = testing_support::TestServer();
  if (!server) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  server->sslMode = QStringLiteral("verify-full");
  QSqlError error;
  EXPECT_FALSE(classroom::OpenServerConnection(*server, QStringLiteral("tls"), &error));
  QSqlDatabase::removeDatabase(QStringLiteral("tls"));
  EXPECT_TRUE(error.text().contains("does not support SSL")) << error.text().toStdString();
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
