// The learner's study aids in the "Билеты ПДД" window: the star of a
// question (key B), the marathon that resumes ("Вопрос 137 из 800, ошибок
// 12", "Начать заново"), the topics with their coverage, the search key and
// the text size of "Вид". What they keep lives behind StudyHooks.

#include "tickets/ticketswindow.h"

#include "platform/platform.h"

#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>

namespace {

// The explanation appears below the answers: bring it into view once the
// page has laid it out.
void BringExplanationIntoView(QuestionView* view) {
  const auto bring = [view] {
    QScrollArea* scroll = view->scrollArea();
    QLabel* explanation = view->explanationLabel();
    QWidget* target = explanation->isVisible() ? explanation : view->feedbackLabel();
    if (!target->isVisible()) return;
    if (QLayout* layout = scroll->widget()->layout()) layout->activate();
    scroll->ensureWidgetVisible(target, 0, 8);
  };
  bring();
  QTimer::singleShot(0, view, bring);
}

const QString kStarredText = QStringLiteral("★ В избранном");
const QString kNotStarredText = QStringLiteral("☆ В избранное");
// The size of "Вид" that leaves the desktop's font as it is.
constexpr int kDefaultFontSize = 8;

}  // namespace

void tickets::TicketsWindow::setStudyHooks(StudyHooks* hooks) {
  hooks_ = hooks;
  fillTopics();
}

void tickets::TicketsWindow::SetFontSize(int points) {
  textScale_.setPointOffset(points - kDefaultFontSize);
}

void tickets::TicketsWindow::addStudyNote(QBoxLayout* column) {
  marathonNote_ = new QLabel(column->parentWidget());
  marathonNote_->setTextFormat(Qt::PlainText);
  scaleText(marathonNote_, 1.1, true);
  marathonNote_->hide();
  column->addWidget(marathonNote_);
}

void tickets::TicketsWindow::addStudyButtons(QBoxLayout* row) {
  QWidget* page = row->parentWidget() ? row->parentWidget() : widget();
  star_ = new QPushButton(kNotStarredText, page);
  star_->setCheckable(true);
  star_->setAccessibleName(QStringLiteral("Избранное"));
  star_->setToolTip(QStringLiteral("Отметить вопрос звездой (B)"));
  restart_ = new QPushButton(QStringLiteral("Начать заново"), page);
  restart_->setAccessibleName(restart_->text());
  scaleText(star_, 1.15);
  scaleText(restart_, 1.15);
  star_->hide();
  restart_->hide();
  row->addWidget(star_);
  row->addWidget(restart_);
  // The click has flipped the check already; toggleStar decides from the store.
  connect(star_, &QPushButton::clicked, this, [this] { toggleStar(); });
  connect(restart_, &QPushButton::clicked, this, &tickets::TicketsWindow::restartMarathon);
}

void tickets::TicketsWindow::setupStudyKeys() {
  auto* star = new QShortcut(QKeySequence(Qt::Key_B), widget());
  star->setContext(Qt::WidgetWithChildrenShortcut);
  connect(star, &QShortcut::activated, this, &tickets::TicketsWindow::toggleStar);
  questionKeys_.push_back(star);
  auto* search = new QShortcut(QKeySequence::Find, widget());
  search->setContext(Qt::WidgetWithChildrenShortcut);
  connect(search, &QShortcut::activated, this, [this] {
    if (hooks_) hooks_->searchRequested();
  });
}

void tickets::TicketsWindow::fillTopics() {
  const QString current =
      topicList_->currentRow() >= 0 && topicList_->currentRow() < int(topicNames_.size())
          ? topicNames_[static_cast<size_t>(topicList_->currentRow())]
          : QString();
  std::vector<TopicRow> rows;
  if (hooks_) {
    rows = hooks_->topicRows(bank_);
  } else {
    for (const auto& [topic, count] : bank_.topics())
      rows.push_back({topic, QStringLiteral("%1 (%2)").arg(topic).arg(count)});
  }
  topicList_->clear();
  topicNames_.clear();
  int keep = 0;
  for (const TopicRow& row : rows) {
    if (row.topic == current) keep = static_cast<int>(topicNames_.size());
    topicList_->addItem(row.text);
    topicNames_.push_back(row.topic);
  }
  if (topicList_->count() > 0) topicList_->setCurrentRow(keep);
}

// ---- Stars -----------------------------------------------------------------

void tickets::TicketsWindow::toggleStar() {
  if (!hooks_ || !star_->isVisible() || shownQuestion_ < 0) {
    star_->setChecked(false);
    return;
  }
  const QString& id = bank_.questions[static_cast<size_t>(shownQuestion_)].id;
  const bool starred = !hooks_->isStarred(id);
  hooks_->setStarred(id, starred);
  showStudyState(shownQuestion_, next_->isVisible());
}

// ---- The marathon that resumes -------------------------------------------

void tickets::TicketsWindow::startKeptMarathon(const MarathonRun& run) {
  if (!askToLeaveExam()) return;
  if (run.order.empty()) {
    startDrill({}, QStringLiteral("Все вопросы"), tickets::StudyMode::Marathon, 0);
    return;
  }
  startDrill(run.order, QStringLiteral("Все вопросы"), tickets::StudyMode::Marathon, 0);
  if (!drill_) return;
  marathonKept_ = true;
  marathonMistakesBefore_ = run.mistakes;
  drill_->startAt(std::clamp(run.position, 0, drill_->size() - 1));
  showQuestion(drill_->question(drill_->current()), 0, false);
}

void tickets::TicketsWindow::restartMarathon() {
  if (!hooks_) return;
  // The place and the mistakes are lost for good: the learner says so first.
  if (marathonKept_ && drill_) {
    const int mistakes = marathonMistakesBefore_ + static_cast<int>(drill_->mistakes().size());
    const QString question =
        QStringLiteral("Начать все вопросы заново, в новом порядке? Место «%1» будет забыто.")
            .arg(MarathonProgressText(drill_->current(), drill_->size(), mistakes));
    if (platform::current().messageBox(this, kTicketsTitle, question, platform::Buttons::YesNo) !=
        platform::Answer::Yes) {
      restart_->setFocus();
      return;
    }
  }
  startKeptMarathon(hooks_->restartMarathon(bank_));
}

void tickets::TicketsWindow::marathonAnswered() {
  const int mistakes = marathonMistakesBefore_ + static_cast<int>(drill_->mistakes().size());
  hooks_->marathonProgressed(drill_->current() + 1, mistakes);
}

// ---- What the question page shows of them ---------------------------------

void tickets::TicketsWindow::showStudyState(int question, bool reveal) {
  shownQuestion_ = question;
  // The drill's page only: the exam has a page of its own, without a star.
  const bool starrable = hooks_ != nullptr;
  star_->setVisible(starrable);
  if (starrable) {
    const bool starred = hooks_->isStarred(bank_.questions[static_cast<size_t>(question)].id);
    star_->setChecked(starred);
    star_->setText(starred ? kStarredText : kNotStarredText);
    star_->setAccessibleDescription(starred ? QStringLiteral("вопрос в избранном")
                                            : QStringLiteral("вопрос не в избранном"));
  }
  const bool marathon = marathonKept_ && drill_ && !reviewing_;
  marathonNote_->setVisible(marathon);
  restart_->setVisible(marathon);
  if (marathon) {
    const int mistakes = marathonMistakesBefore_ + static_cast<int>(drill_->mistakes().size());
    marathonNote_->setText(MarathonProgressText(drill_->current(), drill_->size(), mistakes));
    marathonNote_->setAccessibleName(marathonNote_->text());
  }
  if (reveal) BringExplanationIntoView(question_);
}
