#pragma once
// How the store's values are bound, on both drivers and in every writer.

#include <QDateTime>
#include <QString>

namespace progress {

// How long a write waits for another program's transaction on the file to
// end before the file counts as locked.
inline constexpr int kBusyTimeoutMs = 1000;

// Times are milliseconds since the epoch; an invalid time is 0.
inline qint64 Millis(const QDateTime& time) {
  return time.isValid() ? time.toMSecsSinceEpoch() : 0;
}

// Qt binds a null QString as NULL, which the NOT NULL columns refuse.
inline QString Text(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

}  // namespace progress
