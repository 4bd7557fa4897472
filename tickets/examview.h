#pragma once
// The exam's page of the "Билеты ПДД" window: the strip of its questions,
// the question, the countdown "Осталось mm:ss" and "Пропустить". It runs
// one ExamSession on the platform clock and tells nothing of the answers
// before the session does: the strip says only answered, skipped or not
// reached, the clock only counts down. A skipped question's cell opens it
// again; the last minute turns the clock to a warning colour and is
// announced once.

#include "tickets/examrules.h"
#include "tickets/ticketbank.h"

#include <QDateTime>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QShortcut;
class QuestionStrip;
class QTimer;
class QuestionView;
class TextScale;

// One row of the list of mistakes under a result: its text, the question
// and the answer given (0 for none).
struct ResultRow {
  QString text;
  int question = -1;
  int answer = 0;
};

// What the results page shows of a finished exam.
struct ExamResult {
  bool passed = false;
  QString summary;
  std::vector<ResultRow> mistakes;
};
ExamResult ExamResultOf(const tickets::ExamSession& exam, const tickets::TicketBank& bank);

class ExamView : public QWidget {
  Q_OBJECT
 public:
  ExamView(const tickets::TicketBank& bank, TextScale& textScale, QWidget* parent);

  // Starts an exam now; the reason when the bank cannot hold one.
  std::optional<QString> start(const training::RandomSource& random);
  bool running() const { return exam_ && !exam_->finished(); }
  // Ends a running exam as left by the learner.
  void interrupt();
  void forget() { exam_.reset(); }
  const std::optional<tickets::ExamSession>& exam() const { return exam_; }

  void setHeading(const QString& text);
  // Keys 1–5 answer only while this page is shown.
  void setKeysEnabled(bool enabled);
  void rescale(double textScale, int windowHeight);

  void answer(int choice);
  void skipQuestion();
  // The strip cell of an item: a skipped question opens again.
  void openItem(int item);
  // Reads the platform clock: the countdown and the end of the time.
  void tick();

  QuestionView* questionView() const { return question_; }
  std::vector<QPushButton*> stripCells() const;
  QLabel* countdownLabel() const { return countdown_; }
  QLabel* announcementLabel() const { return announcement_; }
  QLabel* addedNote() const { return addedNote_; }
  QPushButton* skipButton() const { return skip_; }

 signals:
  void answered(int question, int choice);
  void finished();

 private:
  void showCurrent();
  void updateStrip();
  void updateClock(const QDateTime& now);
  void end();

  const tickets::TicketBank& bank_;
  std::optional<tickets::ExamSession> exam_;
  // The part whose last minute was announced (Over: none yet).
  tickets::ExamPart lastMinuteSaid_ = tickets::ExamPart::Over;

  QLabel* heading_ = nullptr;
  QuestionStrip* strip_ = nullptr;
  QuestionView* question_ = nullptr;
  QLabel* countdown_ = nullptr;
  QLabel* announcement_ = nullptr;
  QLabel* addedNote_ = nullptr;
  QPushButton* skip_ = nullptr;
  QTimer* clock_ = nullptr;
  std::vector<QShortcut*> keys_;
};
