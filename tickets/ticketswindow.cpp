#include "tickets/ticketswindow.h"

#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "platform/platform.h"
#include "widgets/glyphs.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {

// Colours of the marks, with black text: all well above 4.5:1.
const QString kRightTint = QStringLiteral("#c6efce");
const QString kWrongTint = QStringLiteral("#ffc7ce");
const QString kAnsweredTint = QStringLiteral("#d9e1f2");
// Borders beside the tints, so a mark does not rest on colour alone.
const QString kRightEdge = QStringLiteral("#1b5e20");
const QString kWrongEdge = QStringLiteral("#b71c1c");
// The strip shows every cell of a set this small, else the twenty around
// the current question.
constexpr int kWholeStrip = 30;
constexpr int kStripPage = 20;
// A picture is never blown up beyond twice its size, nor taller than this
// share of the window, so the answers stay in view.
constexpr double kMaxEnlarge = 2.0;
constexpr double kMaxPictureHeight = 0.4;
constexpr int kCellSize = 30;

QString clockText(int seconds) {
  return QStringLiteral("Осталось %1:%2")
      .arg(seconds / 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString tinted(const QString& tint) {
  return QStringLiteral("background-color: %1; color: #000000;").arg(tint);
}

}  // namespace

// A full-width push button whose text wraps.
class AnswerButton : public QPushButton {
 public:
  explicit AnswerButton(QWidget* parent) : QPushButton(parent), label_(new QLabel(this)) {
    label_->setWordWrap(true);
    label_->setTextFormat(Qt::PlainText);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->addWidget(label_);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  void setAnswer(int number, const QString& text) {
    const QString shown = QStringLiteral("%1. %2").arg(number).arg(text);
    label_->setText(shown);
    setAccessibleName(shown);
    updateGeometry();
  }
  QString answerText() const { return label_->text(); }
  void setTint(const QString& tint, const QString& edge) {
    setStyleSheet(tint.isEmpty() ? QString()
                                 : QStringLiteral("QPushButton { %1 border: 2px solid %2; "
                                                  "border-radius: 3px; }")
                                       .arg(tinted(tint), edge));
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    return std::max(36, label_->heightForWidth(width - 20) + 12);
  }
  QSize sizeHint() const override {
    const int w = std::max(200, width());
    return {w, heightForWidth(w)};
  }
  QSize minimumSizeHint() const override { return {100, 36}; }

 protected:
  // The text keeps the button's font: a style sheet set for a mark would
  // otherwise give the label the main window's small one.
  void changeEvent(QEvent* event) override {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange) label_->setFont(font());
  }

 private:
  QLabel* label_;
};

TTicketsWindow::TTicketsWindow(QWidget* parent) : QMdiSubWindow(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("TicketsWindow"));
  setWindowIcon(WindowIcon());
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  pages_ = new QStackedWidget(body);
  layout->addWidget(pages_);
  setWidget(body);
  buildGridPage();
  buildTopicsPage();
  buildQuestionPage();
  buildResultsPage();
  setupKeys();
  clock_ = new QTimer(this);
  clock_->setInterval(250);
  connect(clock_, &QTimer::timeout, this, &TTicketsWindow::tick);
  setCaption(QString());
  showPage(Page::Grid);
  resize(1000, 760);
  applyTextScale();
}

TTicketsWindow::~TTicketsWindow() = default;

// ---- Building ------------------------------------------------------------

void TTicketsWindow::buildGridPage() {
  auto* page = new QWidget(pages_);
  auto* layout = new QVBoxLayout(page);
  auto* heading = new QLabel(QStringLiteral("Выберите билет:"), page);
  layout->addWidget(heading);
  grid_ = new TicketGrid(page);
  scaleText(heading, 1.2, true);
  scaleText(grid_, 1.15);
  grid_->setAccessibleName(QStringLiteral("Билеты"));
  layout->addWidget(grid_);
  layout->addStretch();
  connect(grid_, &TicketGrid::ticketChosen, this, &TTicketsWindow::startTicket);
  pages_->addWidget(page);
}

void TTicketsWindow::buildTopicsPage() {
  auto* page = new QWidget(pages_);
  auto* layout = new QVBoxLayout(page);
  auto* heading = new QLabel(QStringLiteral("Выберите тему:"), page);
  topicList_ = new QListWidget(page);
  topicList_->setAccessibleName(QStringLiteral("Темы"));
  heading->setBuddy(topicList_);
  scaleText(heading, 1.2, true);
  scaleText(topicList_, 1.15);
  topicList_->setSpacing(2);
  layout->addWidget(heading);
  layout->addWidget(topicList_);
  auto* open = new QPushButton(QStringLiteral("Начать"), page);
  open->setAccessibleName(QStringLiteral("Начать тему"));
  scaleText(open, 1.1);
  layout->addWidget(open, 0, Qt::AlignLeft);
  const auto start = [this] {
    const int row = topicList_->currentRow();
    if (row >= 0 && row < static_cast<int>(topicNames_.size()))
      startTopic(topicNames_[static_cast<size_t>(row)]);
  };
  connect(topicList_, &QListWidget::itemActivated, this, start);
  connect(open, &QPushButton::clicked, this, start);
  pages_->addWidget(page);
}

void TTicketsWindow::buildQuestionPage() {
  auto* page = new QWidget(pages_);
  auto* outer = new QVBoxLayout(page);
  // The caption again inside the window: a maximised child shows its
  // title only in the main window's title bar.
  heading_ = new QLabel(page);
  heading_->setTextFormat(Qt::PlainText);
  scaleText(heading_, 1.2, true);
  outer->addWidget(heading_);
  stripBox_ = new QWidget(page);
  auto* strip = new QHBoxLayout(stripBox_);
  strip->setContentsMargins(0, 0, 0, 0);
  strip->setSpacing(2);
  for (int i = 0; i < kWholeStrip; ++i) {
    auto* cell = new QLabel(stripBox_);
    cell->setAlignment(Qt::AlignCenter);
    scaleText(cell, 1.0);
    strip->addWidget(cell);
    cells_.push_back(cell);
  }
  strip->addStretch();
  outer->addWidget(stripBox_);

  scroll_ = new QScrollArea(page);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setFocusPolicy(Qt::NoFocus);
  auto* content = new QWidget(scroll_);
  auto* layout = new QVBoxLayout(content);
  picture_ = new QLabel(content);
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setAccessibleName(QStringLiteral("Рисунок к вопросу"));
  pictureNote_ = new QLabel(content);
  pictureNote_->setTextFormat(Qt::PlainText);
  questionText_ = new QLabel(content);
  questionText_->setWordWrap(true);
  questionText_->setTextFormat(Qt::PlainText);
  scaleText(questionText_, 1.4, true);
  layout->setSpacing(8);
  layout->addWidget(picture_);
  layout->addWidget(pictureNote_);
  layout->addWidget(questionText_);
  for (int i = 0; i < tickets::kMaxAnswers; ++i) {
    auto* button = new AnswerButton(content);
    // Named before any question fills it, and while a shorter one leaves it hidden.
    button->setAccessibleName(QStringLiteral("Ответ %1").arg(i + 1));
    connect(button, &QPushButton::clicked, this, [this, i] { answer(i + 1); });
    scaleText(button, 1.25);
    layout->addWidget(button);
    answers_.push_back(button);
  }
  feedback_ = new QLabel(content);
  feedback_->setTextFormat(Qt::PlainText);
  scaleText(feedback_, 1.35, true);
  explanation_ = new QLabel(content);
  explanation_->setWordWrap(true);
  explanation_->setTextFormat(Qt::PlainText);
  scaleText(explanation_, 1.2);
  layout->addWidget(feedback_);
  layout->addWidget(explanation_);
  layout->addStretch();
  scroll_->setWidget(content);
  outer->addWidget(scroll_, 1);

  auto* bottom = new QHBoxLayout();
  countdown_ = new QLabel(page);
  scaleText(countdown_, 1.5, true);
  countdown_->setAccessibleName(QStringLiteral("Оставшееся время"));
  skip_ = new QPushButton(QStringLiteral("Пропустить"), page);
  skip_->setAccessibleName(skip_->text());
  next_ = new QPushButton(QStringLiteral("Далее"), page);
  next_->setAccessibleName(next_->text());
  scaleText(skip_, 1.15);
  scaleText(next_, 1.15);
  addedNote_ = new QLabel(QStringLiteral("Дополнительные вопросы: в них нельзя ошибиться."), page);
  addedNote_->setAccessibleName(addedNote_->text());
  scaleText(addedNote_, 1.15, true);
  bottom->addWidget(countdown_);
  bottom->addSpacing(24);
  bottom->addWidget(addedNote_);
  bottom->addStretch();
  bottom->addWidget(skip_);
  bottom->addWidget(next_);
  outer->addLayout(bottom);
  connect(skip_, &QPushButton::clicked, this, &TTicketsWindow::skipQuestion);
  connect(next_, &QPushButton::clicked, this, &TTicketsWindow::goOn);
  pages_->addWidget(page);
}

void TTicketsWindow::buildResultsPage() {
  auto* page = new QWidget(pages_);
  auto* layout = new QVBoxLayout(page);
  summary_ = new QLabel(page);
  summary_->setTextFormat(Qt::PlainText);
  summary_->setWordWrap(true);
  scaleText(summary_, 1.5, true);
  mistakeHint_ = new QLabel(
      QStringLiteral("Выберите вопрос и нажмите Enter, чтобы посмотреть его с пояснением."), page);
  scaleText(mistakeHint_, 1.1);
  mistakeList_ = new QListWidget(page);
  mistakeList_->setAccessibleName(QStringLiteral("Ошибки"));
  mistakeList_->setWordWrap(true);
  mistakeList_->setSpacing(3);
  scaleText(mistakeList_, 1.15);
  mistakeHint_->setBuddy(mistakeList_);
  reviewButton_ = new QPushButton(QStringLiteral("Посмотреть вопрос"), page);
  reviewButton_->setAccessibleName(reviewButton_->text());
  scaleText(reviewButton_, 1.15);
  layout->addWidget(summary_);
  layout->addWidget(mistakeHint_);
  layout->addWidget(mistakeList_, 1);
  layout->addWidget(reviewButton_, 0, Qt::AlignLeft);
  connect(mistakeList_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { reviewMistake(mistakeList_->row(item)); });
  connect(reviewButton_, &QPushButton::clicked, this,
          [this] { reviewMistake(mistakeList_->currentRow()); });
  pages_->addWidget(page);
}

// Digits answer at once; Enter goes on (Space presses the button in focus,
// which after an answer is "Далее").
void TTicketsWindow::setupKeys() {
  for (int i = 1; i <= tickets::kMaxAnswers; ++i) {
    auto* key = new QShortcut(QKeySequence(Qt::Key_0 + i), widget());
    key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, this, [this, i] { answer(i); });
    questionKeys_.push_back(key);
  }
  for (const int enter : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* key = new QShortcut(QKeySequence(enter), widget());
    key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, this, [this] {
      if (next_->isVisible()) goOn();
    });
    questionKeys_.push_back(key);
  }
}

// ---- Bank and commands ---------------------------------------------------

bool TTicketsWindow::LoadBank() {
  try {
    setBank(tickets::LoadTicketBank(platform::current().programDir()));
    return true;
  } catch (const platform::ContentError& error) {
    platform::showMessage(
        kTicketsTitle,
        QStringLiteral("Билеты не загружены: %1.\nЗагрузите их из набора экзаменационных "
                       "вопросов командой «zorban-content import НАБОР ПАПКА» (файл %2).")
            .arg(error.message(), tickets::kTicketsFile));
    return false;
  }
}

void TTicketsWindow::setBank(tickets::TicketBank bank) {
  drill_.reset();
  exam_.reset();
  bank_ = std::move(bank);
  bank_.index();
  loaded_ = true;
  std::vector<int> present;
  for (int t = 1; t <= tickets::kTicketCount; ++t)
    if (!bank_.ticketQuestions(t).empty()) present.push_back(t);
  grid_->setAvailable(present);
  topicList_->clear();
  topicNames_.clear();
  for (const auto& [topic, count] : bank_.topics()) {
    topicList_->addItem(QStringLiteral("%1 (%2)").arg(topic).arg(count));
    topicNames_.push_back(topic);
  }
  if (topicList_->count() > 0) topicList_->setCurrentRow(0);
}

void TTicketsWindow::setTicketColorProvider(TicketColorProvider provider) {
  grid_->setColorProvider(std::move(provider));
}

void TTicketsWindow::setCaption(const QString& suffix) {
  setWindowTitle(suffix.isEmpty() ? kTicketsTitle : kTicketsTitle + QStringLiteral(" — ") + suffix);
  heading_->setText(windowTitle());
  heading_->setAccessibleName(windowTitle());
}

// ---- Text size -------------------------------------------------------------

void TTicketsWindow::scaleText(QWidget* widget, double factor, bool bold) {
  textScale_.add(widget, factor, bold);
}

void TTicketsWindow::applyTextScale() {
  if (!textScale_.apply(width())) return;
  const int cell = qRound(kCellSize * textScale_.scale());
  for (QLabel* c : cells_) c->setFixedSize(cell, cell);
}

void TTicketsWindow::showPage(Page page) {
  clock_->stop();
  pages_->setCurrentIndex(static_cast<int>(page));
  for (QShortcut* key : questionKeys_) key->setEnabled(page == Page::Question);
}

void TTicketsWindow::showTicketGrid() {
  grid_->refreshColors();
  setCaption(QString());
  showPage(Page::Grid);
  grid_->button(1)->setFocus();
}

void TTicketsWindow::showTopics() {
  setCaption(QString());
  showPage(Page::Topics);
  topicList_->setFocus();
}

void TTicketsWindow::startTicket(int ticket) {
  startDrill(bank_.ticketQuestions(ticket), QStringLiteral("Билет %1").arg(ticket),
             tickets::StudyMode::Ticket, ticket);
}

void TTicketsWindow::startTopic(const QString& topic) {
  startDrill(bank_.topicQuestions(topic), QStringLiteral("Тема: ") + topic,
             tickets::StudyMode::Topic, 0);
}

void TTicketsWindow::startMarathon() {
  std::vector<int> all(bank_.questions.size());
  std::iota(all.begin(), all.end(), 0);
  random_.seed(static_cast<std::mt19937::result_type>(now().toMSecsSinceEpoch()));
  std::shuffle(all.begin(), all.end(), random_);
  startDrill(std::move(all), QStringLiteral("Все вопросы"), tickets::StudyMode::Marathon, 0);
}

void TTicketsWindow::startQuestions(const QStringList& ids, const QString& captionSuffix,
                                    tickets::StudyMode mode) {
  std::vector<int> questions;
  for (const QString& id : ids)
    if (const int i = bank_.indexOf(id); i >= 0) questions.push_back(i);
  startDrill(std::move(questions), captionSuffix, mode, 0);
}

void TTicketsWindow::startExam() {
  random_.seed(static_cast<std::mt19937::result_type>(now().toMSecsSinceEpoch()));
  QString why;
  drill_.reset();
  exam_ = tickets::ExamSession::Start(
      bank_, [this](int n) { return randomBelow(n); }, now(), &why);
  if (!exam_) {
    platform::showMessage(kTicketsTitle, why);
    return;
  }
  mode_ = tickets::StudyMode::Exam;
  setTicket_ = 0;
  setStart_ = exam_->start();
  reviewing_ = false;
  setCaption(QStringLiteral("Экзамен"));
  showPage(Page::Question);
  showQuestion(exam_->items()[static_cast<size_t>(exam_->current())].question, 0, false);
  clock_->start();
}

void TTicketsWindow::startDrill(std::vector<int> questions, const QString& suffix,
                                tickets::StudyMode mode, int ticket) {
  exam_.reset();
  if (questions.empty()) {
    platform::showMessage(kTicketsTitle, QStringLiteral("Вопросов нет: %1").arg(suffix));
    return;
  }
  drill_.emplace(bank_, std::move(questions));
  mode_ = mode;
  setTicket_ = ticket;
  setStart_ = now();
  reviewing_ = false;
  setCaption(suffix);
  showPage(Page::Question);
  showQuestion(drill_->question(0), 0, false);
}

// ---- One question --------------------------------------------------------

void TTicketsWindow::showQuestion(int index, int chosen, bool reveal) {
  const tickets::TicketQuestion& question = bank_.questions[static_cast<size_t>(index)];
  showPicture(question);
  questionText_->setText(question.text);
  questionText_->setAccessibleName(question.text);
  for (int i = 0; i < tickets::kMaxAnswers; ++i) {
    AnswerButton* button = answers_[static_cast<size_t>(i)];
    const bool used = i < question.answers.size();
    button->setVisible(used);
    if (!used) continue;
    button->setAnswer(i + 1, question.answers[i]);
    // Marked, not disabled: greyed text would lose its contrast. The set
    // takes no second answer anyway.
    const bool right = reveal && i + 1 == question.right;
    const bool wrong = reveal && !right && i + 1 == chosen;
    button->setTint(right   ? kRightTint
                    : wrong ? kWrongTint
                            : QString(),
                    right ? kRightEdge : kWrongEdge);
    button->setAccessibleDescription(right ? QStringLiteral("правильный ответ")
                                     : wrong ? QStringLiteral("ваш ответ, неправильный")
                                             : QString());
  }
  if (reveal) {
    feedback_->setText(
        chosen == question.right ? QStringLiteral("Правильно!")
        : chosen == 0 ? QStringLiteral("Нет ответа. Правильный ответ: %1.").arg(question.right)
                      : QStringLiteral("Неправильно. Правильный ответ: %1.").arg(question.right));
    explanation_->setText(question.explanation);
    feedback_->setStyleSheet(
        QStringLiteral("color: %1;").arg(chosen == question.right ? kRightEdge : kWrongEdge));
  } else {
    feedback_->clear();
    explanation_->clear();
  }
  feedback_->setVisible(reveal);
  explanation_->setVisible(reveal && !question.explanation.isEmpty());
  feedback_->setAccessibleName(feedback_->text());
  explanation_->setAccessibleName(explanation_->text());
  const bool inExam = exam_.has_value() && !reviewing_;
  countdown_->setVisible(inExam);
  addedNote_->setVisible(inExam && exam_->items()[static_cast<size_t>(exam_->current())].added);
  skip_->setVisible(inExam);
  next_->setVisible(reveal);
  next_->setText(reviewing_ ? QStringLiteral("К списку ошибок") : QStringLiteral("Далее"));
  next_->setAccessibleName(next_->text());
  updateStrip();
  scroll_->ensureVisible(0, 0);
  if (reveal)
    next_->setFocus();
  else
    answers_.front()->setFocus();
  if (inExam) tick();
}

void TTicketsWindow::showPicture(const tickets::TicketQuestion& question) {
  image_ = QImage();
  pictureNote_->clear();
  if (!question.picture.isEmpty()) {
    QString path;
    try {
      path = platform::ResolveContentPath(platform::current().programDir(), question.picture);
    } catch (const platform::ContentError&) {
    }
    // A FIFO or a device would block the read.
    if (QFileInfo(path).isFile()) {
      QImageReader reader(path);
      reader.setAutoTransform(true);
      image_ = reader.read();
    }
    if (image_.isNull())
      pictureNote_->setText(QStringLiteral("Рисунок не прочитан: %1").arg(question.picture));
  }
  pictureNote_->setVisible(!pictureNote_->text().isEmpty());
  pictureNote_->setAccessibleName(pictureNote_->text());
  scalePicture();
}

void TTicketsWindow::scalePicture() {
  picture_->setVisible(!image_.isNull());
  if (image_.isNull()) {
    picture_->clear();
    return;
  }
  const int width = std::max(100, scroll_->viewport()->width() - 24);
  const int height = std::max(100, static_cast<int>(this->height() * kMaxPictureHeight));
  const double scale = std::min({kMaxEnlarge, static_cast<double>(width) / image_.width(),
                                 static_cast<double>(height) / image_.height()});
  const QSize size(std::max(1, static_cast<int>(image_.width() * scale)),
                   std::max(1, static_cast<int>(image_.height() * scale)));
  picture_->setPixmap(
      QPixmap::fromImage(image_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void TTicketsWindow::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  applyTextScale();
  if (pages_ && pages_->currentIndex() == static_cast<int>(Page::Question)) scalePicture();
}

// One cell per question of the set; green and red in the drills, only
// answered or not in the exam.
void TTicketsWindow::updateStrip() {
  const int total = drill_ ? drill_->size() : exam_ ? static_cast<int>(exam_->items().size()) : 0;
  int current = drill_ ? drill_->current() : exam_ ? exam_->current() : -1;
  if (reviewing_) current = -1;
  const int first = total <= kWholeStrip ? 0 : std::max(0, current) / kStripPage * kStripPage;
  const int shown = total <= kWholeStrip ? total : std::min(kStripPage, total - first);
  for (int c = 0; c < kWholeStrip; ++c) {
    QLabel* cell = cells_[static_cast<size_t>(c)];
    cell->setVisible(c < shown);
    if (c >= shown) continue;
    const int position = first + c;
    QString state;
    QString tint;
    if (drill_ && drill_->answered(position)) {
      const bool right = drill_->rightAt(position);
      tint = right ? kRightTint : kWrongTint;
      state = right ? QStringLiteral("правильно") : QStringLiteral("ошибка");
    } else if (exam_ && exam_->items()[static_cast<size_t>(position)].answer != 0) {
      tint = kAnsweredTint;
      state = QStringLiteral("отвечен");
    } else {
      state = QStringLiteral("без ответа");
    }
    const bool here = position == current;
    cell->setText(QString::number(position + 1));
    cell->setAccessibleName(QStringLiteral("Вопрос %1: %2").arg(position + 1).arg(state));
    cell->setStyleSheet(QStringLiteral("QLabel { %1 border: %2px solid #000000; }")
                            .arg(tint.isEmpty() ? QStringLiteral("color: #000000;") : tinted(tint))
                            .arg(here ? 3 : 1));
  }
}

// ---- Answering -----------------------------------------------------------

void TTicketsWindow::answer(int choice) {
  if (pages_->currentIndex() != static_cast<int>(Page::Question) || reviewing_) return;
  if (drill_) {
    if (!drill_->answer(choice)) return;
    const int question = drill_->question(drill_->current());
    reportAnswer(question, choice);
    showQuestion(question, choice, true);
    return;
  }
  if (!exam_ || exam_->finished()) return;
  const int item = exam_->current();
  const int question = exam_->items()[static_cast<size_t>(item)].question;
  if (choice < 1 || choice > bank_.questions[static_cast<size_t>(question)].answers.size()) return;
  exam_->answer(choice, now());
  if (exam_->items()[static_cast<size_t>(item)].answer == choice) reportAnswer(question, choice);
  if (exam_->finished())
    showExamResults();
  else
    showQuestion(exam_->items()[static_cast<size_t>(exam_->current())].question, 0, false);
}

void TTicketsWindow::skipQuestion() {
  if (!exam_ || exam_->finished() || reviewing_) return;
  exam_->skip();
  showQuestion(exam_->items()[static_cast<size_t>(exam_->current())].question, 0, false);
}

void TTicketsWindow::goOn() {
  if (reviewing_) {
    reviewing_ = false;
    showPage(Page::Results);
    mistakeList_->setFocus();
    return;
  }
  if (!drill_ || !drill_->answered(drill_->current())) return;
  drill_->next();
  if (drill_->finished())
    showDrillResults();
  else
    showQuestion(drill_->question(drill_->current()), 0, false);
}

void TTicketsWindow::tick() {
  if (!exam_ || exam_->finished()) return;
  const QDateTime time = now();
  const int shown = exam_->current();
  exam_->tick(time);
  if (exam_->finished()) {
    showExamResults();
    return;
  }
  // The main part's time ran out into an added block.
  if (exam_->current() != shown)
    return showQuestion(exam_->items()[static_cast<size_t>(exam_->current())].question, 0, false);
  countdown_->setText(clockText(exam_->secondsLeft(time)));
  countdown_->setAccessibleDescription(countdown_->text());
}

void TTicketsWindow::abandonRunningExam() {
  if (!hasRunningExam()) return;
  // Judged as it stands: interrupted, or the verdict the clock has reached.
  exam_->interrupt(now());
  finishSet(false, exam_->judgement().reason, static_cast<int>(exam_->mistakes().size()),
            exam_->addedBlocks() * tickets::kBlockSize);
  exam_.reset();
}

void TTicketsWindow::reportAnswer(int question, int choice) {
  if (!sink_) return;
  const tickets::TicketQuestion& q = bank_.questions[static_cast<size_t>(question)];
  sink_->answerGiven({q.id, choice, choice == q.right, mode_, now()});
}

// ---- Results -------------------------------------------------------------

void TTicketsWindow::showDrillResults() {
  const std::vector<int> wrong = drill_->mistakes();
  summary_->setText(QStringLiteral("Ошибок: %1 из %2").arg(wrong.size()).arg(drill_->size()));
  mistakeList_->clear();
  mistakeRows_.clear();
  mistakeAnswers_.clear();
  for (int position : wrong) {
    const int question = drill_->question(position);
    const tickets::TicketQuestion& q = bank_.questions[static_cast<size_t>(question)];
    mistakeList_->addItem(QStringLiteral("%1. Билет %2, вопрос %3: %4")
                              .arg(position + 1)
                              .arg(q.ticket)
                              .arg(q.number)
                              .arg(q.text));
    mistakeRows_.push_back(question);
    mistakeAnswers_.push_back(drill_->answerAt(position));
  }
  summary_->setAccessibleName(summary_->text());
  showResultsPage();
  finishSet(false, tickets::ExamReason::None, static_cast<int>(wrong.size()), 0);
}

void TTicketsWindow::showExamResults() {
  const tickets::ExamJudgement& judgement = exam_->judgement();
  const bool passed = judgement.verdict == tickets::ExamVerdict::Passed;
  const QString verdict =
      passed ? QStringLiteral("Экзамен сдан.") : QStringLiteral("Экзамен не сдан.");
  const std::vector<int> wrong = exam_->mistakes();
  QString text = verdict;
  if (!passed)
    text += QStringLiteral(" Причина: %1.").arg(tickets::ExamReasonText(judgement.reason));
  // Out of the questions the verdict rests on: an exam decided early never
  // asked the rest.
  const int counted = exam_->counted();
  const int total = static_cast<int>(exam_->items().size());
  text += QStringLiteral("\nОшибок: %1 из %2").arg(wrong.size()).arg(counted);
  if (counted < total)
    text += QStringLiteral("\nЭкзамен закончен досрочно, вопросов без ответа: %1 из %2.")
                .arg(total - counted)
                .arg(total);
  summary_->setText(text);
  summary_->setAccessibleName(text);
  mistakeList_->clear();
  mistakeRows_.clear();
  mistakeAnswers_.clear();
  for (int item : wrong) {
    const tickets::ExamItem& e = exam_->items()[static_cast<size_t>(item)];
    const tickets::TicketQuestion& q = bank_.questions[static_cast<size_t>(e.question)];
    const QString given = e.answer == 0
                              ? QStringLiteral("нет ответа")
                              : QStringLiteral("%1. %2").arg(e.answer).arg(q.answers[e.answer - 1]);
    mistakeList_->addItem(QStringLiteral("%1. %2\nВаш ответ: %3\nПравильный ответ: %4. %5\n%6")
                              .arg(item + 1)
                              .arg(q.text, given)
                              .arg(q.right)
                              .arg(q.answers[q.right - 1], q.explanation));
    mistakeRows_.push_back(e.question);
    mistakeAnswers_.push_back(e.answer);
  }
  showResultsPage();
  finishSet(passed, judgement.reason, static_cast<int>(wrong.size()),
            exam_->addedBlocks() * tickets::kBlockSize);
}

void TTicketsWindow::showResultsPage() {
  const bool any = mistakeList_->count() > 0;
  mistakeHint_->setVisible(any);
  mistakeList_->setVisible(any);
  reviewButton_->setVisible(any);
  showPage(Page::Results);
  if (any) {
    mistakeList_->setCurrentRow(0);
    mistakeList_->setFocus();
  }
}

void TTicketsWindow::reviewMistake(int row) {
  if (row < 0 || row >= static_cast<int>(mistakeRows_.size())) return;
  reviewing_ = true;
  showPage(Page::Question);
  showQuestion(mistakeRows_[static_cast<size_t>(row)], mistakeAnswers_[static_cast<size_t>(row)],
               true);
}

void TTicketsWindow::finishSet(bool passed, tickets::ExamReason reason, int mistakes, int added) {
  if (!sink_) return;
  sink_->setFinished({mode_, setTicket_, setStart_, now(), passed, reason, mistakes, added});
}

std::vector<QPushButton*> TTicketsWindow::answerButtons() const {
  return {answers_.begin(), answers_.end()};
}

int TTicketsWindow::randomBelow(int n) {
  if (n <= 0) return 0;
  return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(random_));
}

QDateTime TTicketsWindow::now() const { return platform::current().localTime(); }
