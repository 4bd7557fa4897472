#include "tickets/ticketgrid.h"

#include "tickets/ticketbank.h"

#include <QEvent>
#include <QGridLayout>
#include <QPushButton>

namespace {
constexpr int kColumns = 8;
}

TicketGrid::TicketGrid(QWidget* parent) : QWidget(parent) {
  auto* layout = new QGridLayout(this);
  for (int ticket = 1; ticket <= tickets::kTicketCount; ++ticket) {
    auto* button = new QPushButton(QStringLiteral("Билет %1").arg(ticket), this);
    button->setAccessibleName(button->text());
    button->setMinimumHeight(40);
    connect(button, &QPushButton::clicked, this, [this, ticket] { emit ticketChosen(ticket); });
    layout->addWidget(button, (ticket - 1) / kColumns, (ticket - 1) % kColumns);
    buttons_.push_back(button);
  }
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
