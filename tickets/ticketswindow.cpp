#include "tickets/ticketswindow.h"

#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "platform/platform.h"
#include "tickets/questionstrip.h"
#include "tickets/sharedbank.h"
#include "widgets/glyphs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// The strip shows every cell of a set this small, else the twenty around
// the current question.
constexpr int kWholeStrip = 30;
constexpr int kStripPage = 20;

// A drill's cell: without an answer, right or wrong, each with a thick edge
// while its question is shown; [answer][here].
const QString kNoTint = QStringLiteral("color: #000000;");
const StripLook kDrillLooks[3][2] = {
    {{"none", QStringLiteral("без ответа"), kNoTint, 1, "solid"},
     {"noneHere", QStringLiteral("без ответа"), kNoTint, 3, "solid"}},
    {{"right", QStringLiteral("правильно"), tickets_view::Tinted(tickets_view::kRightTint), 1,
      "solid"},
     {"rightHere", QStringLiteral("правильно"), tickets_view::Tinted(tickets_view::kRightTint), 3,
      "solid"}},
    {{"wrong", QStringLiteral("ошибка"), tickets_view::Tinted(tickets_view::kWrongTint), 1,
      "solid"},
     {"wrongHere", QStringLiteral("ошибка"), tickets_view::Tinted(tickets_view::kWrongTint), 3,
      "solid"}},
};

std::vector<const StripLook*> DrillLooks() {
  std::vector<const StripLook*> looks;
  for (const auto& answer : kDrillLooks)
    for (const StripLook& look : answer) looks.push_back(&look);
  return looks;
}

}  // namespace

tickets::TicketsWindow::TicketsWindow(QWidget* parent) : QMdiSubWindow(parent) {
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
  buildExamPage();
  buildResultsPage();
  setupKeys();
  // Where the program ends without a chance to ask, a running exam is
  // still recorded.
  connect(qApp, &QCoreApplication::aboutToQuit, this, &tickets::TicketsWindow::abandonRunningExam);
  setCaption(QString());
  showPage(Page::Grid);
  resize(1000, 760);
  applyTextScale();
}

tickets::TicketsWindow::~TicketsWindow() = default;

// ---- Building ------------------------------------------------------------

void tickets::TicketsWindow::buildGridPage() {
  auto* page = new QWidget(pages_);
  auto* layout = new QVBoxLayout(page);
  auto* heading = new QLabel(QStringLiteral("Выберите билет:"), page);
  layout->addWidget(heading);
  grid_ = new TicketGrid(page);
  scaleText(heading, 1.2, true);
  scaleText(grid_, 1.15);
  grid_->setAccessibleName(QStringLiteral("Билеты"));
  layout->addWidget(grid_);
  taskHeading_ = new QLabel(QStringLiteral("Задания преподавателя:"), page);
  taskList_ = new QListWidget(page);
  taskList_->setAccessibleName(QStringLiteral("Задания преподавателя"));
  taskHeading_->setBuddy(taskList_);
  scaleText(taskHeading_, 1.1, true);
  scaleText(taskList_, 1.05);
  layout->addWidget(taskHeading_);
  layout->addWidget(taskList_);
  taskHeading_->hide();
  taskList_->hide();
  layout->addStretch();
  connect(grid_, &TicketGrid::ticketChosen, this, &tickets::TicketsWindow::startTicket);
  pages_->addWidget(page);
}

void tickets::TicketsWindow::buildTopicsPage() {
  auto* page = new QWidget(pages_);
  auto* layout = new QVBoxLayout(page);
  auto* heading = new QLabel(QStringLiteral("Выберите тему:"), page);
  topicList_ = new QListWidget(page);
  topicList_->setAccessibleName(QStringLiteral("Темы"));
  heading->setBuddy(topicList_);
  scaleText(heading, 1.2, true);
  scaleText(topicList_, 1.15);
  topicList_->setSpacing(2);
  // A long topic wraps at the list's width, whatever the text size.
  topicList_->setWordWrap(true);
  topicList_->setTextElideMode(Qt::ElideNone);
  topicList_->setResizeMode(QListView::Adjust);
  topicList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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

void tickets::TicketsWindow::buildQuestionPage() {
  auto* page = new QWidget(pages_);
  auto* outer = new QVBoxLayout(page);
  // The caption again inside the window: a maximised child shows its
  // title only in the main window's title bar.
  heading_ = new QLabel(page);
  heading_->setTextFormat(Qt::PlainText);
  heading_->setWordWrap(true);
  scaleText(heading_, 1.2, true);
  outer->addWidget(heading_);
  addStudyNote(outer);
  strip_ =
      new QuestionStrip(QuestionStrip::Cells::Labels, kWholeStrip, DrillLooks(), textScale_, page);
  outer->addWidget(strip_);
  question_ = new QuestionView(textScale_, page);
  connect(question_, &QuestionView::answerChosen, this, &tickets::TicketsWindow::answer);
  outer->addWidget(question_, 1);
  auto* bottom = new QHBoxLayout();
  next_ = new QPushButton(QStringLiteral("Далее"), page);
  next_->setAccessibleName(next_->text());
  scaleText(next_, 1.15);
  bottom->addStretch();
  addStudyButtons(bottom);
  bottom->addWidget(next_);
  outer->addLayout(bottom);
  connect(next_, &QPushButton::clicked, this, &tickets::TicketsWindow::goOn);
  pages_->addWidget(page);
}

void tickets::TicketsWindow::buildExamPage() {
  examView_ = new ExamView(bank_, textScale_, pages_);
  connect(examView_, &ExamView::answered, this, &tickets::TicketsWindow::reportAnswer);
  connect(examView_, &ExamView::finished, this, &tickets::TicketsWindow::showExamResults);
  pages_->addWidget(examView_);
}

void tickets::TicketsWindow::buildResultsPage() {
  auto* page = new QWidget(pages_);
  auto* layout = new QVBoxLayout(page);
  summary_ = new QLabel(page);
  summary_->setTextFormat(Qt::PlainText);
  summary_->setWordWrap(true);
  scaleText(summary_, 1.5, true);
  mistakeHint_ = new QLabel(
      QStringLiteral("Выберите вопрос и нажмите Enter, чтобы посмотреть его с пояснением."), page);
  scaleText(mistakeHint_, 1.1);
  mistakeHint_->setWordWrap(true);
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
// which after an answer is "Далее"; on an answer Tab reached, Space or Enter
// chooses it).
void tickets::TicketsWindow::setupKeys() {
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
  setupStudyKeys();
}

// ---- Bank and commands ---------------------------------------------------

bool tickets::TicketsWindow::LoadBank() {
  try {
    // The progress windows read the same copy.
    setBank(*tickets::SharedTicketBank(ProgramDir()));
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

void tickets::TicketsWindow::setBank(tickets::TicketBank bank) {
  drill_.reset();
  examView_->forget();
  bank_ = std::move(bank);
  bank_.index();
  loaded_ = true;
  std::vector<int> present;
  for (int t = 1; t <= tickets::kTicketCount; ++t)
    if (!bank_.ticketQuestions(t).empty()) present.push_back(t);
  grid_->setAvailable(present);
  fillTopics();
}

void tickets::TicketsWindow::setTicketColorProvider(TicketColorProvider provider) {
  grid_->setColorProvider(std::move(provider));
}

void tickets::TicketsWindow::setCaption(const QString& suffix) {
  setWindowTitle(suffix.isEmpty() ? kTicketsTitle : kTicketsTitle + QStringLiteral(" — ") + suffix);
  heading_->setText(windowTitle());
  heading_->setAccessibleName(windowTitle());
  examView_->setHeading(windowTitle());
}

// ---- Text size -------------------------------------------------------------

void tickets::TicketsWindow::scaleText(QWidget* widget, double factor, bool bold) {
  textScale_.add(widget, factor, bold);
}

void tickets::TicketsWindow::applyTextScale() {
  if (!textScale_.apply(width())) return;
  strip_->rescale(textScale_.scale());
  examView_->rescale(textScale_.scale(), height());
}

void tickets::TicketsWindow::showPage(Page page) {
  // Only the page shown asks for room: a wide hidden one (the ticket grid,
  // the exam's strip) never makes the window wider than the page in view.
  for (int i = 0; i < pages_->count(); ++i)
    pages_->widget(i)->setSizePolicy(
        i == static_cast<int>(page) ? QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred)
                                    : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
  pages_->setCurrentIndex(static_cast<int>(page));
  // The hidden pages told no one of their new policy.
  pages_->updateGeometry();
  for (QShortcut* key : questionKeys_) key->setEnabled(page == Page::Question);
  examView_->setKeysEnabled(page == Page::Exam);
}

QuestionView* tickets::TicketsWindow::questionView() const {
  return pages_->currentWidget() == examView_ ? examView_->questionView() : question_;
}

void tickets::TicketsWindow::setTaskProvider(std::function<QStringList()> provider) {
  taskProvider_ = std::move(provider);
  refreshTasks();
}

void tickets::TicketsWindow::refreshTasks() {
  const QStringList lines = taskProvider_ ? taskProvider_() : QStringList();
  taskList_->clear();
  taskList_->addItems(lines);
  taskHeading_->setVisible(!lines.isEmpty());
  taskList_->setVisible(!lines.isEmpty());
}

void tickets::TicketsWindow::showTicketGrid() {
  if (!askToLeaveExam()) return;
  grid_->refreshColors();
  refreshTasks();
  setCaption(QString());
  showPage(Page::Grid);
  grid_->button(1)->setFocus();
}

void tickets::TicketsWindow::showTopics() {
  if (!askToLeaveExam()) return;
  fillTopics();
  setCaption(QString());
  showPage(Page::Topics);
  topicList_->setFocus();
}

void tickets::TicketsWindow::startTicket(int ticket) {
  startDrill(bank_.ticketQuestions(ticket), QStringLiteral("Билет %1").arg(ticket),
             tickets::StudyMode::Ticket, ticket);
}

void tickets::TicketsWindow::startTopic(const QString& topic) {
  startDrill(bank_.topicQuestions(topic), QStringLiteral("Тема: ") + topic,
             tickets::StudyMode::Topic, 0);
}

void tickets::TicketsWindow::startMarathon() {
  if (hooks_) return startKeptMarathon(hooks_->resumeMarathon(bank_));
  std::vector<int> all(bank_.questions.size());
  std::iota(all.begin(), all.end(), 0);
  random_.seed(static_cast<std::mt19937::result_type>(now().toMSecsSinceEpoch()));
  std::shuffle(all.begin(), all.end(), random_);
  startDrill(std::move(all), QStringLiteral("Все вопросы"), tickets::StudyMode::Marathon, 0);
}

void tickets::TicketsWindow::startQuestions(const QStringList& ids, const QString& captionSuffix,
                                            tickets::StudyMode mode) {
  std::vector<int> questions;
  for (const QString& id : ids)
    if (const int i = bank_.indexOf(id); i >= 0) questions.push_back(i);
  startDrill(std::move(questions), captionSuffix, mode, 0);
}

void tickets::TicketsWindow::startExam() {
  if (!askToLeaveExam()) return;
  random_.seed(static_cast<std::mt19937::result_type>(now().toMSecsSinceEpoch()));
  drill_.reset();
  mode_ = tickets::StudyMode::Exam;
  setTicket_ = 0;
  reviewing_ = false;
  setCaption(QStringLiteral("Экзамен"));
  showPage(Page::Exam);
  if (const auto why = examView_->start([this](int n) { return randomBelow(n); })) {
    showPage(Page::Grid);
    setCaption(QString());
    platform::showMessage(kTicketsTitle, *why);
    return;
  }
  setStart_ = examView_->exam()->start();
}

void tickets::TicketsWindow::startDrill(std::vector<int> questions, const QString& suffix,
                                        tickets::StudyMode mode, int ticket) {
  if (!askToLeaveExam()) return;
  examView_->forget();
  if (questions.empty()) {
    platform::showMessage(kTicketsTitle, QStringLiteral("Вопросов нет: %1").arg(suffix));
    return;
  }
  drill_.emplace(bank_, std::move(questions));
  marathonKept_ = false;
  mode_ = mode;
  setTicket_ = ticket;
  setStart_ = now();
  reviewing_ = false;
  setCaption(suffix);
  showPage(Page::Question);
  showQuestion(drill_->question(0), 0, false);
}

// ---- Leaving the exam ----------------------------------------------------

bool tickets::TicketsWindow::askToLeaveExam() {
  if (!hasRunningExam()) return true;
  // "Нет" by default: a stray Enter never fails the exam.
  if (platform::current().messageBox(this, kTicketsTitle, kLeaveExamQuestion,
                                     platform::Buttons::YesNo,
                                     platform::Answer::No) != platform::Answer::Yes) {
    examView_->questionView()->focusQuestion();
    return false;
  }
  examView_->interrupt();
  return true;
}

void tickets::TicketsWindow::abandonRunningExam() { examView_->interrupt(); }

void tickets::TicketsWindow::closeEvent(QCloseEvent* event) {
  if (!askToLeaveExam()) return event->ignore();
  QMdiSubWindow::closeEvent(event);
}

// ---- One question --------------------------------------------------------

void tickets::TicketsWindow::showQuestion(int index, int chosen, bool reveal) {
  question_->showQuestion(bank_.questions[static_cast<size_t>(index)], chosen, reveal);
  next_->setVisible(reveal);
  next_->setText(reviewing_ ? QStringLiteral("К списку ошибок") : QStringLiteral("Далее"));
  next_->setAccessibleName(next_->text());
  updateStrip();
  showStudyState(index, reveal);
  if (reveal)
    next_->setFocus();
  else
    question_->focusQuestion();
}

void tickets::TicketsWindow::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  applyTextScale();
  if (!pages_) return;
  if (pages_->currentIndex() == static_cast<int>(Page::Question)) question_->scalePicture(height());
  if (pages_->currentIndex() == static_cast<int>(Page::Exam))
    examView_->questionView()->scalePicture(height());
}

// One cell per question of the drill, green or red once answered.
std::vector<QLabel*> tickets::TicketsWindow::stripCells() const {
  std::vector<QLabel*> cells;
  for (QWidget* cell : strip_->cells()) cells.push_back(qobject_cast<QLabel*>(cell));
  return cells;
}

void tickets::TicketsWindow::updateStrip() {
  const int total = drill_ ? drill_->size() : 0;
  int current = drill_ ? drill_->current() : -1;
  if (reviewing_) current = -1;
  const int first = total <= kWholeStrip ? 0 : std::max(0, current) / kStripPage * kStripPage;
  const int shown = total <= kWholeStrip ? total : std::min(kStripPage, total - first);
  std::vector<QuestionStrip::Cell> cells;
  for (int position = first; position < first + shown; ++position) {
    const bool answered = drill_ && drill_->answered(position);
    const int answer = !answered ? 0 : drill_->rightAt(position) ? 1 : 2;
    cells.push_back({position + 1, &kDrillLooks[answer][position == current ? 1 : 0]});
  }
  strip_->showCells(cells);
}

// ---- Answering -----------------------------------------------------------

void tickets::TicketsWindow::answer(int choice) {
  if (pages_->currentIndex() == static_cast<int>(Page::Exam)) return examView_->answer(choice);
  if (pages_->currentIndex() != static_cast<int>(Page::Question) || reviewing_ || !drill_) return;
  if (!drill_->answer(choice)) return;
  const int question = drill_->question(drill_->current());
  reportAnswer(question, choice);
  if (marathonKept_) marathonAnswered();
  // A mistake in the day's review is relearnt within it.
  if (mode_ == tickets::StudyMode::Review && !drill_->rightAt(drill_->current()))
    drill_->askAgain(drill_->current());
  showQuestion(question, choice, true);
}

void tickets::TicketsWindow::skipQuestion() { examView_->skipQuestion(); }

void tickets::TicketsWindow::goOn() {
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

void tickets::TicketsWindow::tick() { examView_->tick(); }

void tickets::TicketsWindow::reportAnswer(int question, int choice) {
  if (!sink_) return;
  const tickets::TicketQuestion& q = bank_.questions[static_cast<size_t>(question)];
  sink_->answerGiven({q.id, choice, choice == q.right, mode_, now()});
}

// ---- Results -------------------------------------------------------------

void tickets::TicketsWindow::showDrillResults() {
  const std::vector<int> wrong = drill_->mistakes();
  summary_->setText(QStringLiteral("Ошибок: %1 из %2").arg(wrong.size()).arg(drill_->size()));
  std::vector<ResultRow> rows;
  for (int position : wrong) {
    const int question = drill_->question(position);
    const tickets::TicketQuestion& q = bank_.questions[static_cast<size_t>(question)];
    rows.push_back({QStringLiteral("%1. Билет %2, вопрос %3: %4")
                        .arg(position + 1)
                        .arg(q.ticket)
                        .arg(q.number)
                        .arg(q.text),
                    question, drill_->answerAt(position)});
  }
  showMistakes(rows);
  summary_->setAccessibleName(summary_->text());
  showResultsPage();
  finishSet(false, tickets::ExamReason::None, static_cast<int>(wrong.size()), 0);
}

void tickets::TicketsWindow::showExamResults() {
  const tickets::ExamSession& exam = *examView_->exam();
  const ExamResult result = ExamResultOf(exam, bank_);
  summary_->setText(result.summary);
  summary_->setAccessibleName(result.summary);
  showMistakes(result.mistakes);
  showResultsPage();
  finishSet(result.passed, exam.judgement().reason, static_cast<int>(exam.mistakes().size()),
            exam.addedBlocks() * tickets::kBlockSize);
}

void tickets::TicketsWindow::showMistakes(const std::vector<ResultRow>& rows) {
  mistakeList_->clear();
  mistakeRows_.clear();
  mistakeAnswers_.clear();
  for (const ResultRow& row : rows) {
    mistakeList_->addItem(row.text);
    mistakeRows_.push_back(row.question);
    mistakeAnswers_.push_back(row.answer);
  }
}

void tickets::TicketsWindow::showResultsPage() {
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

void tickets::TicketsWindow::reviewMistake(int row) {
  if (row < 0 || row >= static_cast<int>(mistakeRows_.size())) return;
  reviewing_ = true;
  showPage(Page::Question);
  showQuestion(mistakeRows_[static_cast<size_t>(row)], mistakeAnswers_[static_cast<size_t>(row)],
               true);
}

void tickets::TicketsWindow::finishSet(bool passed, tickets::ExamReason reason, int mistakes,
                                       int added) {
  if (!sink_) return;
  sink_->setFinished({mode_, setTicket_, setStart_, now(), passed, reason, mistakes, added});
}

int tickets::TicketsWindow::randomBelow(int n) {
  if (n <= 0) return 0;
  return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(random_));
}

QDateTime tickets::TicketsWindow::now() const { return platform::current().localTime(); }
