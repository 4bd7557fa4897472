#include "tests/support/contentfixture.h"

#include "platform/contentpaths.h"
#include "platform/contenttext.h"
#include "shell/settingsstore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "platform/contenterror.h"

#include <csignal>
#include <stdexcept>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace testing_support {

ContentTree::ContentTree() { platform_->contentRoot = dir_.path(); }

void ContentTree::writeBytes(const QString& relative, const QByteArray& bytes) {
  const QString full = path(relative);
  QDir().mkpath(QFileInfo(full).path());
  QFile file(full);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error("cannot write fixture file " + full.toStdString());
  file.write(bytes);
}

void ContentTree::writeLines(const QString& relative, const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += platform::EncodeCp1251(line) + "\r\n";
  writeBytes(relative, bytes);
}

QByteArray ContentTree::readBytes(const QString& relative) const {
  QFile file(path(relative));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QStringList ContentTree::readLines(const QString& relative) const {
  return platform::SplitContentLines(platform::DecodeCp1251(readBytes(relative)));
}

void ContentTree::remove(const QString& relative) { QFile::remove(path(relative)); }

void ContentTree::writeNumbers(int currentUser, int lastUser) {
  QByteArray bytes(8, '\0');
  const qint32 values[2] = {currentUser, lastUser};
  memcpy(bytes.data(), values, 8);
  writeBytes("Base/nomer.000", bytes);
}

void ContentTree::writeUserFiles(const QStringList& names, int currentUser, int lastUser) {
  writeLines("Base/spisok.000", names);
  writeNumbers(currentUser, lastUser);
  writeBytes("Base/base.000", {});
}

QList<int> ContentTree::readInts(const QString& relative) const {
  const QByteArray bytes = readBytes(relative);
  QList<int> values;
  for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4) {
    qint32 value = 0;
    memcpy(&value, bytes.constData() + i, 4);
    values << value;
  }
  return values;
}

void ContentTree::copySampleTree() {
  const QString source = QStringLiteral(ZORBAN_SOURCE_DIR "/content");
  QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    const QString relative = QDir(source).relativeFilePath(file);
    QDir().mkpath(QFileInfo(path(relative)).path());
    QFile::copy(file, path(relative));
    QFile::setPermissions(path(relative), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
}

QString ContentErrorOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const platform::ContentError& error) {
    return error.message();
  }
  return {};
}

#ifdef Q_OS_WIN
bool RunsAsRoot() { return false; }
int MakeFifo(const QString&) { return -1; }
FileSizeLimit::FileSizeLimit(unsigned long) {}
FileSizeLimit::~FileSizeLimit() = default;
#else
bool RunsAsRoot() { return ::geteuid() == 0; }
int MakeFifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600); }

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
  savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  saved_ = limit.rlim_cur;
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = saved_;
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, savedHandler_);
}
#endif

void ClearSettings() {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, SettingsStore::kOrganization,
                     SettingsStore::kApplication);
  settings.clear();
  settings.sync();
  QFile::remove(settings.fileName());
}

#ifdef Q_OS_WIN
// Windows keeps no umask that matters to these files' modes.
Umask::Umask(unsigned) {}
Umask::~Umask() = default;
#else
Umask::Umask(unsigned mask) : saved_(::umask(static_cast<mode_t>(mask))) {}

Umask::~Umask() { ::umask(static_cast<mode_t>(saved_)); }
#endif

}  // namespace testing_support
