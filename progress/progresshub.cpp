#include "progress/progresshub.h"

#include "classroom/serversettings.h"
#include "desk/passchances.h"
#include "instructor/instructordialog.h"
#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "platform/osfacilities.h"
#include "platform/platform.h"
#include "progress/backgroundread.h"
#include "progress/deskrows.h"
#include "progress/progresswindows.h"
#include "progress/readcopy.h"
#include "progress/reportwindow.h"
#include "progress/statisticswindow.h"
#include "tickets/sharedbank.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>
#include <QTimer>

using namespace progress;

namespace {

const QString kLearnerStatisticsTitle = QStringLiteral("Статистика");
// How long a store that stopped writing waits before it is opened again.
constexpr int kRetrySeconds = 5;

// The file at `path` itself (a link is not followed): nothing when there is
// no regular file.
std::optional<std::pair<quint64, quint64>> FileIdentity(const QString& path) {
  return platform::RegularFileIdentity(path);
}

// Open and not closing: a closed window lives on until its deferred delete.
template <typename Window>
bool IsOpen(const QPointer<Window>& window) {
  return window && !window->isHidden();
}

// The windows live in a module the program only loads: they are reached
// by name rather than by a call the program would have to link.
void ApplyViewFontSize(QMdiSubWindow* window, int points) {
  QMetaObject::invokeMethod(window, "setViewFontSize", Q_ARG(int, points));
}

// A window chosen again comes to the front instead of a second copy.
template <typename Window>
Window* BringToFront(Window* window) {
  if (window->isMinimized()) window->showNormal();
  if (QMdiArea* area = window->mdiArea()) area->setActiveSubWindow(window);
  window->raise();
  return window;
}

}  // namespace

ProgressHub::ProgressHub(QStatusBar* statusBar, AddChild addChild)
    : addChild_(std::move(addChild)), backgroundReads_(std::make_unique<BackgroundReads>()) {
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
    const QString updating = QStringLiteral("обновляется…");
    updating_ = new QLabel(updating, statusBar);
    updating_->setTextFormat(Qt::PlainText);
    updating_->setAccessibleName(updating);
    updating_->setStyleSheet(QStringLiteral("color: #606060;"));
    statusBar->addPermanentWidget(updating_);
    updating_->hide();
  }
}

ProgressHub::~ProgressHub() = default;

ProgressStore* ProgressHub::openStore() {
  if (!store_) {
    StoreLocation location;
    location.path = platform::ContentPath("\\" + kProgressFileName);
    location.server = classroom::ContentTreeServerSettings();
    location.retryIntervalMs = location.server.retrySeconds * 1000;
    store_ = std::make_unique<ProgressStore>(location);
    store_->open();
    openedFile_ = store_->onServer() ? std::nullopt : FileIdentity(store_->path());
    // A write that fails on the writer thread is told here, on ours.
    store_->setWriteFailedHandler([this] { noteAccess(); });
    // So does a classroom server lost or back, for the status bar.
    store_->setServerChangedHandler([this] { noteAccess(); });
    // A learner logged in under a provisional registration goes on under
    // the one the server gave.
    store_->setRegistrationResolvedHandler([this](int provisional, int id) {
      if (learner_ && learner_->id == provisional) learner_->id = id;
    });
    // The server's rows reach this PC's copy: what is read from it is read
    // again.
    if (ReadCopy* copy = store_->readCopy())
      QObject::connect(copy, &ReadCopy::refreshed, copy, [this] {
        ticketStates_.reset();
        noteAccess();
      });
  }
  noteAccess();
  return store_.get();
}

void ProgressHub::noteAccess() {
  const bool writing = recording();
  // A learner the server never registered (it was away at the log-in, and
  // this PC had not seen him) studies unrecorded.
  const bool unregistered = learner_ && learner_->id == 0;
  const bool waiting = writing && store_->onServer() && store_->offline();
  // The reason on hover: the server's, or why the file is not written.
  const QString offlineReason = waiting ? store_->offlineReason() : QString();
  if (notRecording_) {
    notRecording_->setVisible(!writing || unregistered);
    notRecording_->setToolTip(writing ? offlineReason
                                      : (readFault_.isEmpty() ? store_->fault() : readFault_));
  }
  if (serverLost_) {
    serverLost_->setVisible(waiting && !unregistered);
    serverLost_->setToolTip(offlineReason);
  }
  if (updating_) updating_->setVisible(learner_ && store_->onServer() && !store_->current());
  if (!store_->notice().isEmpty() && !noticeShown_) {
    noticeShown_ = true;
    platform::showMessage(QStringLiteral("Папка на сетевом диске"), store_->notice());
  }
  if (writing == saidRecording_) return;
  saidRecording_ = writing;
  const QString file = QDir::toNativeSeparators(store_->path());
  if (writing) {
    platform::showMessage(
        QStringLiteral("Результаты сохраняются"),
        QStringLiteral("Файл %1 снова доступен: результаты сохраняются.").arg(file));
    return;
  }
  // The next try to open it again comes a while after the stop.
  lastRetry_ = platform::current().localTime();
  const QString reason = readFault_.isEmpty() ? store_->fault() : readFault_;
  // The server is a server, never a file.
  const QString where = store_->onServer() ? QStringLiteral("Сервер класса %1").arg(store_->path())
                                           : QStringLiteral("Файл %1").arg(file);
  platform::current().messageBox(
      nullptr, kNotRecordingText,
      QStringLiteral("%1: %2.\nЗанятия продолжаются, но результаты не сохраняются.")
          .arg(where, reason),
      platform::Buttons::Ok);
}

void ProgressHub::tellUnregistered() {
  if (!learner_ || learner_->id != 0 || !store_ || !store_->onServer() || !recording()) return;
  const QString reason = store_->offlineReason();
  platform::current().messageBox(
      nullptr, kNotRecordingText,
      QStringLiteral("Нет связи с сервером класса%1.\nЭтот компьютер еще не видел ученика с "
                     "номером %2, поэтому результаты этого занятия не сохраняются. Они "
                     "сохранятся, когда вы войдете в систему при связи с сервером.")
          .arg(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason))
          .arg(learner_->number),
      platform::Buttons::Ok);
}

void ProgressHub::checkFileInPlace() {
  if (!recording() || !openedFile_ || FileIdentity(store_->path()) == openedFile_) return;
  readFault_ = QStringLiteral("файл удален или заменен во время работы программы");
  readFaultHeals_ = true;
  noteAccess();
}

void ProgressHub::retryStore() {
  if (!store_ || recording() || store_->onServer()) return;
  if (!readFault_.isEmpty() && !readFaultHeals_) return;
  // A link in the file's place is never followed (it may lead out of the tree).
  if (QFileInfo(store_->path()).isSymLink()) return;
  const QDateTime now = platform::current().localTime();
  if (lastRetry_.isValid() && lastRetry_.secsTo(now) < kRetrySeconds) return;
  lastRetry_ = now;
  store_.reset();  // writes nothing: it had stopped writing
  readFault_.clear();
  readFaultHeals_ = false;
  openStore();
  // The file may be a new one: the learner's registration is looked up again.
  if (recording() && learner_)
    if (auto registration = store_->registrationForLogIn(learner_->number, learner_->name, now))
      learner_ = registration;
}

template <typename Result>
Result ProgressHub::readOr(Result fallback, const std::function<Result()>& read) {
  try {
    return read();
  } catch (const platform::ContentError&) {
    readFault_ = QStringLiteral("файл поврежден");
    readFaultHeals_ = false;
    noteAccess();
    return fallback;
  }
}

QuestionCatalog ProgressHub::catalog() const {
  return catalogProvider_ ? catalogProvider_() : QuestionCatalog{};
}

void ProgressHub::learnerRegistered(int number, const QString& name) {
  retryStore();
  ProgressStore* store = openStore();
  store->addRegistration(number, name, platform::current().localTime());
  noteAccess();
}

void ProgressHub::learnerLoggedIn(int number, const QString& name) {
  retryStore();
  ProgressStore* store = openStore();
  ticketStates_.reset();
  learner_ = store->registrationForLogIn(number, name, platform::current().localTime());
  // Without a store the learner still studies, under a registration of
  // this run only.
  if (!learner_) learner_ = Registration{0, number, name, platform::current().localTime()};
  noteAccess();
  tellUnregistered();
}

void ProgressHub::learnerLoggedOut() {
  learner_.reset();
  ticketStates_.reset();
  instructor_.endSession();
  instructorLink_.close();
  std::vector<QPointer<progress::StatisticsWindow>> statistics{myStatistics_};
  for (const auto& [id, window] : learnerStatistics_) statistics.push_back(window);
  learnerStatistics_.clear();
  myStatistics_.clear();
  for (const QPointer<progress::StatisticsWindow>& window : statistics)
    if (window) window->close();
  // A closed window lives on until its deferred delete: forgotten now, so
  // the next session never brings it back.
  if (progress::ReportWindow* report = report_.data()) {
    report_.clear();
    report->close();
  }
}

void ProgressHub::answerGiven(const TicketAnswerEvent& answer) {
  // A learner without a registration (the server was away at the log-in)
  // studies unrecorded.
  checkFileInPlace();
  if (learner_ && (!recording() || learner_->id == 0)) retryStore();
  if (!learner_ || !recording() || learner_->id == 0) return;
  store_->recordAnswer(learner_->id, answer);
  noteAccess();
  if (answerObserver_) answerObserver_(answer);
}

void ProgressHub::setFinished(const TicketSetEvent& set) {
  ticketStates_.reset();
  checkFileInPlace();
  if (learner_ && (!recording() || learner_->id == 0)) retryStore();
  if (!learner_ || !recording() || learner_->id == 0) return;
  store_->recordSet(learner_->id, set);
  noteAccess();
}

QStringList ProgressHub::mistakeQuestions() {
  if (!learner_ || !store_ || !store_->canRead()) return {};
  return readOr<QStringList>({},
                             [this] { return MistakeQuestions(*store_, learner_->id, catalog()); });
}

TicketMark ProgressHub::ticketMark(int ticket) {
  if (!learner_ || !store_ || !store_->canRead() || ticket < 1 || ticket > kTicketCount) return {};
  // The grid asks for each of its forty tickets in turn.
  if (!ticketStates_)
    ticketStates_ = readOr<std::vector<TicketState>>(
        std::vector<TicketState>(kTicketCount, TicketState::NotTried),
        [this] { return TicketStates(*store_, learner_->id); });
  const TicketState state = (*ticketStates_)[static_cast<size_t>(ticket - 1)];
  const QColor tint = TicketColor(state);
  return {tint.isValid() ? tint.name() : QString(), TicketStateText(state)};
}

progress::StatisticsWindow* ProgressHub::openMyStatistics() {
  if (!learner_) return nullptr;
  if (IsOpen(myStatistics_)) return BringToFront(myStatistics_.data());
  myStatistics_ = showStatistics(*learner_, kStatisticsTitle);
  if (myStatistics_ && myStatisticsPanel_)
    if (QWidget* panel = myStatisticsPanel_())
      QMetaObject::invokeMethod(myStatistics_.data(), "addPanel", Q_ARG(QWidget*, panel));
  return myStatistics_;
}

progress::StatisticsWindow* ProgressHub::openStatisticsOf(const Registration& learner) {
  if (!isAdministrator() || !AdmitInstructor(instructor_, nullptr, &instructorLink_))
    return nullptr;
  QPointer<progress::StatisticsWindow>& shown = learnerStatistics_[learner.id];
  if (IsOpen(shown)) return BringToFront(shown.data());
  shown = showStatistics(learner, kLearnerStatisticsTitle);
  return shown;
}

progress::StatisticsWindow* ProgressHub::showStatistics(const Registration& learner,
                                                        const QString& title) {
  ProgressWindows* windows = AvailableProgressWindows();
  if (!windows) return nullptr;
  const QuestionCatalog bank = catalog();
  LearnerStatistics statistics;
  if (store_ && store_->canRead()) {
    statistics =
        readOr<LearnerStatistics>({}, [&] { return StatisticsOf(*store_, learner.id, bank); });
    if (passChanceProvider_ && readFault_.isEmpty())
      if (const auto estimate = passChanceProvider_(*store_, learner.id)) {
        statistics.passChance = estimate->chance;
        for (const learning::PassHint& hint : estimate->hints) statistics.passHints << hint.text();
      }
    if (readFault_.isEmpty())
      statistics.tasks = readOr<std::vector<desk::TaskProgress>>({}, [&] {
        return OpenTasks(*store_, learner.id, bank, platform::current().localTime().date());
      });
  }
  if (statistics.readiness.bankSize == 0)
    statistics.readiness.bankSize = static_cast<int>(bank.size());
  progress::StatisticsWindow* window = windows->statistics(learner.name, statistics);
  // A window title is plain text whatever the name holds.
  window->setWindowTitle(title + QStringLiteral(" — ") + learner.name);
  window->setAccessibleName(window->windowTitle());
  show(window);
  return window;
}

void ProgressHub::show(QMdiSubWindow* window) {
  if (addChild_) addChild_(window);
  if (viewFontSize_) ApplyViewFontSize(window, viewFontSize_());
  window->show();
}

void ProgressHub::viewFontSizeChanged() {
  if (!viewFontSize_) return;
  const int points = viewFontSize_();
  if (myStatistics_) ApplyViewFontSize(myStatistics_.data(), points);
  for (const auto& [id, window] : learnerStatistics_)
    if (window) ApplyViewFontSize(window.data(), points);
  if (report_) ApplyViewFontSize(report_.data(), points);
}

std::vector<desk::TaskProgress> ProgressHub::myOpenTasks() {
  if (!learner_ || !store_ || !store_->canRead() || !readFault_.isEmpty()) return {};
  return readOr<std::vector<desk::TaskProgress>>({}, [&] {
    return OpenTasks(*store_, learner_->id, catalog(), platform::current().localTime().date());
  });
}

std::vector<ReportRow> ProgressHub::reportRows(const desk::DeskFilter& filter) {
  if (!store_ || !store_->canRead()) return {};
  QString deskFault;
  std::vector<ReportRow> rows = readOr<std::vector<ReportRow>>({}, [&] {
    return DeskReportRows(*store_, catalog(), filter, platform::current().localTime().date(),
                          &deskFault);
  });
  if (!deskFault.isEmpty() && !toldDeskFault_) {
    toldDeskFault_ = true;
    platform::showMessage(kReportTitle,
                          QStringLiteral("Группы и задания недоступны: %1").arg(deskFault));
  }
  return rows;
}

void ProgressHub::readPassChances(const std::vector<int>& learners, QObject* window,
                                  std::function<void(std::map<int, double>)> done) {
  // Only where the program gives "Моя статистика" its chance too.
  if (!passChanceProvider_ || !store_ || !store_->canRead() || !readFault_.isEmpty()) return;
  std::shared_ptr<const tickets::TicketBank> bank;
  try {
    bank = tickets::SharedTicketBank(ProgramDir());
  } catch (const platform::ContentError&) {
    return;  // no bank, no chance: the column stays empty
  }
  // The other connection sees what is queued once it is written.
  if (!store_->flush()) return;
  const QDate today = platform::current().localTime().date();
  backgroundReads_->start(
      store_->location(),
      [bank, learners, today](const QSqlDatabase& db) {
        return desk::PassChances(db, *bank, learners, today);
      },
      window, std::move(done));
}

std::optional<desk::Sheet> ProgressHub::sheetOf(int learner, const desk::Period& period) {
  const auto refused = [](const QString& why) {
    platform::showMessage(kReportTitle, QStringLiteral("Лист ученика не составлен: ") + why);
    return std::nullopt;
  };
  if (!store_ || !store_->canRead()) return refused(QStringLiteral("результаты не читаются"));
  std::shared_ptr<const tickets::TicketBank> bank;
  try {
    bank = tickets::SharedTicketBank(ProgramDir());
  } catch (const platform::ContentError& error) {
    return refused(error.message());
  }
  desk::DeskFilter filter;
  filter.period = period;
  for (const ReportRow& row : reportRows(filter))
    if (row.learner == learner) {
      try {
        return SheetOf(*store_, row, period, catalog(), *bank, platform::current().localTime());
      } catch (const platform::ContentError& error) {
        return refused(error.message());
      }
    }
  return refused(QStringLiteral("ученик не найден"));
}

std::vector<desk::HardestRow> ProgressHub::classHardest() {
  if (!store_ || !store_->canRead()) return {};
  std::shared_ptr<const tickets::TicketBank> bank;
  try {
    bank = tickets::SharedTicketBank(ProgramDir());
  } catch (const platform::ContentError&) {
    // Without the bank the questions are named by their ids.
  }
  try {
    std::vector<desk::HardestRow> rows;
    store_->readTables([&](const QSqlDatabase& db) { rows = desk::ClassHardest(db, bank.get()); });
    return rows;
  } catch (const platform::ContentError&) {
    return {};
  }
}

void ProgressHub::finishBackgroundReads() { backgroundReads_->finish(); }

namespace {
// How long a desk write waits for the copy of the server to show it.
constexpr int kCopyRefreshWaitMs = 5000;
}  // namespace

void ProgressHub::afterCopyRefreshed(const instructor::InstructorConnection::Written& done) {
  // The windows read the copy: the row the instructor's connection wrote
  // shows once the copy has it.
  ReadCopy* copy = store_ ? store_->readCopy() : nullptr;
  if (!copy) return done(QString());
  const quint64 request = store_->refreshCopy();
  if (copy->holds(request)) return done(QString());
  // A refresh that fails (the server lost meanwhile) never says so: the
  // write is on the server all the same, so the window is answered after
  // a while without it rather than left waiting.
  auto answered = std::make_shared<bool>(false);
  auto connection = std::make_shared<QMetaObject::Connection>();
  const auto answer = [done, answered, connection] {
    if (*answered) return;
    *answered = true;
    QObject::disconnect(*connection);
    done(QString());
  };
  *connection = QObject::connect(copy, &ReadCopy::refreshed, copy, [copy, request, answer] {
    if (copy->holds(request)) answer();
  });
  QTimer::singleShot(kCopyRefreshWaitMs, copy, answer);
}

void ProgressHub::deskWrite(instructor::InstructorConnection::Write write,
                            instructor::InstructorConnection::Written done) {
  if (store_ && store_->onServer()) {
    // The PCs' role may add the learners' rows only: the instructor's own
    // connection writes, and one lost since is opened again by his password.
    if (!instructorLink_.isOpen()) {
      instructor_.endSession();
      if (!AdmitInstructor(instructor_, report_, &instructorLink_))
        return done(QStringLiteral("пароль преподавателя не проверен сервером класса"));
    }
    instructorLink_.write(std::move(write), [this, done = std::move(done)](const QString& failure) {
      if (failure.isEmpty()) return afterCopyRefreshed(done);
      if (instructorLink_.isOpen()) return done(failure);
      done(failure + QStringLiteral(". Чтобы записать, введите пароль преподавателя снова"));
    });
    return;
  }
  // The instructor's rare writes go on the reading connection, as a
  // registration does, once the queue is written.
  if (!store_ || !store_->canWrite() || !store_->flush())
    return done(store_ && !store_->fault().isEmpty() ? store_->fault()
                                                     : QStringLiteral("хранилище не записывается"));
  QSqlError error;
  done(write(store_->database(), &error) ? QString() : FaultReason(error));
}

progress::ReportWindow* ProgressHub::openReport() {
  if (!isAdministrator()) {
    platform::showMessage(QStringLiteral("Отчет по ученикам"),
                          QStringLiteral("Отчет по ученикам доступен только администратору."));
    return nullptr;
  }
  if (IsOpen(report_)) return BringToFront(report_.data());
  if (!AdmitInstructor(instructor_, nullptr, &instructorLink_)) return nullptr;
  ProgressWindows* windows = AvailableProgressWindows();
  if (!windows) return nullptr;
  // The report spans the class: every learner's rows are copied anew.
  if (store_) store_->refreshCopy();
  ReportDesk desk{
      .rows = [this](const desk::DeskFilter& filter) { return reportRows(filter); },
      .setGroup =
          [this](int learner, const QString& group, DeskDone done) {
            deskWrite(
                [learner, group](const QSqlDatabase& db, QSqlError* error) {
                  return desk::WriteGroup(db, learner, group, error);
                },
                std::move(done));
          },
      .addHomework =
          [this](const desk::Homework& task, DeskDone done) {
            deskWrite(
                [task](const QSqlDatabase& db, QSqlError* error) {
                  return desk::AddHomework(db, task, error).has_value();
                },
                std::move(done));
          },
      .sheet = [this](int learner, const desk::Period& period) { return sheetOf(learner, period); },
      .topics =
          [this] {
            QStringList topics;
            for (const auto& [topic, questions] : TopicQuestionsOf(catalog())) topics << topic;
            return topics;
          },
      .hardest = [this] { return classHardest(); },
      .passChances =
          [this](const std::vector<int>& learners, QObject* window,
                 std::function<void(std::map<int, double>)> done) {
            readPassChances(learners, window, std::move(done));
          }};
  std::vector<ReportRow> rows = reportRows({});
  report_ = windows->report(
      std::move(rows),
      [this](const ReportRow& row) {
        openStatisticsOf(Registration{row.learner, row.number, row.name, {}});
      },
      std::move(desk));
  show(report_);
  // Once a run: the instructor learns the password's weakness without being
  // told again at every session.
  if (!toldWhereThePasswordIs_)
    toldWhereThePasswordIs_ = TellWhereThePasswordIsKept(instructor_, report_, kReportTitle);
  return report_;
}
