#pragma once
// The window "Билеты ПДД": the official bank by ticket, by topic, as one
// marathon, or as the exam held today. Its rules live beside it (the bank,
// the drill and the exam session); the window only shows them and reports
// each answer and each finished set to an optional event sink.

#include "tickets/drillsession.h"
#include "tickets/examrules.h"
#include "tickets/ticketbank.h"
#include "tickets/ticketevents.h"
#include "tickets/ticketgrid.h"
#include "widgets/textscale.h"

#include <QDateTime>
#include <QImage>
#include <QMdiSubWindow>
#include <QStringList>

#include <optional>
#include <random>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QShortcut;
class QStackedWidget;
class QTimer;
class AnswerButton;

inline const QString kTicketsTitle = QStringLiteral("Билеты ПДД");

class TTicketsWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  explicit TTicketsWindow(QWidget* parent = nullptr);
  ~TTicketsWindow() override;

  // Reads lists/tickets.json of the content tree. On failure shows
  // "Билеты не загружены: …" and returns false; the window stays empty.
  bool LoadBank();
  void setBank(tickets::TicketBank bank);
  const tickets::TicketBank& bank() const { return bank_; }

  // Hooks for the learner's progress; the window owns neither.
  void setEventSink(TicketEventSink* sink) { sink_ = sink; }
  void setTicketColorProvider(TicketColorProvider provider);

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

  // An exam started and not yet judged.
  bool hasRunningExam() const { return exam_ && !exam_->finished(); }
  // Records the exam under way as not passed ("экзамен прерван", or the
  // verdict its time has reached) and ends it without showing results:
  // its learner's session is over.
  void abandonRunningExam();

  // --- for the tests and the accessibility checks ---
  TicketGrid* ticketGrid() const { return grid_; }
  QListWidget* topicList() const { return topicList_; }
  QListWidget* mistakeList() const { return mistakeList_; }
  QLabel* questionLabel() const { return questionText_; }
  QLabel* pictureLabel() const { return picture_; }
  QLabel* pictureNote() const { return pictureNote_; }
  QLabel* feedbackLabel() const { return feedback_; }
  QLabel* explanationLabel() const { return explanation_; }
  QLabel* countdownLabel() const { return countdown_; }
  QLabel* addedNote() const { return addedNote_; }
  QLabel* summaryLabel() const { return summary_; }
  QLabel* headingLabel() const { return heading_; }
  QPushButton* reviewButton() const { return reviewButton_; }
  QPushButton* nextButton() const { return next_; }
  QPushButton* skipButton() const { return skip_; }
  std::vector<QPushButton*> answerButtons() const;
  std::vector<QLabel*> stripCells() const { return cells_; }
  const std::optional<tickets::ExamSession>& exam() const { return exam_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  enum class Page { Grid, Topics, Question, Results };
  void buildGridPage();
  void buildTopicsPage();
  void buildQuestionPage();
  void buildResultsPage();
  void setupKeys();
  void showPage(Page page);
  void setCaption(const QString& suffix);

  void startDrill(std::vector<int> questions, const QString& suffix, tickets::StudyMode mode,
                  int ticket);
  void showQuestion(int question, int chosen, bool reveal);
  void showPicture(const tickets::TicketQuestion& question);
  void scalePicture();
  void updateStrip();
  void showDrillResults();
  void showResultsPage();
  // Fonts that follow the window's width: each widget's size relative to
  // the desktop's font.
  void scaleText(QWidget* widget, double factor, bool bold = false);
  void applyTextScale();
  void showExamResults();
  void reviewMistake(int row);
  void finishSet(bool passed, tickets::ExamReason reason, int mistakes, int added);
  void reportAnswer(int question, int choice);
  int randomBelow(int n);
  QDateTime now() const;

  tickets::TicketBank bank_;
  bool loaded_ = false;
  TicketEventSink* sink_ = nullptr;
  std::mt19937 random_;

  // The set under way: a drill or the exam, never both.
  std::optional<tickets::DrillSession> drill_;
  std::optional<tickets::ExamSession> exam_;
  tickets::StudyMode mode_ = tickets::StudyMode::Ticket;
  int setTicket_ = 0;
  QDateTime setStart_;
  bool reviewing_ = false;        // a mistake reopened from the results
  std::vector<int> mistakeRows_;  // question index of each row of the mistake list
  std::vector<int> mistakeAnswers_;

  TextScale textScale_;

  QStackedWidget* pages_ = nullptr;
  QLabel* heading_ = nullptr;
  TicketGrid* grid_ = nullptr;
  QListWidget* topicList_ = nullptr;
  std::vector<QString> topicNames_;
  QWidget* stripBox_ = nullptr;
  std::vector<QLabel*> cells_;
  QScrollArea* scroll_ = nullptr;
  QLabel* picture_ = nullptr;
  QLabel* pictureNote_ = nullptr;
  QImage image_;
  QLabel* questionText_ = nullptr;
  std::vector<AnswerButton*> answers_;
  QLabel* feedback_ = nullptr;
  QLabel* explanation_ = nullptr;
  QLabel* countdown_ = nullptr;
  QLabel* addedNote_ = nullptr;  // while an added block is asked
  QPushButton* skip_ = nullptr;
  QPushButton* next_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* mistakeHint_ = nullptr;
  QListWidget* mistakeList_ = nullptr;
  QPushButton* reviewButton_ = nullptr;
  QTimer* clock_ = nullptr;
  std::vector<QShortcut*> questionKeys_;  // live only on the question page
};
