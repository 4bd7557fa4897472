#pragma once
// The forty buttons "Билет 1" to "Билет 40", eight to a row, or as many as
// the width holds at the text size shown (at least four). A mark
// provider (the learner's progress) may tint each button and say in its
// accessible description what the tint means; an empty one leaves the
// default look.

#include "tickets/ticketevents.h"

#include <QWidget>

#include <functional>
#include <vector>

class QPushButton;

using TicketColorProvider = std::function<TicketMark(int ticket)>;

class TicketGrid : public QWidget {
  Q_OBJECT
 public:
  explicit TicketGrid(QWidget* parent = nullptr);

  // Tickets the bank lacks stay visible but disabled.
  void setAvailable(const std::vector<int>& tickets);
  void setColorProvider(TicketColorProvider provider);
  // Asks the provider again (after the learner worked).
  void refreshColors();
  QPushButton* button(int ticket) const { return buttons_.at(static_cast<size_t>(ticket - 1)); }
  QSize minimumSizeHint() const override;

 signals:
  void ticketChosen(int ticket);

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int widestButton() const;
  void placeButtons(int columns);

  std::vector<QPushButton*> buttons_;
  int columns_ = 0;
  TicketColorProvider provider_;
};
