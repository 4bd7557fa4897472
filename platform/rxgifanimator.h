#pragma once
// The picture control of the drills and the splash: loads a GIF (animated
// or still) or another picture, sizes itself to the picture or stretches it
// over its area, draws transparently, animates on request and reports a
// click together with its Tag.

#include <QLabel>
#include <QPointer>

class QMovie;

class TRxGIFAnimator : public QLabel {
  Q_OBJECT
 public:
  explicit TRxGIFAnimator(QWidget* parent = nullptr);

  // Loads the picture file; throws ContentError naming the file when it
  // cannot be opened or read as a picture.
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
  // True while an animation is running.
  bool IsAnimating() const;

  int Tag = 0;

 signals:
  void clicked(int tag);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void applySize();

  QString FFileName;
  QSize FPictureSize;
  QPointer<QMovie> FMovie;
  bool FAutoSize = true;
  bool FStretch = false;
  bool FAnimate = false;
};
