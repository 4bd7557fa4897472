#include "platform/contentpaths.h"

#include "platform/contenterror.h"
#include "platform/platform.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <mutex>

QString ProgramDir() { return platform::current().programDir(); }

namespace platform {
namespace {

// Directory listings by path, refreshed when the directory changes, so that
// resolving many names in one folder reads the folder once. An import
// resolves paths on several threads at once: the listings are shared.
struct Listing {
  QDateTime modified;
  QHash<QString, QString> byLowerName;
};

void readListing(const QString& dir, const QDateTime& modified, Listing& listing) {
  listing.modified = modified;
  listing.byLowerName.clear();
  const QStringList entries =
      QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    const QString key = entry.toLower();
    // Several entries that differ only in case: keep the first in sort order.
    if (!listing.byLowerName.contains(key)) listing.byLowerName.insert(key, entry);
  }
}

QString findEntry(const QString& dir, const QString& name) {
  static std::mutex guard;
  static QHash<QString, Listing> cache;
  const QFileInfo dirInfo(dir);
  if (!dirInfo.isDir()) return {};
  const std::lock_guard<std::mutex> lock(guard);
  Listing& listing = cache[dir];
  const QDateTime modified = dirInfo.lastModified();
  if (listing.modified != modified || listing.byLowerName.isEmpty())
    readListing(dir, modified, listing);
  QString found = listing.byLowerName.value(name.toLower());
  // A folder changed within the clock's resolution of its last listing
  // looks unchanged: a name not found is looked for once more afresh.
  if (found.isEmpty()) {
    readListing(dir, modified, listing);
    found = listing.byLowerName.value(name.toLower());
  }
  return found;
}

// The real path of `path`: symbolic links resolved, for a path that does
// not exist yet the real path of its deepest existing folder followed by
// the rest. A link whose target is missing counts as its target.
QString RealPath(const QString& path) {
  QString existing = QDir::cleanPath(path);
  QString rest;
  for (int hops = 0; hops < 40; ++hops) {
    const QFileInfo info(existing);
    if (info.exists()) return QDir::cleanPath(info.canonicalFilePath() + rest);
    if (info.isSymLink()) {
      existing = QDir::cleanPath(info.symLinkTarget());
      continue;
    }
    const qsizetype slash = existing.lastIndexOf('/');
    if (slash <= 0) return QDir::cleanPath(existing + rest);
    rest = existing.mid(slash) + rest;
    existing = existing.left(slash);
  }
  return {};  // a loop of links
}

// Windows' file systems ignore letter case, so a path in another case is
// the same path there.
#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

}  // namespace

bool IsInsideTree(const QString& root, const QString& path) {
  const QString realRoot = RealPath(QDir::fromNativeSeparators(root));
  const QString real = RealPath(QDir::fromNativeSeparators(path));
  return !realRoot.isEmpty() && !real.isEmpty() &&
         (real.compare(realRoot, kPathCase) == 0 ||
          real.startsWith(realRoot == "/" ? realRoot : realRoot + '/', kPathCase));
}

QString ResolveContentPath(const QString& root, const QString& relative) {
  QString path = root;
  while (path.endsWith('/') && path.size() > 1) path.chop(1);
  QString rel = relative;
  rel.replace('\\', '/');
  const QStringList parts = rel.split('/', Qt::SkipEmptyParts);
  bool existing = true;
  for (const QString& part : parts) {
    if (part == "." || part == "..")
      throw ContentError(QStringLiteral("Недопустимый путь в дереве содержимого: ") + relative);
    if (existing) {
      // On Windows a name in any case exists: the listing gives it as stored.
#ifndef Q_OS_WIN
      const QString exact = path + '/' + part;
      if (QFileInfo::exists(exact)) {
        path = exact;
        continue;
      }
#endif
      const QString found = findEntry(path, part);
      if (!found.isEmpty()) {
        path += '/' + found;
        continue;
      }
      existing = false;
    }
    path += '/' + part;
  }
  // A symbolic link may lead out of the tree although the names stay in it.
  if (!IsInsideTree(root, path))
    throw ContentError(QStringLiteral("Путь %1 ведет за пределы дерева содержимого")
                           .arg(QDir::toNativeSeparators(path)));
  return QDir::toNativeSeparators(path);
}

QString ContentPath(const QString& relative) { return ResolveContentPath(ProgramDir(), relative); }

bool IsSafeFileName(const QString& name) {
  if (name.isEmpty() || name == "." || name == "..") return false;
  for (const QChar c : name) {
    if (c == '/' || c == '\\' || c == ':' || c.unicode() < 32) return false;
  }
  return !name.contains(QStringLiteral(".."));
}

}  // namespace platform
