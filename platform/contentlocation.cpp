#include "platform/contentlocation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

// A folder's entry in any letter case; empty when it has none.
QString childInAnyCase(const QString& dir, const QString& name) {
  const QStringList entries = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries)
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir + '/' + entry;
  return {};
}

bool isWritableTree(const QString& root) {
  const QString base = childInAnyCase(root, QStringLiteral("Base"));
  return QFileInfo(root).isWritable() && QFileInfo(base).isWritable();
}

// Copies one file, writable for its owner and dated as the original, so a
// later start tells an upgraded page from one it copied before.
bool copyFile(const QString& source, const QString& target, QString* error) {
  QDir().mkpath(QFileInfo(target).path());
  QFile::remove(target);
  QFile from(source);
  if (!from.copy(target)) {
    *error = QStringLiteral("cannot copy %1 to %2: %3").arg(source, target, from.errorString());
    return false;
  }
  QFile to(target);
  to.setPermissions(to.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (to.open(QIODevice::ReadWrite))
    to.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
  return true;
}

// Brings `copy` up to `shipped`: a file is copied when it is missing, or
// when the shipped one is newer and it is not a learner's file. A tree the
// content tool imported is left as it is. Returns an error text, or empty.
QString refreshCopy(const QString& shipped, const QString& copy) {
  if (QFileInfo::exists(copy + QStringLiteral("/.zorban-imported"))) return {};
  QDirIterator it(shipped, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    const QString relative = QDir(shipped).relativeFilePath(source);
    const QString target = copy + '/' + relative;
    const QFileInfo existing(target);
    if (existing.exists() && (LearnersFiles().contains(relative.toLower()) ||
                              existing.lastModified() >= it.fileInfo().lastModified()))
      continue;
    QString error;
    if (!copyFile(source, target, &error)) return error;
  }
  return {};
}

ContentLocation failure(const QString& text) { return {QString(), QString(), text}; }

ContentLocation chosenTree(const QString& dir, const QString& source) {
  const QFileInfo info(dir);
  if (!info.isDir())
    return failure(
        QStringLiteral("%1: %2 is not a folder").arg(source, QDir::toNativeSeparators(dir)));
  if (!IsContentTree(dir))
    return failure(
        QStringLiteral("%1: %2 is not a content tree (it lacks the folders Base and FILE)")
            .arg(source, QDir::toNativeSeparators(dir)));
  return {info.absoluteFilePath(), QString(), QString()};
}

}  // namespace

bool IsContentTree(const QString& dir) {
  return !childInAnyCase(dir, QStringLiteral("Base")).isEmpty() &&
         !childInAnyCase(dir, QStringLiteral("FILE")).isEmpty();
}

QString ShippedContentTree(const QString& executableDir) {
  if (IsContentTree(executableDir)) return executableDir;
  const QString installed = QDir::cleanPath(executableDir + QStringLiteral("/../share/zorban"));
  if (IsContentTree(installed)) return installed;
  return {};
}

const QStringList& LearnersFiles() {
  static const QStringList files = {
      QStringLiteral("base/spisok.000"),   QStringLiteral("base/nomer.000"),
      QStringLiteral("base/base.000"),     QStringLiteral("base/result1.cds"),
      QStringLiteral("base/settings.ini"),
  };
  return files;
}

ContentLocation LocateContent(const ContentRequest& request) {
  if (!request.option.isEmpty()) return chosenTree(request.option, QStringLiteral("--content"));
  if (!request.environment.isEmpty())
    return chosenTree(request.environment, QStringLiteral("ZORBAN_CONTENT"));

  const QString shipped = ShippedContentTree(request.executableDir);
  // No tree at all: run where a build puts it; the program names what is missing.
  if (shipped.isEmpty()) return {request.executableDir, QString(), QString()};
  const bool besideProgram = QDir(shipped) == QDir(request.executableDir);
  if (besideProgram && isWritableTree(shipped)) return {shipped, QString(), QString()};

  if (request.perUserDir.isEmpty())
    return failure(QStringLiteral("%1 cannot be written and there is no per-user data folder")
                       .arg(QDir::toNativeSeparators(shipped)));
  const QString copy = QDir::cleanPath(request.perUserDir);
  const bool made = !IsContentTree(copy);
  if (const QString error = refreshCopy(shipped, copy); !error.isEmpty()) return failure(error);
  ContentLocation location{copy, QString(), QString()};
  if (made)
    location.notice = QStringLiteral("Учебные материалы скопированы для вас в %1")
                          .arg(QDir::toNativeSeparators(copy));
  return location;
}

}  // namespace platform
