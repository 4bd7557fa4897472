#pragma once
// A small content tree in a scratch directory, made the program directory
// of the test platform (so of ProgramDir()) for the lifetime of the fixture.

#include "platform/testplatform.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <initializer_list>

namespace testing_support {

class ContentTree {
 public:
  ContentTree();
  ContentTree(const ContentTree&) = delete;
  ContentTree& operator=(const ContentTree&) = delete;

  QString root() const { return dir_.path(); }
  // Full path of a relative path written with "/".
  QString path(const QString& relative) const { return dir_.path() + '/' + relative; }
  void writeBytes(const QString& relative, const QByteArray& bytes);
  // Windows-1251 text, every line ended by CR LF.
  void writeLines(const QString& relative, const QStringList& lines);
  QByteArray readBytes(const QString& relative) const;
  QStringList readLines(const QString& relative) const;
  void remove(const QString& relative);
  // The user files of a fresh installation: the administrator's name, a
  // number file with LastUserNumber, an empty record file.
  void writeUserFiles(const QStringList& names = {QStringLiteral("Администратор")},
                      int currentUser = 0, int lastUser = 0);
  // The number file's two integers.
  void writeNumbers(int currentUser, int lastUser);
  QList<int> readInts(const QString& relative) const;
  // Copies the repository's sample tree (content/) into this one.
  void copySampleTree();

  platform::TestPlatform& platform() { return *platform_; }

 private:
  QTemporaryDir dir_;
  platform::ScopedTestPlatform platform_;
};

// Removes every settings value, so each test starts with a first run.
void ClearSettings();

// The message of the ContentError the step raises; empty when it raises none.
QString ContentErrorOf(const std::function<void()>& step);

// What only POSIX has (a FIFO, a limit of file sizes, a child killed): such a
// test ends there as skipped on Windows, saying which.
#ifdef Q_OS_WIN
#define ZORBAN_POSIX_ONLY(what) GTEST_SKIP() << "POSIX only: " << what
#else
#define ZORBAN_POSIX_ONLY(what) static_cast<void>(0)
#endif

// True when the tests run as root (never on Windows): only root acts as
// other accounts.
bool RunsAsRoot();

// mkfifo with mode 0600: 0 when made; never on Windows.
int MakeFifo(const QString& path);

// A disk that fills up: while the guard lives, no file of this process can
// grow past `bytes` (a write beyond fails instead of raising a signal).
// POSIX only.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(unsigned long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  unsigned long saved_ = 0;
  void (*savedHandler_)(int) = nullptr;
};

// The process's umask while the guard lives, so that the modes of new files
// do not depend on the shell the tests run from.
class Umask {
 public:
  explicit Umask(unsigned mask);
  ~Umask();
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  unsigned saved_ = 0;
};

}  // namespace testing_support
