#include "platform/rxgifanimator.h"

#include "platform/contenterror.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QMovie>
#include <QPixmap>

TRxGIFAnimator::TRxGIFAnimator(QWidget* parent) : QLabel(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
  setAlignment(Qt::AlignCenter);
}

void TRxGIFAnimator::LoadFromFile(const QString& path) {
  QImageReader reader(path);
  const QSize size = reader.size();
  if (!QFileInfo(path).isFile() || !reader.canRead())
    throw platform::ContentError(QStringLiteral("Не удается загрузить рисунок %1").arg(path));
  // A file whose header is right but whose picture does not decode (cut
  // short, damaged) is refused too, rather than shown as an empty control.
  if (QImageReader(path).read().isNull())
    throw platform::ContentError(QStringLiteral("Не удается загрузить рисунок %1").arg(path));
  Clear();
  FFileName = path;
  FPictureSize = size;
  if (reader.supportsAnimation() && reader.imageCount() != 1) {
    FMovie = new QMovie(path, QByteArray(), this);
    setMovie(FMovie);
    FMovie->start();
    if (!FAnimate) FMovie->setPaused(true);
  } else {
    const QPixmap picture(path);
    if (picture.isNull())
      throw platform::ContentError(QStringLiteral("Не удается загрузить рисунок %1").arg(path));
    FPictureSize = picture.size();
    setPixmap(picture);
  }
  applySize();
}

void TRxGIFAnimator::Clear() {
  if (FMovie) {
    FMovie->stop();
    delete FMovie;
  }
  QLabel::clear();
  FFileName.clear();
  FPictureSize = QSize();
}

void TRxGIFAnimator::SetAutoSize(bool on) {
  FAutoSize = on;
  applySize();
}

void TRxGIFAnimator::SetStretch(bool on) {
  FStretch = on;
  setScaledContents(on);
  applySize();
}

void TRxGIFAnimator::SetAnimate(bool on) {
  FAnimate = on;
  if (FMovie) FMovie->setPaused(!on);
}

bool TRxGIFAnimator::IsAnimating() const { return FMovie && FMovie->state() == QMovie::Running; }

void TRxGIFAnimator::applySize() {
  if (FStretch) {
    setScaledContents(true);
    return;
  }
  if (FAutoSize && FPictureSize.isValid()) resize(FPictureSize);
}

void TRxGIFAnimator::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked(Tag);
}
