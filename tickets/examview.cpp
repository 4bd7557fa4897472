#include "tickets/examview.h"

#include "accessibility/announcement.h"
#include "platform/platform.h"
#include "tickets/questionstrip.h"
#include "tickets/questionview.h"
#include "widgets/textscale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kStripCells = tickets::kExamBlocks * tickets::kBlockSize + 2 * tickets::kBlockSize;
constexpr int kLastMinute = 60;
// The clock's last minute: dark red on pale red, 6.5:1.
const QString kClockSheet =
    QStringLiteral("QLabel[lastMinute=\"true\"] { background-color: #ffebee; color: #b71c1c; }");

// What a strip cell says of its question: answered, skipped, left at
// time-up or not reached, never right or wrong. A skipped question is pale
// yellow with a dashed edge, not colour alone.
using tickets_view::Tinted;
const StripLook kAhead{"ahead", QStringLiteral("ещё не задан"), Tinted(QStringLiteral("#ffffff")),
                       1, "solid"};
const StripLook kCurrent{"current", QStringLiteral("текущий"), Tinted(QStringLiteral("#ffffff")), 3,
                         "solid"};
const StripLook kAnswered{"answered", QStringLiteral("отвечен"),
                          Tinted(tickets_view::kAnsweredTint), 1, "solid"};
const StripLook kTimedOut{"timedOut", QStringLiteral("без ответа"),
                          Tinted(QStringLiteral("#ffffff")), 1, "dotted"};
const StripLook kSkipped{"skipped", QStringLiteral("пропущен"), Tinted(QStringLiteral("#fff2cc")),
                         1, "dashed"};

QString MinutesSeconds(int seconds) {
  return QStringLiteral("%1:%2")
      .arg(seconds / 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QDateTime Now() { return platform::current().localTime(); }

}  // namespace

ExamResult ExamResultOf(const tickets::ExamSession& exam, const tickets::TicketBank& bank) {
  ExamResult result;
  const tickets::ExamJudgement& judgement = exam.judgement();
  const bool passed = judgement.verdict == tickets::ExamVerdict::Passed;
  result.passed = passed;
  const std::vector<int> wrong = exam.mistakes();
  QString text = passed ? QStringLiteral("Экзамен сдан.") : QStringLiteral("Экзамен не сдан.");
  if (!passed)
    text += QStringLiteral(" Причина: %1.").arg(tickets::ExamReasonText(judgement.reason));
  // Out of the questions the verdict rests on: an exam decided early never
  // asked the rest, and added blocks never drawn are not counted at all.
  const int counted = exam.counted();
  const int total = static_cast<int>(exam.items().size());
  text += QStringLiteral("\nОшибок: %1 из %2").arg(wrong.size()).arg(counted);
  if (counted < total)
    text += QStringLiteral("\nЭкзамен закончен досрочно, вопросов без ответа: %1 из %2")
                .arg(total - counted)
                .arg(total);
  text += QStringLiteral("\nВремя: ") + MinutesSeconds(exam.secondsUsed(exam.end()));
  result.summary = text;
  for (int item : wrong) {
    const tickets::ExamItem& e = exam.items()[static_cast<size_t>(item)];
    const tickets::TicketQuestion& q = bank.questions[static_cast<size_t>(e.question)];
    const QString given = e.answer == 0
                              ? QStringLiteral("нет ответа")
                              : QStringLiteral("%1. %2").arg(e.answer).arg(q.answers[e.answer - 1]);
    result.mistakes.push_back({QStringLiteral("%1. %2\nВаш ответ: %3\nПравильный ответ: %4. %5\n%6")
                                   .arg(item + 1)
                                   .arg(q.text, given)
                                   .arg(q.right)
                                   .arg(q.answers[q.right - 1], q.explanation),
                               e.question, e.answer});
  }
  return result;
}

ExamView::ExamView(const tickets::TicketBank& bank, TextScale& textScale, QWidget* parent)
    : QWidget(parent), bank_(bank) {
  auto* outer = new QVBoxLayout(this);
  // The caption again inside the window: a maximised child shows its
  // title only in the main window's title bar.
  heading_ = new QLabel(this);
  heading_->setTextFormat(Qt::PlainText);
  textScale.add(heading_, 1.2, true);
  outer->addWidget(heading_);
  strip_ =
      new QuestionStrip(QuestionStrip::Cells::Buttons, kStripCells,
                        {&kAhead, &kCurrent, &kAnswered, &kTimedOut, &kSkipped}, textScale, this);
  connect(strip_, &QuestionStrip::cellChosen, this, &ExamView::openItem);
  outer->addWidget(strip_);
  question_ = new QuestionView(textScale, this);
  connect(question_, &QuestionView::answerChosen, this, &ExamView::answer);
  outer->addWidget(question_, 1);

  auto* bottom = new QHBoxLayout();
  countdown_ = new QLabel(this);
  countdown_->setStyleSheet(kClockSheet);
  textScale.add(countdown_, 1.5, true);
  countdown_->setAccessibleName(QStringLiteral("Оставшееся время"));
  announcement_ = new QLabel(this);
  announcement_->setTextFormat(Qt::PlainText);
  textScale.add(announcement_, 1.15, true);
  addedNote_ = new QLabel(QStringLiteral("Дополнительные вопросы: в них нельзя ошибиться."), this);
  addedNote_->setAccessibleName(addedNote_->text());
  addedNote_->setWordWrap(true);
  textScale.add(addedNote_, 1.15, true);
  skip_ = new QPushButton(QStringLiteral("Пропустить"), this);
  skip_->setAccessibleName(skip_->text());
  textScale.add(skip_, 1.15);
  bottom->addWidget(countdown_);
  bottom->addSpacing(24);
  bottom->addWidget(announcement_);
  bottom->addWidget(addedNote_);
  bottom->addStretch();
  bottom->addWidget(skip_);
  outer->addLayout(bottom);
  connect(skip_, &QPushButton::clicked, this, &ExamView::skipQuestion);

  // Digits answer; a digit beyond the question's answers does nothing.
  for (int i = 1; i <= tickets::kMaxAnswers; ++i) {
    auto* key = new QShortcut(QKeySequence(Qt::Key_0 + i), this);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, this, [this, i] { answer(i); });
    keys_.push_back(key);
  }
  clock_ = new QTimer(this);
  clock_->setInterval(250);
  connect(clock_, &QTimer::timeout, this, &ExamView::tick);
}

std::optional<QString> ExamView::start(const training::RandomSource& random) {
  QString why;
  exam_ = tickets::ExamSession::Start(bank_, random, Now(), &why);
  if (!exam_) return why;
  lastMinuteSaid_ = tickets::ExamPart::Over;
  showCurrent();
  clock_->start();
  return std::nullopt;
}

void ExamView::interrupt() {
  if (!running()) return;
  exam_->interrupt(Now());
  end();
}

void ExamView::setHeading(const QString& text) {
  heading_->setText(text);
  heading_->setAccessibleName(text);
}

void ExamView::setKeysEnabled(bool enabled) {
  for (QShortcut* key : keys_) key->setEnabled(enabled);
}

void ExamView::rescale(double textScale, int windowHeight) {
  strip_->rescale(textScale);
  question_->scalePicture(windowHeight);
}

void ExamView::answer(int choice) {
  if (!running()) return;
  const int item = exam_->current();
  const int question = exam_->items()[static_cast<size_t>(item)].question;
  const bool taken = exam_->answer(choice, Now());
  if (taken) emit answered(question, choice);
  if (exam_->finished())
    end();
  else if (exam_->current() != item)
    showCurrent();
}

void ExamView::skipQuestion() {
  if (!running()) return;
  exam_->skip();
  showCurrent();
}

void ExamView::openItem(int item) {
  if (running() && exam_->open(item)) showCurrent();
}

void ExamView::tick() {
  if (!running()) return;
  const QDateTime now = Now();
  const int shown = exam_->current();
  exam_->tick(now);
  if (exam_->finished()) return end();
  // The main part's time ran out into an added block.
  if (exam_->current() != shown) return showCurrent();
  updateClock(now);
}

void ExamView::showCurrent() {
  const tickets::ExamItem& item = exam_->items()[static_cast<size_t>(exam_->current())];
  question_->showQuestion(bank_.questions[static_cast<size_t>(item.question)], 0, false);
  addedNote_->setVisible(item.added);
  updateStrip();
  question_->focusQuestion();
  updateClock(Now());
}

void ExamView::updateStrip() {
  const auto& items = exam_->items();
  std::vector<QuestionStrip::Cell> cells;
  for (int c = 0; c < static_cast<int>(items.size()) && c < kStripCells; ++c) {
    const tickets::ExamItem& item = items[static_cast<size_t>(c)];
    const bool skipped = item.skipped && item.answer == 0 && !item.timedOut;
    const StripLook* look = c == exam_->current() ? &kCurrent
                            : item.answer != 0    ? &kAnswered
                            : item.timedOut       ? &kTimedOut
                            : skipped             ? &kSkipped
                                                  : &kAhead;
    cells.push_back({c + 1, look, look == &kSkipped});
  }
  strip_->showCells(cells);
}

std::vector<QPushButton*> ExamView::stripCells() const {
  std::vector<QPushButton*> cells;
  for (QWidget* cell : strip_->cells()) cells.push_back(qobject_cast<QPushButton*>(cell));
  return cells;
}

void ExamView::updateClock(const QDateTime& now) {
  const int left = exam_->secondsLeft(now);
  countdown_->setText(QStringLiteral("Осталось ") + MinutesSeconds(left));
  countdown_->setAccessibleDescription(countdown_->text());
  const bool lastMinute = left <= kLastMinute;
  tickets_view::SetMark(countdown_, "lastMinute", lastMinute);
  if (!lastMinute) {
    announcement_->hide();
    return;
  }
  if (lastMinuteSaid_ == exam_->part()) return;
  lastMinuteSaid_ = exam_->part();
  accessibility::Announce(*announcement_, QStringLiteral("Осталась одна минута"));
}

void ExamView::end() {
  clock_->stop();
  announcement_->hide();
  emit finished();
}
