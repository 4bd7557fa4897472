#pragma once
// Zoom of the page text of an HTML view: Ctrl+wheel, Ctrl+plus and
// Ctrl+minus step the size of the text, Ctrl+0 goes back to the designed
// size. The size belongs to the view, so it holds across every page the
// view shows for as long as the view lives. Only the reader and the help
// use it: the question pages follow the font-size setting instead.

#include <QObject>

class QTextEdit;

namespace reading {

// The steps of the zoom, in percent of the designed size: level 0 is 100,
// negative levels are smaller. Levels beyond the ends are held at the ends.
int ClampZoomLevel(int level);
int ZoomPercent(int level);

class PageZoom : public QObject {
  Q_OBJECT
 public:
  // Watches the view's keys and wheel; lives as long as the view.
  explicit PageZoom(QTextEdit* view);

  int Level() const { return FLevel; }
  void SetLevel(int level);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The step a key asks for, or nothing (0 with `reset` for Ctrl+0).
  bool ZoomKey(const QEvent* event, int& step, bool& reset) const;
  void Apply();

  QTextEdit* FView;
  int FLevel = 0;
  // Wheel turns of less than one notch add up until they make one.
  int FWheelRest = 0;
};

}  // namespace reading
