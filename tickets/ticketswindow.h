#pragma once
// The window "Билеты ПДД": the official bank by ticket, by topic, as one
// marathon, or as the exam held today (its own page, tickets/examview.*).
// Its rules live beside it (the bank, the drill and the exam session); the
// window only shows them and reports each answer and each finished set to
// an optional event sink. A running exam is never left silently: leaving
// it asks first and records it as not passed.

#include "tickets/drillsession.h"
#include "tickets/examrules.h"
#include "tickets/examview.h"
#include "tickets/questionview.h"
#include "tickets/studyhooks.h"
#include "tickets/ticketbank.h"
#include "tickets/ticketevents.h"
#include "tickets/ticketgrid.h"
#include "widgets/textscale.h"

#include <QDateTime>
#include <QMdiSubWindow>
#include <QStringList>

#include <functional>
#include <optional>
#include <random>
#include <vector>

class QBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QShortcut;
class QStackedWidget;
class QuestionStrip;

inline const QString kTicketsTitle = QStringLiteral("Билеты ПДД");
inline const QString kLeaveExamQuestion =
    QStringLiteral("Прервать экзамен? Он будет засчитан как не сданный.");

namespace tickets {

class TicketsWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  explicit TicketsWindow(QWidget* parent = nullptr);
  ~TicketsWindow() override;

  // Reads lists/tickets.json of the content tree. On failure shows
  // "Билеты не загружены: …" and returns false; the window stays empty.
  bool LoadBank();
  void setBank(tickets::TicketBank bank);
  const tickets::TicketBank& bank() const { return bank_; }

  // Hooks for the learner's progress; the window owns neither.
  void setEventSink(TicketEventSink* sink) { sink_ = sink; }
  void setTicketColorProvider(TicketColorProvider provider);
  // The instructor's homework still to do, one line each, shown beside the
  // ticket grid; read each time the grid is shown.
  void setTaskProvider(std::function<QStringList()> provider);
  // The learner's stars, resumable marathon, topic coverage and search
  // (tickets/ticketsstudy.cpp); none by default.
  void setStudyHooks(StudyHooks* hooks);
  // The text size of "Вид" (points; 8 is the desktop's size), as the
  // question pages of the training window follow it.
  void SetFontSize(int points);

  // The four commands of the menu "Билеты".
  void showTicketGrid();
  void showTopics();
  void startExam();
  void startMarathon();

  void startTicket(int ticket);
  void startTopic(const QString& topic);
  // A drill over the given questions (unknown ids are left out); the
  // caption reads "Билеты ПДД — <captionSuffix>", the events carry `mode`.
  void startQuestions(const QStringList& ids, const QString& captionSuffix,
                      tickets::StudyMode mode);

  // Answers the question shown (1-based), as a click or a digit key does.
  void answer(int choice);
  // "Далее": the next question, the results, or back from a reviewed one.
  void goOn();
  // "Пропустить" in the exam.
  void skipQuestion();
  // Reads the platform clock: the countdown and the end of the time.
  void tick();
  // The star of the drill's question (key B); the exam has none.
  void toggleStar();
  // "Начать заново": a new marathon run in a new order.
  void restartMarathon();

  // Leaving a running exam: every command of the window, closing it, and
  // the program's session end call these before they go on.
  bool hasRunningExam() const { return examView_->running(); }
  // Asks "Прервать экзамен? …" (Да / Нет) when an exam runs. "Да" records
  // it as not passed ("экзамен прерван") and returns true; "Нет" returns
  // false and the exam goes on. True at once when no exam runs.
  bool askToLeaveExam();
  // Records a running exam as not passed without asking: the session
  // ends, or the program closes where no box can be shown.
  void abandonRunningExam();

  // --- for the tests and the accessibility checks ---
  TicketGrid* ticketGrid() const { return grid_; }
  QListWidget* taskList() const { return taskList_; }
  QListWidget* topicList() const { return topicList_; }
  QListWidget* mistakeList() const { return mistakeList_; }
  // The question of the page shown: a drill's (or a reviewed mistake's) or the exam's.
  QuestionView* questionView() const;
  QLabel* questionLabel() const { return questionView()->questionLabel(); }
  QLabel* pictureLabel() const { return questionView()->pictureLabel(); }
  QLabel* pictureNote() const { return questionView()->pictureNote(); }
  QLabel* feedbackLabel() const { return questionView()->feedbackLabel(); }
  QLabel* explanationLabel() const { return questionView()->explanationLabel(); }
  std::vector<QPushButton*> answerButtons() const { return questionView()->answerButtons(); }
  QLabel* summaryLabel() const { return summary_; }
  QLabel* headingLabel() const { return heading_; }
  QPushButton* reviewButton() const { return reviewButton_; }
  QPushButton* nextButton() const { return next_; }
  // The drill's strip; the exam has its own.
  std::vector<QLabel*> stripCells() const;
  ExamView* examView() const { return examView_; }
  QLabel* countdownLabel() const { return examView_->countdownLabel(); }
  QLabel* addedNote() const { return examView_->addedNote(); }
  QPushButton* skipButton() const { return examView_->skipButton(); }
  const std::optional<tickets::ExamSession>& exam() const { return examView_->exam(); }
  QPushButton* starButton() const { return star_; }
  QPushButton* restartButton() const { return restart_; }
  QLabel* marathonNote() const { return marathonNote_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  enum class Page { Grid, Topics, Question, Exam, Results };
  void buildGridPage();
  void buildTopicsPage();
  void buildQuestionPage();
  void buildExamPage();
  void buildResultsPage();
  void setupKeys();
  // The study aids' parts of the window (tickets/ticketsstudy.cpp).
  void addStudyNote(QBoxLayout* column);
  void addStudyButtons(QBoxLayout* row);
  void setupStudyKeys();
  void fillTopics();
  void startKeptMarathon(const MarathonRun& run);
  void marathonAnswered();
  void showStudyState(int question, bool reveal);
  void showPage(Page page);
  void refreshTasks();
  void setCaption(const QString& suffix);

  void startDrill(std::vector<int> questions, const QString& suffix, tickets::StudyMode mode,
                  int ticket);
  void showQuestion(int question, int chosen, bool reveal);
  void updateStrip();
  void showDrillResults();
  void showResultsPage();
  // Fonts that follow the window's width: each widget's size relative to
  // the desktop's font.
  void scaleText(QWidget* widget, double factor, bool bold = false);
  void applyTextScale();
  void showExamResults();
  void showMistakes(const std::vector<ResultRow>& rows);
  void reviewMistake(int row);
  void finishSet(bool passed, tickets::ExamReason reason, int mistakes, int added);
  void reportAnswer(int question, int choice);
  int randomBelow(int n);
  QDateTime now() const;

  tickets::TicketBank bank_;
  bool loaded_ = false;
  TicketEventSink* sink_ = nullptr;
  std::mt19937 random_;

  // The set under way: a drill or the exam (in examView_), never both.
  std::optional<tickets::DrillSession> drill_;
  tickets::StudyMode mode_ = tickets::StudyMode::Ticket;
  int setTicket_ = 0;
  QDateTime setStart_;
  bool reviewing_ = false;        // a mistake reopened from the results
  std::vector<int> mistakeRows_;  // question index of each row of the mistake list
  std::vector<int> mistakeAnswers_;

  TextScale textScale_;

  StudyHooks* hooks_ = nullptr;
  int shownQuestion_ = -1;
  bool marathonKept_ = false;  // the drill is a kept marathon run
  int marathonMistakesBefore_ = 0;
  QLabel* marathonNote_ = nullptr;
  QPushButton* star_ = nullptr;
  QPushButton* restart_ = nullptr;

  QStackedWidget* pages_ = nullptr;
  QLabel* heading_ = nullptr;
  TicketGrid* grid_ = nullptr;
  std::function<QStringList()> taskProvider_;
  QLabel* taskHeading_ = nullptr;
  QListWidget* taskList_ = nullptr;
  QListWidget* topicList_ = nullptr;
  std::vector<QString> topicNames_;
  QuestionStrip* strip_ = nullptr;
  QuestionView* question_ = nullptr;
  ExamView* examView_ = nullptr;
  QPushButton* next_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* mistakeHint_ = nullptr;
  QListWidget* mistakeList_ = nullptr;
  QPushButton* reviewButton_ = nullptr;
  std::vector<QShortcut*> questionKeys_;  // live only on the question page
};

}  // namespace tickets
