#include "tickets/questionstrip.h"

#include "tickets/questionview.h"
#include "widgets/textscale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kCellSize = 30;

QString SheetOf(QuestionStrip::Cells kind, const std::vector<const StripLook*>& looks) {
  const QString type = kind == QuestionStrip::Cells::Buttons ? QStringLiteral("QPushButton")
                                                             : QStringLiteral("QLabel");
  QString sheet;
  for (const StripLook* look : looks)
    sheet += QStringLiteral("%1[mark=\"%2\"] { %3 border: %4px %5 #000000; }\n")
                 .arg(type, QLatin1String(look->mark), look->colours)
                 .arg(look->border)
                 .arg(QLatin1String(look->edge));
  return sheet;
}

}  // namespace

QuestionStrip::QuestionStrip(Cells kind, int count, const std::vector<const StripLook*>& looks,
                             TextScale& textScale, QWidget* parent)
    : QWidget(parent) {
  setStyleSheet(SheetOf(kind, looks));
  auto* cellRow = new QHBoxLayout(this);
  cellRow->setContentsMargins(0, 0, 0, 0);
  cellRow->setSpacing(2);
  for (int i = 0; i < count; ++i) {
    QWidget* cell = nullptr;
    if (kind == Cells::Buttons) {
      auto* button = new QPushButton(this);
      button->setFlat(true);
      button->setAutoDefault(true);  // Enter opens the question, as a click does
      connect(button, &QPushButton::clicked, this, [this, i] { emit cellChosen(i); });
      cell = button;
    } else {
      auto* label = new QLabel(this);
      label->setAlignment(Qt::AlignCenter);
      cell = label;
    }
    cell->setAccessibleName(QStringLiteral("Вопрос %1").arg(i + 1));  // until it is filled
    textScale.add(cell, 1.0);
    cellRow->addWidget(cell);
    cells_.push_back(cell);
  }
  cellRow->addStretch();
}

void QuestionStrip::showCells(const std::vector<Cell>& cells) {
  for (size_t c = 0; c < cells_.size(); ++c) {
    QWidget* widget = cells_[c];
    widget->setVisible(c < cells.size());
    if (c >= cells.size()) continue;
    const Cell& cell = cells[c];
    const QString number = QString::number(cell.number);
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      button->setText(number);
      button->setAccessibleDescription(cell.opens ? QStringLiteral("Enter открывает вопрос снова")
                                                  : QString());
      button->setFocusPolicy(cell.opens ? Qt::StrongFocus : Qt::NoFocus);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      label->setText(number);
    }
    widget->setAccessibleName(QStringLiteral("Вопрос %1: %2").arg(number, cell.look->state));
    tickets_view::SetMark(widget, "mark", QString::fromLatin1(cell.look->mark));
  }
}

void QuestionStrip::rescale(double textScale) {
  const int size = qRound(kCellSize * textScale);
  for (QWidget* cell : cells_) cell->setFixedSize(size, size);
}
