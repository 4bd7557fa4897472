#pragma once
// The open exam data set (pdd_russia) the tests and benchmarks read: where
// ZORBAN_DATASET points, else the nearest "shared/data/pdd_russia" in a
// folder above the sources (a worktree sits deeper than a clone), else the
// usual place beside the project, so that a skip can name it.

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace testing_support {

inline QString OpenDataSet() {
  const QString named = qEnvironmentVariable("ZORBAN_DATASET");
  if (!named.isEmpty()) return named;
  QDir dir(QStringLiteral(ZORBAN_SOURCE_DIR));
  do {
    const QString candidate = dir.absoluteFilePath(QStringLiteral("shared/data/pdd_russia"));
    if (QFileInfo(candidate + QStringLiteral("/questions")).isDir()) return candidate;
  } while (dir.cdUp());
  return QStringLiteral(ZORBAN_SOURCE_DIR "/../shared/data/pdd_russia");
}

// Whether the data set's questions are at `dataSet`.
inline bool HasOpenDataSet(const QString& dataSet) {
  return QFileInfo(dataSet + QStringLiteral("/questions")).isDir();
}

}  // namespace testing_support
