#include "platform/rxgifanimator.h"

#include "platform/contenterror.h"
#include "platform/contentfile.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

// A frame delay of zero (or none) would spin; browsers show such frames for
// a tenth of a second, and so do we.
constexpr int kDefaultFrameDelayMs = 100;

[[noreturn]] void Refuse(const QString& path) {
  throw platform::ContentError(
      QStringLiteral("Не удается загрузить рисунок %1").arg(QDir::toNativeSeparators(path)));
}

}  // namespace

TRxGIFAnimator::TRxGIFAnimator(QWidget* parent) : QLabel(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
  setAlignment(Qt::AlignCenter);
  FFrameTimer.setSingleShot(true);
  connect(&FFrameTimer, &QTimer::timeout, this, &TRxGIFAnimator::FrameDue);
}

TRxGIFAnimator::~TRxGIFAnimator() = default;

void TRxGIFAnimator::LoadFromFile(const QString& path) {
  // Only a regular file of bounded size: a FIFO would block the read.
  std::unique_ptr<QFile> source = platform::OpenContentFile(path, nullptr);
  if (!source) Refuse(path);
  auto reader = std::make_unique<QImageReader>(source.get());
  if (!reader->canRead()) Refuse(path);
  const bool animated = reader->supportsAnimation() && reader->imageCount() != 1;
  // A file whose header is right but whose picture does not decode (cut
  // short, damaged) is refused too, rather than shown as an empty control.
  QImage picture = reader->read();
  if (picture.isNull()) Refuse(path);
  Clear();
  FFileName = path;
  FPictureSize = picture.size();
  if (animated) {
    FSource = std::move(source);
    FFrames = std::move(reader);
    FFrame = std::move(picture);
    FFrameNumber = 0;
    if (FAnimate) scheduleNextFrame();
    update();
  } else {
    setPixmap(QPixmap::fromImage(std::move(picture)));
  }
  applySize();
}

void TRxGIFAnimator::Clear() {
  FFrameTimer.stop();
  FFrames.reset();
  FSource.reset();
  FFrame = QImage();
  FPausedUnseen = false;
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
  update();
}

void TRxGIFAnimator::SetAnimate(bool on) {
  FAnimate = on;
  if (!on)
    FFrameTimer.stop();
  else if (FFrames && !FFrameTimer.isActive())
    scheduleNextFrame();
}

void TRxGIFAnimator::scheduleNextFrame() {
  const int delay = FFrames->nextImageDelay();
  FFrameTimer.start(delay > 0 ? delay : kDefaultFrameDelayMs);
}

bool TRxGIFAnimator::seen() const {
  if (!isVisible() || visibleRegion().isEmpty()) return false;
  // Our own windows cover the control in its visible region; the system
  // alone knows whether another program's window covers ours.
  const QWindow* top = window()->windowHandle();
  return top && platform::current().windowExposed(*top);
}

void TRxGIFAnimator::FrameDue() {
  if (!seen()) {
    pauseUnseen();
    return;
  }
  ShowNextFrame();
}

void TRxGIFAnimator::pauseUnseen() {
  // Nobody sees a frame of a picture hidden or covered: the animation waits
  // on the frame it shows until it is painted again. Its decoded frame and
  // the reader's canvas (a megabyte each for the splash) go too: the frame
  // is decoded again when it is next painted.
  FFrameTimer.stop();
  FPausedUnseen = true;
  FFrames.reset();
  FSource.reset();
  FFrame = QImage();
  // An exposed window shows what it painted before without painting anew,
  // so the window is watched to ask for the paint that resumes.
  QWindow* top = window()->windowHandle();
  if (top && top != FWatchedWindow) {
    if (FWatchedWindow) FWatchedWindow->removeEventFilter(this);
    FWatchedWindow = top;
    top->installEventFilter(this);
  }
}

bool TRxGIFAnimator::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FWatchedWindow && event->type() == QEvent::Expose && FPausedUnseen &&
      platform::current().windowExposed(*FWatchedWindow))
    update();
  return QLabel::eventFilter(watched, event);
}

void TRxGIFAnimator::ShowNextFrame() {
  if (!FFrames) return;
  // After the last frame the animation starts over from a fresh reader (a
  // GIF reader cannot jump back), unless the picture asks to play once.
  if (!FFrames->canRead()) {
    if (FFrames->loopCount() == 0 || !reopenFrames()) return;
    FFrameNumber = -1;
  }
  QImage frame = FFrames->read();
  // A frame that fails to decode ends the animation on the last good one.
  if (frame.isNull()) return;
  FFrame = std::move(frame);
  ++FFrameNumber;
  update();
  scheduleNextFrame();
}

void TRxGIFAnimator::decodeFrameAgain() {
  // A GIF frame is drawn over the ones before it, so the frame on show is
  // rebuilt from the first.
  if (!reopenFrames()) return;
  QImage frame;
  for (int number = 0; number <= FFrameNumber; ++number) {
    QImage next = FFrames->read();
    if (next.isNull()) break;
    frame = std::move(next);
  }
  FFrame = std::move(frame);
}

bool TRxGIFAnimator::reopenFrames() {
  FFrames.reset();
  FSource = platform::OpenContentFile(FFileName, nullptr);
  if (!FSource) return false;
  FFrames = std::make_unique<QImageReader>(FSource.get());
  return true;
}

void TRxGIFAnimator::applySize() {
  if (FStretch) {
    setScaledContents(true);
    return;
  }
  if (FAutoSize && FPictureSize.isValid()) resize(FPictureSize);
}

void TRxGIFAnimator::paintEvent(QPaintEvent* event) {
  if (FPausedUnseen) {
    FPausedUnseen = false;
    decodeFrameAgain();
    if (FAnimate && FFrames) scheduleNextFrame();
  }
  if (FFrame.isNull()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  if (FStretch) {
    // Drawn straight to the size shown: no scaled copy of the frame.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), FFrame);
    return;
  }
  QRect place(QPoint(0, 0), FFrame.size());
  place.moveCenter(rect().center());
  painter.drawImage(place, FFrame);
}

void TRxGIFAnimator::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked(Tag);
}
