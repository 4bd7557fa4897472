#pragma once
// Fonts that follow a window's width: from the desktop's size at 1000
// pixels up to 1.6 times that, so a full-screen window stays readable from
// a step back. Each widget keeps its own size relative to the desktop's
// font; the window calls apply() from its resize event.

#include <QWidget>

#include <vector>

class TextScale {
 public:
  static constexpr int kBaseWidth = 1000;
  static constexpr double kMaxScale = 1.6;

  // The widget's text becomes `factor` times the desktop's font, times the
  // scale. Widgets with a style sheet need a call of their own: they keep
  // the font they had when the sheet came rather than their parent's.
  void add(QWidget* widget, double factor, bool bold = false);
  // Sets the fonts for a window this wide; true when the scale changed.
  bool apply(int windowWidth);
  double scale() const { return applied_; }
  double pointOffset() const { return pointOffset_; }
  // Points added to the desktop's font before the factors ("Вид →
  // Увеличить на один пункт"); refits every widget.
  void setPointOffset(double points);
  // The size "Вид" sets, in points: kViewBasePoints leaves the desktop's font.
  static constexpr int kViewBasePoints = 8;
  void setViewFontSize(int points) { setPointOffset(points - kViewBasePoints); }

  static double ScaleForWidth(int windowWidth);

 private:
  struct Entry {
    QWidget* widget;
    double factor;
    bool bold;
  };
  void setFont(const Entry& entry, double scale);

  std::vector<Entry> entries_;
  double applied_ = 0;
  double pointOffset_ = 0;
};
