#pragma once
// Writes real GIF files (Qt reads GIF but cannot write it), through giflib.
// Fully transparent pixels become the transparent colour of the picture.

#include <QImage>
#include <QList>
#include <QString>

namespace platform {

bool WriteGif(const QString& path, const QImage& image, QString* error = nullptr);
// An endlessly looping animation; every frame shows for `delayCentiseconds`.
bool WriteAnimatedGif(const QString& path, const QList<QImage>& frames, int delayCentiseconds,
                      QString* error = nullptr);

}  // namespace platform
