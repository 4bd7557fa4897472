#pragma once
// The learner's progress as the main window uses it: opens the store of the
// content tree when a learner registers or logs in, records what the
// tickets window reports, and opens the statistics and the report. A store
// that cannot be written is named once in a box; study goes on, and the
// status bar says "Результаты не сохраняются".

#include "progress/progressstore.h"
#include "progress/statistics.h"
#include "tickets/ticketevents.h"

#include <QColor>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QMdiSubWindow;
class QStatusBar;
class TReportWindow;
class TStatisticsWindow;

inline const QString kNotRecordingText = QStringLiteral("Результаты не сохраняются");
inline const QString kServerLostText =
    QStringLiteral("Нет связи с сервером класса: ответы сохраняются на этом компьютере");

class ProgressHub : public TicketEventSink {
 public:
  using AddChild = std::function<void(QMdiSubWindow*)>;
  using CatalogProvider = std::function<progress::QuestionCatalog()>;

  ProgressHub(QStatusBar* statusBar, AddChild addChild);
  ~ProgressHub() override;
  ProgressHub(const ProgressHub&) = delete;
  ProgressHub& operator=(const ProgressHub&) = delete;

  // The bank the statistics and the mistakes list follow.
  void setCatalogProvider(CatalogProvider provider) { catalogProvider_ = std::move(provider); }

  // Registration gave `number` to a new learner: a new registration, so the
  // number's earlier rows stay with their old holder.
  void learnerRegistered(int number, const QString& name);
  // A log-in: the registration of the number, or a new one when the names
  // list now gives the number another name.
  void learnerLoggedIn(int number, const QString& name);
  void learnerLoggedOut();

  const std::optional<progress::Registration>& learner() const { return learner_; }
  bool isAdministrator() const { return learner_ && learner_->number == 0; }
  // True while answers are written.
  bool recording() const { return store_ && store_->canWrite(); }
  progress::ProgressStore* store() const { return store_.get(); }

  // The questions of "Работа над ошибками", weakest topic first.
  QStringList mistakeQuestions();
  // The colour and wording of a ticket for the ticket grids; an invalid
  // colour for a ticket not tried.
  TicketMark ticketMark(int ticket);

  // "Моя статистика" of the learner logged in.
  TStatisticsWindow* openMyStatistics();
  TStatisticsWindow* openStatisticsOf(const progress::Registration& learner);
  // "Отчет по ученикам"; only for the administrator, nullptr otherwise.
  TReportWindow* openReport();

  void answerGiven(const TicketAnswerEvent& answer) override;
  void setFinished(const TicketSetEvent& set) override;

  QLabel* notRecordingLabel() const { return notRecording_; }
  QLabel* serverLostLabel() const { return serverLost_; }

 private:
  progress::ProgressStore* openStore();
  // Shows the store's fault once and keeps the status bar saying so.
  void noteAccess();
  progress::QuestionCatalog catalog() const;

  AddChild addChild_;
  CatalogProvider catalogProvider_;
  std::unique_ptr<progress::ProgressStore> store_;
  std::optional<progress::Registration> learner_;
  std::optional<std::vector<progress::TicketState>> ticketStates_;
  bool faultShown_ = false;
  QLabel* notRecording_ = nullptr;  // owned by the status bar
  QLabel* serverLost_ = nullptr;    // owned by the status bar
  bool noticeShown_ = false;
};
