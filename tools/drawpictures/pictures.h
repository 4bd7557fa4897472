#pragma once
// The drawn pictures of the sample content tree: road signs, road markings,
// the answer-number pictures, the splash scene and the start chime.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace drawpictures {

constexpr int kSignSize = 100;
constexpr int kMarkingWidth = 160;
constexpr int kMarkingHeight = 80;
constexpr int kNumberSize = 60;
constexpr int kSplashWidth = 640;
constexpr int kSplashHeight = 400;

// A sign picture on a transparent background. `code` is the six-digit item
// code (its first two digits are the sign group); `number` is the sign's
// number as the lists give it ("3.20"), drawn on signs without own artwork.
QImage DrawSign(const QString& code, const QString& number);
// True when the sign has artwork of its own, not just its number.
bool HasSignArt(const QString& code);

// A piece of road (or, for group 02, a road structure) showing the marking.
QImage DrawMarking(const QString& code, const QString& number);
bool HasMarkingArt(const QString& code);

// A big digit in a coloured circle, transparent around it.
QImage DrawNumberPicture(int digit, const QColor& fill);

// The splash scene: a car driving along a road under the caption. Frame
// `index` of `count`; every frame has the same size.
QImage DrawSplashFrame(int index, int count);

// A short two-tone chime as a complete RIFF/WAVE file (16-bit PCM, mono).
QByteArray MakeChimeWav();

}  // namespace drawpictures
