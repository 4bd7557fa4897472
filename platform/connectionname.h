#pragma once
// Qt SQL keeps its connections by name, and a connection serves one thread:
// every store, writer, outbox and lock opens its own under a name nobody else
// in the process has taken.

#include <QString>

#include <atomic>

namespace platform {

inline QString UniqueConnectionName(const QString& kind) {
  static std::atomic<int> counter{0};
  return QStringLiteral("%1-%2").arg(kind).arg(++counter);
}

}  // namespace platform
