#include "progress/progresshub.h"

#include "classroom/serversettings.h"
#include "platform/contentpaths.h"
#include "platform/platform.h"
#include "progress/reportwindow.h"
#include "progress/statisticswindow.h"

#include <QDir>
#include <QLabel>
#include <QStatusBar>

using namespace progress;

ProgressHub::ProgressHub(QStatusBar* statusBar, AddChild addChild)
    : addChild_(std::move(addChild)) {
  if (statusBar) {
    notRecording_ = new QLabel(kNotRecordingText, statusBar);
    notRecording_->setTextFormat(Qt::PlainText);
    notRecording_->setAccessibleName(kNotRecordingText);
    notRecording_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    statusBar->addPermanentWidget(notRecording_);
    notRecording_->hide();
    serverLost_ = new QLabel(kServerLostText, statusBar);
    serverLost_->setTextFormat(Qt::PlainText);
    serverLost_->setAccessibleName(kServerLostText);
    serverLost_->setStyleSheet(QStringLiteral("color: #a05000; font-weight: bold;"));
    statusBar->addPermanentWidget(serverLost_);
    serverLost_->hide();
  }
}

ProgressHub::~ProgressHub() = default;

ProgressStore* ProgressHub::openStore() {
  if (!store_) {
    StoreLocation location;
    location.path = platform::ContentPath("\\" + kProgressFileName);
    location.server = classroom::ContentTreeServerSettings();
    store_ = std::make_unique<ProgressStore>(location);
    store_->open();
    // A write that fails on the writer thread is told here, on ours.
    store_->setWriteFailedHandler([this] { noteAccess(); });
  }
  noteAccess();
  return store_.get();
}

void ProgressHub::noteAccess() {
  const bool writing = recording();
  if (notRecording_) notRecording_->setVisible(!writing);
  const bool waiting = writing && store_->onServer() && store_->offline();
  if (serverLost_) serverLost_->setVisible(waiting);
  if (!store_->notice().isEmpty() && !noticeShown_) {
    noticeShown_ = true;
    platform::showMessage(QStringLiteral("Папка на сетевом диске"), store_->notice());
  }
  if (writing || faultShown_) return;
  faultShown_ = true;
  platform::current().messageBox(
      nullptr, kNotRecordingText,
      QStringLiteral("Файл %1: %2.\nЗанятия продолжаются, но результаты не сохраняются.")
          .arg(QDir::toNativeSeparators(store_->path()), store_->fault()),
      platform::Buttons::Ok);
}

QuestionCatalog ProgressHub::catalog() const {
  return catalogProvider_ ? catalogProvider_() : QuestionCatalog{};
}

void ProgressHub::learnerRegistered(int number, const QString& name) {
  ProgressStore* store = openStore();
  ticketStates_.reset();
  const QDateTime now = platform::current().localTime();
  learner_.reset();
  if (const auto id = store->addRegistration(number, name, now))
    learner_ = Registration{*id, number, name, now};
  noteAccess();
}

void ProgressHub::learnerLoggedIn(int number, const QString& name) {
  ProgressStore* store = openStore();
  ticketStates_.reset();
  learner_ = store->registrationForLogIn(number, name, platform::current().localTime());
  // Without a store the learner still studies, under a registration of
  // this run only.
  if (!learner_) learner_ = Registration{0, number, name, platform::current().localTime()};
  noteAccess();
}

void ProgressHub::learnerLoggedOut() {
  learner_.reset();
  ticketStates_.reset();
}

void ProgressHub::answerGiven(const TicketAnswerEvent& answer) {
  // A learner without a registration (the server was away at the log-in)
  // studies unrecorded.
  if (!learner_ || !recording() || learner_->id == 0) return;
  store_->recordAnswer(learner_->id, answer);
  noteAccess();
}

void ProgressHub::setFinished(const TicketSetEvent& set) {
  ticketStates_.reset();
  if (!learner_ || !recording() || learner_->id == 0) return;
  store_->recordSet(learner_->id, set);
  noteAccess();
}

QStringList ProgressHub::mistakeQuestions() {
  if (!learner_ || !store_ || !store_->canRead()) return {};
  return MistakeQuestions(*store_, learner_->id, catalog());
}

TicketMark ProgressHub::ticketMark(int ticket) {
  if (!learner_ || !store_ || !store_->canRead() || ticket < 1 || ticket > kTicketCount) return {};
  // The grid asks for each of its forty tickets in turn.
  if (!ticketStates_) ticketStates_ = TicketStates(*store_, learner_->id);
  const TicketState state = (*ticketStates_)[static_cast<size_t>(ticket - 1)];
  return {TicketColor(state), TicketStateText(state)};
}

TStatisticsWindow* ProgressHub::openMyStatistics() {
  if (!learner_) return nullptr;
  return openStatisticsOf(*learner_);
}

TStatisticsWindow* ProgressHub::openStatisticsOf(const Registration& learner) {
  const QuestionCatalog bank = catalog();
  LearnerStatistics statistics;
  if (store_ && store_->canRead())
    statistics = StatisticsOf(*store_, learner.id, bank);
  else
    statistics.readiness.bankSize = static_cast<int>(bank.size());
  auto* window = new TStatisticsWindow(learner.name, statistics);
  if (addChild_) addChild_(window);
  window->show();
  return window;
}

TReportWindow* ProgressHub::openReport() {
  if (!isAdministrator()) {
    platform::showMessage(QStringLiteral("Отчет по ученикам"),
                          QStringLiteral("Отчет по ученикам доступен только администратору."));
    return nullptr;
  }
  std::vector<ReportRow> rows;
  if (store_ && store_->canRead()) rows = LearnersReport(*store_, catalog());
  auto* window = new TReportWindow(std::move(rows), [this](const ReportRow& row) {
    openStatisticsOf(Registration{row.learner, row.number, row.name, {}});
  });
  if (addChild_) addChild_(window);
  window->show();
  return window;
}
