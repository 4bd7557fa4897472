#pragma once
// The learner's progress as the main window uses it: opens the store of the
// content tree when a learner registers or logs in, records what the
// tickets window reports for the learner logged in, and opens the
// statistics and the report, each window once. A store that stops writing
// is named in a box each time, and again once it writes again (it is
// reopened now and then); study goes on, and meanwhile the status bar says
// "Результаты не сохраняются".
//
// Between a log-in and the log-out the hub holds the learner of the
// session; the windows it opened belong to that session and close with it.
// Nothing is recorded while nobody is logged in.

#include "desk/hardest.h"
#include "desk/sheet.h"
#include "instructor/instructorcheck.h"
#include "instructor/serverinstructor.h"
#include "learning/passchance.h"
#include "progress/progressstore.h"
#include "progress/statistics.h"
#include "tickets/ticketevents.h"

#include <QColor>
#include <QDateTime>
#include <QSqlError>

#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QObject;
class QMdiSubWindow;
class QStatusBar;
namespace progress {
class ReportWindow;
}
namespace progress {
class StatisticsWindow;
}
namespace progress {
class BackgroundReads;
}

inline const QString kNotRecordingText = QStringLiteral("Результаты не сохраняются");
inline const QString kServerLostText =
    QStringLiteral("Нет связи с сервером класса: ответы сохраняются на этом компьютере");

class ProgressHub : public TicketEventSink {
 public:
  using AddChild = std::function<void(QMdiSubWindow*)>;
  using CatalogProvider = std::function<progress::QuestionCatalog()>;
  // The chance of passing the exam today of a registration, for "Моя
  // статистика"; none when it cannot be computed.
  using PassChanceProvider =
      std::function<std::optional<learning::PassEstimate>(progress::ProgressStore&, int learner)>;

  ProgressHub(QStatusBar* statusBar, AddChild addChild);
  ~ProgressHub() override;
  ProgressHub(const ProgressHub&) = delete;
  ProgressHub& operator=(const ProgressHub&) = delete;

  // The bank the statistics and the mistakes list follow.
  void setCatalogProvider(CatalogProvider provider) { catalogProvider_ = std::move(provider); }
  void setPassChanceProvider(PassChanceProvider provider) {
    passChanceProvider_ = std::move(provider);
  }
  // The size "Вид" sets, which the statistics and the report follow;
  // viewFontSizeChanged() hands a new one to the windows open.
  void setViewFontSize(std::function<int()> size) { viewFontSize_ = std::move(size); }
  // A panel for the window "Моя статистика" of the learner logged in (its
  // parent is set when it is added).
  void setMyStatisticsPanel(std::function<QWidget*()> panel) {
    myStatisticsPanel_ = std::move(panel);
  }
  void viewFontSizeChanged();
  // Told of every answer of the learner logged in, after it is recorded.
  void setAnswerObserver(std::function<void(const TicketAnswerEvent&)> observer) {
    answerObserver_ = std::move(observer);
  }

  // Registration gave `number` to a new learner: a new registration, so the
  // number's earlier rows stay with their old holder. It starts no session:
  // only a log-in does.
  void learnerRegistered(int number, const QString& name);
  // A log-in starts a session: the registration of the number, or a new one
  // when the names list now gives the number another name.
  void learnerLoggedIn(int number, const QString& name);
  // The session ends: its statistics and report close, nobody is logged in.
  void learnerLoggedOut();

  const std::optional<progress::Registration>& learner() const { return learner_; }
  bool isAdministrator() const { return learner_ && learner_->number == 0; }
  // True while answers are written: the store writes and nothing read from
  // it was found damaged.
  bool recording() const { return store_ && store_->canWrite() && readFault_.isEmpty(); }
  progress::ProgressStore* store() const { return store_.get(); }

  // The homework of the learner logged in still to do, for the tickets
  // window's grid page.
  std::vector<desk::TaskProgress> myOpenTasks();
  // The questions of "Работа над ошибками", weakest topic first.
  QStringList mistakeQuestions();
  // The colour and wording of a ticket for the ticket grids; an invalid
  // colour for a ticket not tried.
  TicketMark ticketMark(int ticket);

  // "Моя статистика" of the learner logged in; brought to the front when
  // it is open already. nullptr while nobody is logged in.
  progress::StatisticsWindow* openMyStatistics();
  // The administrator's view of a learner from the report, "Статистика —
  // <name>", one window per learner.
  progress::StatisticsWindow* openStatisticsOf(const progress::Registration& learner);
  // "Отчет по ученикам"; only for the administrator once he has given the
  // instructor's password in this session, nullptr otherwise.
  progress::ReportWindow* openReport();
  instructor::InstructorCheck& instructorCheck() { return instructor_; }
  // Waits for the reads the report started apart and hands out their
  // results now (tests).
  void finishBackgroundReads();

  void answerGiven(const TicketAnswerEvent& answer) override;
  void setFinished(const TicketSetEvent& set) override;

  QLabel* notRecordingLabel() const { return notRecording_; }
  QLabel* serverLostLabel() const { return serverLost_; }
  // "обновляется…" while the figures of a classroom server are not current.
  QLabel* updatingLabel() const { return updating_; }

 private:
  progress::ProgressStore* openStore();
  // Keeps the status bar saying whether results are kept, and says in a
  // box each time recording stops and each time it resumes.
  void noteAccess();
  // A learner the server has not registered, logging in while it is away,
  // hears why his results are not kept.
  void tellUnregistered();
  // A store that stopped writing (a lock held too long, a file taken away)
  // is opened again, at most every kRetrySeconds of the platform clock; the
  // learner of the session gets his registration in it.
  void retryStore();
  // A read of the store that failed (a damaged table): study goes on,
  // nothing more is written; `fallback` is what the caller shows instead.
  template <typename Result>
  Result readOr(Result fallback, const std::function<Result()>& read);
  // Before a write: the file deleted, or replaced (by a link, say), since
  // it was opened would take the answer with it; recording stops, said.
  void checkFileInPlace();
  progress::QuestionCatalog catalog() const;
  // The report's rows for a period and group; none when nothing can be read.
  std::vector<progress::ReportRow> reportRows(const desk::DeskFilter& filter);
  std::vector<desk::HardestRow> classHardest();
  std::optional<desk::Sheet> sheetOf(int learner, const desk::Period& period);
  void readPassChances(const std::vector<int>& learners, QObject* window,
                       std::function<void(std::map<int, double>)> done);
  // One of the desk's writes; `done` gets nothing on success, else why.
  // On the file it is written at once; on a classroom server through the
  // instructor's own connection, later.
  // `done` once the windows' copy holds what was just written on the
  // server (at once on a store file).
  void afterCopyRefreshed(const instructor::InstructorConnection::Written& done);
  void deskWrite(instructor::InstructorConnection::Write write,
                 instructor::InstructorConnection::Written done);

  progress::StatisticsWindow* showStatistics(const progress::Registration& learner,
                                             const QString& title);
  void show(QMdiSubWindow* window);

  AddChild addChild_;
  CatalogProvider catalogProvider_;
  PassChanceProvider passChanceProvider_;
  std::function<void(const TicketAnswerEvent&)> answerObserver_;
  std::function<int()> viewFontSize_;
  std::function<QWidget*()> myStatisticsPanel_;
  std::unique_ptr<progress::ProgressStore> store_;
  std::unique_ptr<progress::BackgroundReads> backgroundReads_;
  std::optional<progress::Registration> learner_;
  // The report and other learners' statistics wait for it; it outlives
  // sessions, so the wait after wrong entries does too.
  instructor::InstructorCheck instructor_;
  // On a classroom server: the connection his password opened, for the
  // desk's writes, closed with the session.
  instructor::InstructorConnection instructorLink_;
  // The report said where a password kept by the tree is.
  bool toldWhereThePasswordIs_ = false;
  // The report said that the desk's tables cannot be read.
  bool toldDeskFault_ = false;
  std::optional<std::vector<progress::TicketState>> ticketStates_;
  // The windows of the session, each view once.
  QPointer<progress::StatisticsWindow> myStatistics_;
  std::map<int, QPointer<progress::StatisticsWindow>> learnerStatistics_;  // by registration
  QPointer<progress::ReportWindow> report_;
  // What the last box and the status bar said: results kept or not.
  bool saidRecording_ = true;
  // A fault the hub found itself (a damaged read, a file taken away); a
  // file taken away heals when the store is opened again.
  QString readFault_;
  bool readFaultHeals_ = false;
  std::optional<std::pair<quint64, quint64>> openedFile_;  // device, inode
  QDateTime lastRetry_;
  QLabel* notRecording_ = nullptr;  // owned by the status bar
  QLabel* serverLost_ = nullptr;    // owned by the status bar
  QLabel* updating_ = nullptr;      // owned by the status bar
  bool noticeShown_ = false;
};
