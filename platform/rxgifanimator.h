#pragma once
// The picture control of the drills and the splash: loads a GIF (animated
// or still) or another picture, sizes itself to the picture or stretches it
// over its area, draws transparently, animates on request and reports a
// click together with its Tag.
//
// Every picture is decoded once: the decode that checks the file is the one
// shown. An animation keeps one frame, decoded when its turn comes, and is
// drawn straight to the size shown, so no scaled copy and no cache of all
// frames is ever held.

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <memory>

class QFile;
class QImageReader;

class TRxGIFAnimator : public QLabel {
  Q_OBJECT
 public:
  explicit TRxGIFAnimator(QWidget* parent = nullptr);
  ~TRxGIFAnimator() override;

  // Loads the picture file; throws ContentError naming the file when it
  // cannot be opened or read as a picture. The picture shown before stays
  // when the file is refused.
  void LoadFromFile(const QString& path);
  void Clear();
  bool IsEmpty() const { return FFileName.isEmpty(); }
  // The file shown, empty when cleared.
  QString FileName() const { return FFileName; }
  QSize PictureSize() const { return FPictureSize; }

  void SetAutoSize(bool on);
  void SetStretch(bool on);
  void SetAnimate(bool on);
  bool Animate() const { return FAnimate; }
  // True while an animation is running; an animation nobody can see (the
  // control hidden or covered by our other windows, or its window not
  // exposed: minimised, or covered by another program's window) pauses on
  // its frame, lets the decoded frame go, and shows the same frame again
  // and goes on when the control is painted or its window exposed again.
  bool IsAnimating() const { return FFrameTimer.isActive(); }
  // The frame of the animation on show; null for a still picture and while
  // a paused animation holds no decoded frame.
  QImage CurrentFrame() const { return FFrame; }
  // Decodes and shows the next frame now, from the first again after the
  // last.
  void ShowNextFrame();
  // The frame timer's call: the next frame, or a pause while nobody can see
  // the control.
  void FrameDue();

  int Tag = 0;

 signals:
  void clicked(int tag);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void applySize();
  bool seen() const;
  void pauseUnseen();
  void scheduleNextFrame();
  void decodeFrameAgain();
  bool reopenFrames();

  QString FFileName;
  QSize FPictureSize;
  // The animation: its file, opened through the checked read, and its
  // reader, positioned after the frame on show.
  std::unique_ptr<QFile> FSource;
  std::unique_ptr<QImageReader> FFrames;
  QImage FFrame;
  // The frame on show, counted from the first of the reader's pass.
  int FFrameNumber = 0;
  QTimer FFrameTimer;
  bool FAutoSize = true;
  bool FStretch = false;
  bool FAnimate = false;
  bool FPausedUnseen = false;
  // The top-level window watched for being exposed again while paused.
  QPointer<QWindow> FWatchedWindow;
};
