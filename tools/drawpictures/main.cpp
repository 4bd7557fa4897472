// zorban-drawpictures CONTENT-DIR
//
// Draws every picture the sample content tree needs: a sign picture for each
// code of the sign lists, a marking picture for each code of the marking
// lists, every picture named by the sign-and-marking question bank, the
// answer-number pictures, the splash pictures and the start chime. Each GIF
// written is read back to make sure the program will be able to show it.
// Run by hand after changing the lists; the pictures are kept in the tree.
//
// zorban-drawpictures --glyphs DIR
//
// Writes the pictures of the button bar and the reader's buttons as PNG at
// 1x and 2x (bar7.png, bar7@2x.png, reader1.png, ...), the same drawings the
// program paints, and a sheet of all of them at 26 px for a look side by
// side (glyphs-26px.png).

#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "platform/contenttext.h"
#include "platform/gifwriter.h"
#include "tools/drawpictures/painting.h"
#include "tools/drawpictures/pictures.h"
#include "widgets/glyphpainting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QTextStream>
#include <QtMath>

#include <iterator>
#include <map>
#include <vector>

namespace {

using platform::ContentError;

QTextStream& Out() {
  static QTextStream out(stdout);
  return out;
}

// Codes of one kind of item with the number their name begins with ("3.20"),
// empty where no name list gives one.
using CodeNumbers = std::map<QString, QString>;

const QRegularExpression kListLine(QStringLiteral("^(\\d{6}) (.+)$"));

// Reads a drill list; every line must be a six-digit code, a blank and a text.
void ReadList(const QString& root, const QString& relative, bool namesList, CodeNumbers& codes) {
  const QString path = platform::ResolveContentPath(root, relative);
  const QStringList lines = platform::ReadContentLines(path);
  for (int i = 0; i < lines.size(); ++i) {
    const QRegularExpressionMatch m = kListLine.match(lines[i]);
    if (!m.hasMatch())
      throw ContentError(
          QStringLiteral("%1, line %2: expected a six-digit code, a blank and a text")
              .arg(path)
              .arg(i + 1));
    QString& number = codes[m.captured(1)];
    if (namesList) {
      const QString first = m.captured(2).trimmed().section(' ', 0, 0);
      if (!first.isEmpty() && first.front().isDigit()) number = first;
    }
  }
}

// Adds the pictures named by the picture questions of the sign-and-marking bank.
void ReadBankPictures(const QString& root, CodeNumbers& signs, CodeNumbers& markings) {
  const QString path =
      platform::ResolveContentPath(root, QStringLiteral("lists/tsmarkexamen.html"));
  const QStringList lines = platform::ReadContentLines(path);
  static const QRegularExpression sign(QStringLiteral("^ts(\\d{6})$"),
                                       QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression marking(QStringLiteral("^mark(\\d{6})$"),
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression numberPicture(QStringLiteral("^(ts[123]|mark25010[123])$"),
                                                QRegularExpression::CaseInsensitiveOption);
  for (int q = 0; q + 3 < lines.size(); q += 4) {
    if (lines[q + 1].left(8).toUpper() == QLatin1String("MARK2501")) continue;
    for (int k = 1; k <= 3; ++k) {
      const QString& name = lines[q + k];
      if (numberPicture.match(name).hasMatch()) continue;
      if (const auto m = sign.match(name); m.hasMatch()) {
        signs.try_emplace(m.captured(1));
      } else if (const auto m2 = marking.match(name); m2.hasMatch()) {
        markings.try_emplace(m2.captured(1));
      } else {
        throw ContentError(
            QStringLiteral("%1, line %2: picture name '%3' is neither ts<code> nor mark<code>")
                .arg(path)
                .arg(q + k + 1)
                .arg(name));
      }
    }
  }
}

QString ImageDir(const QString& root, const QString& relative) {
  const QString dir = platform::ResolveContentPath(root, relative);
  if (!QDir().mkpath(dir)) throw ContentError(QStringLiteral("cannot create folder ") + dir);
  return dir;
}

// Writes a GIF and reads it back as the program will.
void MakeReadable(const QString& path) {
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

// Writes a GIF and reads it back as the program will; a picture drawn with a
// transparent background must come back with its corners transparent.
void SaveGif(const QString& path, const QImage& image) {
  const QImage reduced = drawpictures::ReduceForGif(image);
  QString error;
  if (!platform::WriteGif(path, reduced, &error)) throw ContentError(error);
  MakeReadable(path);
  QImageReader reader(path, "gif");
  const QImage back = reader.read();
  if (back.isNull() || back.size() != image.size())
    throw ContentError(QStringLiteral("%1 does not read back: %2").arg(path, reader.errorString()));
  if (qAlpha(reduced.pixel(0, 0)) == 0 && qAlpha(back.pixel(0, 0)) != 0)
    throw ContentError(path + " lost its transparent background");
}

int DrawAll(const QString& root) {
  CodeNumbers signs, markings;
  ReadList(root, QStringLiteral("lists/trafficslist.html"), true, signs);
  ReadList(root, QStringLiteral("lists/trafficsingsplace.html"), false, signs);
  ReadList(root, QStringLiteral("lists/markingslist.html"), true, markings);
  ReadList(root, QStringLiteral("lists/markingplace.html"), false, markings);
  ReadBankPictures(root, signs, markings);

  const QString signDir = ImageDir(root, QStringLiteral("FILE/TrafficSigns/images"));
  const QString markDir = ImageDir(root, QStringLiteral("FILE/Marking/images"));
  const QString designDir = ImageDir(root, QStringLiteral("Designe"));

  QStringList plain;
  for (const auto& [code, number] : signs) {
    SaveGif(signDir + "/ts" + code + ".gif", drawpictures::DrawSign(code, number));
    if (!drawpictures::HasSignArt(code)) plain << "ts" + code;
  }
  for (const auto& [code, number] : markings) {
    SaveGif(markDir + "/mark" + code + ".gif", drawpictures::DrawMarking(code, number));
    if (!drawpictures::HasMarkingArt(code)) plain << "mark" + code;
  }
  for (int digit = 1; digit <= 3; ++digit) {
    SaveGif(signDir + QStringLiteral("/ts%1.gif").arg(digit),
            drawpictures::DrawNumberPicture(digit, QColor(30, 130, 60)));
    SaveGif(markDir + QStringLiteral("/mark25010%1.gif").arg(digit),
            drawpictures::DrawNumberPicture(digit, QColor(20, 85, 170)));
  }

  constexpr int kFrames = 16;
  QList<QImage> frames;
  for (int i = 0; i < kFrames; ++i) frames << drawpictures::DrawSplashFrame(i, kFrames);
  QList<QImage> reducedFrames;
  for (const QImage& frame : frames) reducedFrames << drawpictures::ReduceForGif(frame);
  const QString gifPath = designDir + "/fon.gif";
  QString error;
  if (!platform::WriteAnimatedGif(gifPath, reducedFrames, 12, &error)) throw ContentError(error);
  MakeReadable(gifPath);
  QImageReader animation(gifPath, "gif");
  if (animation.imageCount() != kFrames || animation.read().isNull())
    throw ContentError(gifPath + " does not read back as an animation");

  const QString jpgPath = designDir + "/fon.jpg";
  if (!frames[kFrames / 3].save(jpgPath, "JPG", 90))
    throw ContentError(QStringLiteral("cannot write ") + jpgPath);

  platform::WriteContentBytes(designDir + "/start.wav", drawpictures::MakeChimeWav());

  Out() << "signs: " << signs.size() << ", markings: " << markings.size()
        << ", number pictures: 6, splash frames: " << kFrames << ", chime: start.wav\n";
  if (!plain.isEmpty())
    Out() << "drawn with their number only (no artwork yet): " << plain.join(' ') << '\n';
  Out().flush();
  return 0;
}

QImage DrawGlyph(bool (*paint)(QPainter&, int), int number, double side) {
  QImage image(qCeil(side), qCeil(side), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.scale(side / glyphs::kGrid, side / glyphs::kGrid);
  paint(painter, number);
  return image;
}

int DrawGlyphs(const QString& dir) {
  if (!QDir().mkpath(dir)) throw ContentError(QStringLiteral("cannot create folder ") + dir);
  struct Set {
    const char* prefix;
    bool (*paint)(QPainter&, int);
    std::vector<int> numbers;
  };
  const Set sets[] = {
      {"bar",
       glyphs::PaintBarGlyph,
       {std::begin(glyphs::kBarGlyphs), std::end(glyphs::kBarGlyphs)}},
      {"reader",
       glyphs::PaintReaderGlyph,
       {std::begin(glyphs::kReaderGlyphs), std::end(glyphs::kReaderGlyphs)}},
  };
  constexpr int kSheetCell = 26;
  QImage sheet(kSheetCell * 20, kSheetCell * 2, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(255, 255, 225));
  QPainter sheetPainter(&sheet);
  int written = 0;
  for (int row = 0; row < 2; ++row) {
    const Set& set = sets[row];
    for (size_t i = 0; i < set.numbers.size(); ++i) {
      const int number = set.numbers[i];
      const QString stem = dir + '/' + set.prefix + QString::number(number);
      for (int scale : {1, 2}) {
        const QString path = stem + (scale == 2 ? "@2x.png" : ".png");
        if (!DrawGlyph(set.paint, number, glyphs::kGrid * scale).save(path, "PNG"))
          throw ContentError(QStringLiteral("cannot write ") + path);
        ++written;
      }
      sheetPainter.drawImage(QPoint(int(i) * kSheetCell, row * kSheetCell),
                             DrawGlyph(set.paint, number, kSheetCell));
    }
  }
  sheetPainter.end();
  const QString sheetPath = dir + "/glyphs-26px.png";
  if (!sheet.save(sheetPath, "PNG"))
    throw ContentError(QStringLiteral("cannot write ") + sheetPath);
  Out() << "glyphs: " << written << " pictures and " << sheetPath << '\n';
  Out().flush();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A command-line tool: fonts and painting need no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 3 && args[1] == QLatin1String("--glyphs")) {
    try {
      return DrawGlyphs(args[2]);
    } catch (const ContentError& e) {
      QTextStream(stderr) << e.message() << '\n';
      return 1;
    }
  }
  if (args.size() != 2) {
    QTextStream(stderr) << "usage: zorban-drawpictures CONTENT-DIR\n"
                           "       zorban-drawpictures --glyphs DIR\n";
    return 2;
  }
  const QString root = QFileInfo(args[1]).absoluteFilePath();
  if (!QFileInfo(root).isDir()) {
    QTextStream(stderr) << "not a folder: " << root << '\n';
    return 2;
  }
  try {
    return DrawAll(root);
  } catch (const ContentError& e) {
    QTextStream(stderr) << e.message() << '\n';
    return 1;
  }
}
