// Draws the hicolor PNG sizes of the program's icon from its SVG, at build
// time, so that only the SVG is kept in the repository.
//
//   zorban-rendericon ICON.svg OUTDIR NAME SIZE...
// writes OUTDIR/<SIZE>x<SIZE>/apps/NAME.png for every size.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char** argv) {
  QTextStream err(stderr);
  if (argc < 5) {
    err << "usage: zorban-rendericon ICON.svg OUTDIR NAME SIZE...\n";
    return 2;
  }
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  if (!renderer.isValid()) {
    err << "cannot read " << argv[1] << '\n';
    return 1;
  }
  const QString outDir = QString::fromLocal8Bit(argv[2]);
  const QString name = QString::fromLocal8Bit(argv[3]);
  for (int i = 4; i < argc; ++i) {
    const int size = QByteArray(argv[i]).toInt();
    if (size <= 0) {
      err << "not a size: " << argv[i] << '\n';
      return 2;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
    QDir().mkpath(folder);
    const QString file = folder + '/' + name + QStringLiteral(".png");
    if (!image.save(file, "PNG")) {
      err << "cannot write " << file << '\n';
      return 1;
    }
  }
  return 0;
}
