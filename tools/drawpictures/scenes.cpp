// The answer-number pictures, the splash scene and the start chime.

#include "tools/drawpictures/painting.h"
#include "tools/drawpictures/pictures.h"

#include <QLinearGradient>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace drawpictures {

// The circle is inset by 2 because half of the 3-pixel pen lies outside it: the ring reaches from
// 0.5 to 59.5 and is not cut by the 60-pixel canvas.
QImage DrawNumberPicture(int digit, const QColor& fill) {
  QImage image = TransparentCanvas(kNumberSize, kNumberSize);
  QPainter p(&image);
  PrepareSmooth(p);
  const QRectF outer(2, 2, kNumberSize - 4, kNumberSize - 4);
  p.setPen(QPen(kWhite, 3));
  p.setBrush(fill);
  p.drawEllipse(outer);
  CentredText(p, outer.adjusted(0, -1, 0, -1), QString::number(digit), 36, kWhite);
  return image;
}

namespace {

// Three lines through the centre make six spokes, 60 degrees apart. `turn` is in radians, and as y
// grows downwards a rising value rolls the wheel clockwise, matching a car that moves right.
void Wheel(QPainter& p, QPointF centre, double radius, double turn) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 30, 30));
  p.drawEllipse(centre, radius, radius);
  p.setBrush(QColor(190, 190, 195));
  p.drawEllipse(centre, radius * 0.55, radius * 0.55);
  p.setPen(QPen(QColor(70, 70, 75), 2.5));
  for (int i = 0; i < 3; ++i) {
    const double a = turn + i * std::numbers::pi / 3;
    const QPointF d(std::cos(a) * radius * 0.5, std::sin(a) * radius * 0.5);
    p.drawLine(centre - d, centre + d);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::NoBrush);
}

void SceneCar(QPainter& p, double x, double ground, double turn) {
  // Only the left and right edges of this rectangle are used; heights are taken from `ground`
  // directly.
  const QRectF body(x, ground - 70, 170, 62);
  QPainterPath shell;
  shell.moveTo(body.left() + 4, ground - 18);
  shell.lineTo(body.left(), ground - 40);
  shell.quadTo(body.left() + 4, ground - 48, body.left() + 36, ground - 50);
  shell.lineTo(body.left() + 58, ground - 74);
  shell.lineTo(body.left() + 118, ground - 74);
  shell.lineTo(body.left() + 142, ground - 50);
  shell.quadTo(body.right(), ground - 46, body.right(), ground - 30);
  shell.lineTo(body.right() - 2, ground - 18);
  shell.closeSubpath();
  p.fillPath(shell, QColor(200, 30, 40));
  p.fillPath(Polygon({{body.left() + 46, ground - 50},
                      {body.left() + 63, ground - 68},
                      {body.left() + 86, ground - 68},
                      {body.left() + 86, ground - 50}}),
             QColor(170, 215, 240));
  p.fillPath(Polygon({{body.left() + 92, ground - 50},
                      {body.left() + 92, ground - 68},
                      {body.left() + 114, ground - 68},
                      {body.left() + 132, ground - 50}}),
             QColor(170, 215, 240));
  p.fillRect(QRectF(body.right() - 10, ground - 42, 9, 7), QColor(255, 240, 150));
  p.fillRect(QRectF(body.left() + 1, ground - 40, 6, 7), QColor(230, 60, 40));
  // Wheels go on last to cover the lower edge of the shell. With centre 14 above the ground and
  // radius 16 they dip 2 pixels below it.
  Wheel(p, QPointF(body.left() + 38, ground - 14), 16, turn);
  Wheel(p, QPointF(body.right() - 36, ground - 14), 16, turn);
}

// `x` is the left edge of the 60-pixel sign. The post is centred under it and reaches 2 pixels up
// behind it, so the sign has to be drawn second.
void RoadsideSign(QPainter& p, const QString& code, const QString& number, double x,
                  double ground) {
  p.fillRect(QRectF(x + 27, ground - 70, 6, 70), QColor(120, 120, 125));
  p.drawImage(QRectF(x, ground - 128, 60, 60), DrawSign(code, number));
}

void OutlinedText(QPainter& p, const QRectF& box, const QString& text, double pixelSize,
                  const QColor& fill, const QColor& outline) {
  QPainterPath path;
  const QFont font = BoldFont(pixelSize);
  path.addText(0, 0, font, text);
  const QRectF bounds = path.boundingRect();
  // Centres the visible shape of the letters and not their line box. The path starts at the
  // origin, so moving it by the difference of the two centres is enough. Unlike CentredText this
  // does not shrink a long text.
  path.translate(box.center() - bounds.center());
  // At size 84 the pen is 6 wide, and half of it covers the edge of the letters, as drawPath
  // strokes after filling.
  p.setPen(QPen(outline, pixelSize / 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPath(path);
  p.setBrush(Qt::NoBrush);
  p.setPen(Qt::NoPen);
}

}  // namespace

// Paints from back to front and depends on nothing but its arguments, so frames can be made in any
// order.
QImage DrawSplashFrame(int index, int count) {
  const double w = kSplashWidth, h = kSplashHeight;
  QImage image(kSplashWidth, kSplashHeight, QImage::Format_RGB32);
  QPainter p(&image);
  PrepareSmooth(p);

  // A few flat bands of sky keep the picture within the GIF palette cleanly.
  const QColor skyTop(90, 150, 215), skyLow(200, 225, 245);
  image.fill(skyLow);
  // `t` runs from 0 to 1 over the eight bands. Each is 31 high at a spacing of 30, so neighbours
  // overlap by a pixel, and the last has the colour of the fill below it.
  for (int band = 0; band < 8; ++band) {
    const double t = band / 7.0;
    const QColor c = QColor::fromRgbF(skyTop.redF() + (skyLow.redF() - skyTop.redF()) * t,
                                      skyTop.greenF() + (skyLow.greenF() - skyTop.greenF()) * t,
                                      skyTop.blueF() + (skyLow.blueF() - skyTop.blueF()) * t);
    p.fillRect(QRectF(0, band * 30.0, w, 31), c);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 220, 80));
  p.drawEllipse(QPointF(588, 200), 26, 26);  // low over the hills, clear of the caption

  QPainterPath hills;
  hills.moveTo(0, 250);
  hills.quadTo(120, 170, 250, 235);
  hills.quadTo(380, 180, 500, 230);
  hills.quadTo(580, 200, w, 225);
  hills.lineTo(w, 270);
  hills.lineTo(0, 270);
  hills.closeSubpath();
  p.fillPath(hills, QColor(90, 160, 80));
  p.fillRect(QRectF(0, 262, w, 28), QColor(110, 180, 90));

  const double roadTop = 290, roadBottom = 370;
  p.fillRect(QRectF(0, roadTop, w, roadBottom - roadTop), QColor(85, 88, 95));
  p.fillRect(QRectF(0, roadTop + 3, w, 3), QColor(240, 240, 240));
  p.fillRect(QRectF(0, roadBottom - 6, w, 3), QColor(240, 240, 240));
  p.fillRect(QRectF(0, roadBottom, w, h - roadBottom), QColor(110, 180, 90));
  // The centre line runs backwards a little each frame, so the car seems to move fast.
  const double phase = std::fmod(index * 24.0, 64.0);
  for (double x = -64 + (64 - phase); x < w; x += 64)
    p.fillRect(QRectF(x, (roadTop + roadBottom) / 2 - 2, 32, 4), QColor(240, 240, 240));

  // The signs stand just above the road and are painted before the car, which passes in front of
  // them.
  RoadsideSign(p, QStringLiteral("012301"), QStringLiteral("1.23"), 70, 288);
  RoadsideSign(p, QStringLiteral("032401"), QStringLiteral("3.24"), 420, 288);

  const double travel = w + 220;
  // The car is 170 wide, so at -190 it starts fully out of sight, and it heads for 670, beyond the
  // right edge. The last frame stops one step short of that. The lower limit of 1 prevents a
  // division by zero.
  const double x = -190 + travel * index / std::max(1, count);
  SceneCar(p, x, 352, index * 0.9);

  OutlinedText(p, QRectF(0, 18, w, 110), QStringLiteral("Зорбан"), 84, QColor(255, 215, 0),
               QColor(20, 40, 110));
  OutlinedText(p, QRectF(0, 118, w, 40), QStringLiteral("Правила дорожного движения"), 26, kWhite,
               QColor(20, 40, 110));
  return image;
}

// Sums the tones as floating-point numbers, scales them to a fixed loudness, converts them to
// 16-bit samples and puts the file header in front.
QByteArray MakeChimeWav() {
  constexpr int kRate = 22050;
  constexpr int kSamples = kRate;  // one second
  struct Tone {
    double start, frequency, level;
  };
  // Two bell tones, high then low, each with a quieter octave above it.
  const Tone tones[] = {
      {0.00, 987.77, 0.55}, {0.00, 1975.5, 0.15}, {0.28, 783.99, 0.60}, {0.28, 1568.0, 0.15}};
  std::vector<double> mix(kSamples, 0.0);
  for (const Tone& tone : tones) {
    for (int i = 0; i < kSamples; ++i) {
      // Time counts from the start of the tone, so a tone starting at 0.28 stays silent until
      // sample 6174.
      const double t = static_cast<double>(i) / kRate - tone.start;
      if (t < 0) continue;
      // The rise over 6 milliseconds avoids a click at the start. The decay leaves about 1 percent
      // after a second.
      const double attack = std::min(1.0, t / 0.006);
      const double decay = std::exp(-t * 4.5);
      mix[i] += tone.level * attack * decay * std::sin(2 * std::numbers::pi * tone.frequency * t);
    }
  }
  double peak = 0;
  for (double v : mix) peak = std::max(peak, std::abs(v));
  // Brings the loudest sample to 0.8 of full scale whatever the levels add up to; a silent mix
  // gets gain 0 and no division.
  const double gain = peak > 0 ? 0.8 / peak : 0;
  const int fadeLength = kRate / 50;

  QByteArray pcm(kSamples * 2, '\0');
  for (int i = 0; i < kSamples; ++i) {
    double v = mix[i] * gain;
    // The last 441 samples (20 milliseconds) fade from 440/441 to exactly 0, so the sound does not
    // break off with a click.
    if (i >= kSamples - fadeLength) v *= static_cast<double>(kSamples - 1 - i) / fadeLength;
    const qint16 sample = static_cast<qint16>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
    qToLittleEndian(sample, pcm.data() + 2 * i);
  }

  QByteArray wav;
  // Numbers are written little-endian as the format requires, whatever the machine's own order.
  // The explicit length matters because the bytes may be zero.
  auto put32 = [&wav](quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    wav.append(b, 4);
  };
  auto put16 = [&wav](quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    wav.append(b, 2);
  };
  constexpr quint16 kChannels = 1, kBits = 16;
  wav.append("RIFF", 4);
  // Counts the bytes after this field: 4 for the tag, 24 for the format chunk, 8 for the data
  // header and 44100 of samples, 44136 in total.
  put32(36 + static_cast<quint32>(pcm.size()));
  wav.append("WAVE", 4);
  wav.append("fmt ", 4);
  put32(16);
  put16(1);  // PCM
  put16(kChannels);
  put32(kRate);
  // Bytes per second, here 44100; the next field is the 2 bytes of one sample frame. Both follow
  // from the constants and must agree with them.
  put32(kRate * kChannels * kBits / 8);
  put16(kChannels * kBits / 8);
  put16(kBits);
  wav.append("data", 4);
  put32(static_cast<quint32>(pcm.size()));
  wav.append(pcm);
  return wav;
}

}  // namespace drawpictures
