#pragma once
// The strip of numbered cells over a question, in the exam and in a drill.
// A cell shows its question's number and one of the strip's looks: a tint,
// an edge and its thickness, so that a mark never rests on colour alone,
// all in the strip's one style sheet; its accessible name says the number
// and what the look means. A cell that may open its question (the exam's
// skipped ones) takes the focus, and Enter or a click opens it; the others
// are passed over by Tab.

#include <QString>
#include <QWidget>

#include <vector>

class TextScale;

struct StripLook {
  const char* mark;  // the cell's "mark" property, naming the look in the sheet
  QString state;     // what the look means, after the number in the name
  QString colours;   // the sheet's colours for the look
  int border;
  const char* edge;  // "solid", "dashed" or "dotted"
};

class QuestionStrip : public QWidget {
  Q_OBJECT
 public:
  // Buttons, which open their question, or labels, which only show.
  enum class Cells { Labels, Buttons };
  struct Cell {
    int number;
    const StripLook* look;
    bool opens = false;
  };

  QuestionStrip(Cells kind, int count, const std::vector<const StripLook*>& looks,
                TextScale& textScale, QWidget* parent);

  // The one update: the cells given, from the first, the rest hidden.
  void showCells(const std::vector<Cell>& cells);
  // Square cells this many pixels wide at a text scale of 1.
  void rescale(double textScale);
  const std::vector<QWidget*>& cells() const { return cells_; }

 signals:
  // A cell that may open its question was clicked, or Enter pressed on it.
  void cellChosen(int index);

 private:
  std::vector<QWidget*> cells_;
};
