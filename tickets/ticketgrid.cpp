#include "tickets/ticketgrid.h"

#include "tickets/ticketbank.h"

#include <QEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

namespace {
constexpr int kColumns = 8;
constexpr int kFewestColumns = 4;
}  // namespace

TicketGrid::TicketGrid(QWidget* parent) : QWidget(parent) {
  new QGridLayout(this);  // placeButtons fills it
  for (int ticket = 1; ticket <= tickets::kTicketCount; ++ticket) {
    auto* button = new QPushButton(QStringLiteral("Билет %1").arg(ticket), this);
    button->setAccessibleName(button->text());
    button->setMinimumHeight(40);
    connect(button, &QPushButton::clicked, this, [this, ticket] { emit ticketChosen(ticket); });
    buttons_.push_back(button);
  }
  placeButtons(kColumns);
}

int TicketGrid::widestButton() const {
  int widest = 0;
  for (const QPushButton* b : buttons_) widest = std::max(widest, b->sizeHint().width());
  return widest;
}

void TicketGrid::placeButtons(int columns) {
  if (columns == columns_) return;
  columns_ = columns;
  auto* grid = static_cast<QGridLayout*>(layout());
  for (QPushButton* b : buttons_) grid->removeWidget(b);
  for (size_t i = 0; i < buttons_.size(); ++i)
    grid->addWidget(buttons_[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
}

QSize TicketGrid::minimumSizeHint() const {
  const QMargins m = layout()->contentsMargins();
  const int spacing = std::max(0, static_cast<const QGridLayout*>(layout())->horizontalSpacing());
  return {m.left() + m.right() + kFewestColumns * widestButton() + (kFewestColumns - 1) * spacing,
          QWidget::minimumSizeHint().height()};
}

// As many columns as the width holds: a larger text never cuts a button.
void TicketGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QMargins m = layout()->contentsMargins();
  const int spacing = std::max(0, static_cast<QGridLayout*>(layout())->horizontalSpacing());
  const int room = event->size().width() - m.left() - m.right() + spacing;
  placeButtons(std::clamp(room / std::max(1, widestButton() + spacing), kFewestColumns, kColumns));
}

void TicketGrid::setAvailable(const std::vector<int>& tickets) {
  for (int ticket = 1; ticket <= tickets::kTicketCount; ++ticket)
    button(ticket)->setEnabled(std::find(tickets.begin(), tickets.end(), ticket) != tickets.end());
}

void TicketGrid::setColorProvider(TicketColorProvider provider) {
  provider_ = std::move(provider);
  refreshColors();
}

// A button with a style sheet keeps the font it had when the sheet came,
// so the grid's font is handed to each button itself.
void TicketGrid::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange)
    for (QPushButton* b : buttons_) b->setFont(font());
}

void TicketGrid::refreshColors() {
  for (int ticket = 1; ticket <= tickets::kTicketCount; ++ticket) {
    QPushButton* b = button(ticket);
    const TicketMark mark = provider_ ? provider_(ticket) : TicketMark{};
    b->setAccessibleDescription(mark.description);
    // Dark text keeps its contrast on the light tints a provider gives.
    b->setStyleSheet(mark.tint.isEmpty()
                         ? QString()
                         : QStringLiteral("QPushButton { background-color: %1; color: #000000; }")
                               .arg(mark.tint));
  }
}
