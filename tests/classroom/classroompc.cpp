// One PC of a classroom for the two-program test: the whole main window,
// offscreen, on the content tree given as the first argument, with its own
// user folders (settings, the classroom outbox) under the second, as two PCs
// have two home folders. Its boxes and dialogs go through the test platform.
//
//   zorban-classroom-pc TREE HOME
//
// It reads one command a line from standard input and answers each with one
// line of JSON on standard output: {"shown": [...], "boxes": [...],
// "warnings": [...], "error": "..."}, where "shown" is what the command's
// window shows, "boxes" the message boxes it raised and "warnings" the
// status bar's notices about the store. Commands:
//
//   register NAME      the registration dialog; shows the number handed out
//   login NUMBER       both log-in steps with the number's password
//   ticket T CHOICES   ticket T from the grid, answered with the digits of
//                      CHOICES in turn, to its results
//   exam               an exam, every answer the first one
//   mine               "Моя статистика"
//   report PASSWORD    "Отчет по ученикам" through the instructor's password
//   learner NAME       the report's row of NAME opened: his statistics
//   logout             a change of user
//   follow             the names list read again from the server; shows it
//
// Every command that writes waits until the store has written it, so that
// the other PC can read it at once. End of input ends the program.

#include "platform/contentpaths.h"
#include "platform/errorhandler.h"
#include "platform/testplatform.h"
#include "progress/linkedprogresswindows.h"
#include "progress/progresshub.h"
#include "progress/reportwindow.h"
#include "progress/statisticswindow.h"
#include "shell/Ralv1.h"
#include "tests/support/dialogscripts.h"
#include "tests/support/freshcopy.h"
#include "tickets/ticketswindow.h"
#include "users/userfiles.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QProgressBar>
#include <QSettings>
#include <QTableView>
#include <QTimer>

#include <iostream>
#include <string>

namespace {

// Every cell of a table as shown, a row a line: the header first.
QStringList TableText(const QTableView& table) {
  const QAbstractItemModel& model = *table.model();
  QStringList lines;
  QStringList header;
  for (int column = 0; column < model.columnCount(); ++column)
    header << model.headerData(column, Qt::Horizontal).toString();
  lines << header.join(QLatin1Char('|'));
  for (int row = 0; row < model.rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column)
      cells << model.index(row, column).data().toString();
    lines << cells.join(QLatin1Char('|'));
  }
  return lines;
}

// What a window shows in words, in the order its widgets were made: the
// labels (with their accessible names, which carry the ticket colours),
// group titles, progress bars and tables.
QStringList ShownText(const QWidget& window) {
  QStringList shown;
  for (const QWidget* widget : window.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&window)) continue;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
      shown << label->text() + QStringLiteral(" [") + label->accessibleName() + ']';
    else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
      shown << group->title();
    else if (const auto* bar = qobject_cast<const QProgressBar*>(widget))
      shown << bar->text() + QStringLiteral(" [") + bar->accessibleName() + ']';
    else if (const auto* table = qobject_cast<const QTableView*>(widget))
      shown << TableText(*table);
  }
  return shown;
}

class ClassroomPc {
 public:
  explicit ClassroomPc(platform::TestPlatform& platform) : platform_(platform) { window_.show(); }

  QJsonObject run(const QString& line) {
    platform_.clearBoxes();
    const QString command = line.section(QLatin1Char(' '), 0, 0);
    const QString argument = line.section(QLatin1Char(' '), 1);
    QJsonObject reply;
    QString error;
    QStringList shown;
    if (command == QLatin1String("register"))
      error = registerAs(argument, shown);
    else if (command == QLatin1String("login"))
      error = logIn(argument.toInt());
    else if (command == QLatin1String("ticket"))
      error = answerTicket(argument.section(' ', 0, 0).toInt(), argument.section(' ', 1));
    else if (command == QLatin1String("exam"))
      error = takeExam();
    else if (command == QLatin1String("mine"))
      error = awaitCopy() ? showWindow(window_.Progress->openMyStatistics(), shown)
                          : QStringLiteral("no refresh");
    else if (command == QLatin1String("report"))
      error = awaitCopy() ? showReport(argument, shown) : QStringLiteral("no refresh");
    else if (command == QLatin1String("learner"))
      error = showLearner(argument, shown);
    else if (command == QLatin1String("logout"))
      window_.NewPol1->trigger();
    else if (command == QLatin1String("follow"))
      error = follow(shown);
    else
      error = QStringLiteral("unknown command");
    if (ProgressStore() && !ProgressStore()->flush()) error = QStringLiteral("a write failed");
    reply[QStringLiteral("shown")] = QJsonArray::fromStringList(shown);
    reply[QStringLiteral("boxes")] = QJsonArray::fromStringList(platform_.boxTexts());
    reply[QStringLiteral("warnings")] = QJsonArray::fromStringList(warnings());
    if (!error.isEmpty()) reply[QStringLiteral("error")] = error;
    return reply;
  }

 private:
  progress::ProgressStore* ProgressStore() const { return window_.Progress->store(); }

  QStringList warnings() const {
    QStringList visible;
    for (const QLabel* label :
         {window_.Progress->notRecordingLabel(), window_.Progress->serverLostLabel()})
      if (label && label->isVisibleTo(&window_)) visible << label->text();
    return visible;
  }

  QString registerAs(const QString& name, QStringList& shown) {
    platform_.dialogs.push_back(testing_support::RegisterAs(name));
    window_.Registr1->trigger();
    const qsizetype number = ReadUserNames().lastIndexOf(name);
    if (number <= 0) return QStringLiteral("not registered");
    shown << QString::number(number);
    // The next learner comes with a change of user.
    window_.NewPol1->trigger();
    return {};
  }

  QString follow(QStringList& shown) {
    users::LearnersFollower& follower = window_.LearnersFollower();
    const int before = follower.followed();
    follower.follow();
    // Waits for the follower's answer, not for the clock; gives up after
    // a minute.
    bool gaveUp = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&gaveUp] { gaveUp = true; });
    limit.start(60000);
    while (follower.busy() && !gaveUp)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (follower.followed() == before) return QStringLiteral("not followed");
    shown = ReadUserNames();
    return {};
  }

  QString logIn(int number) {
    platform_.dialogs.push_back(testing_support::TypeIntoLogin(QString::number(number)));
    platform_.dialogs.push_back(
        testing_support::TypeIntoLogin(QString::number(UserPassword(number))));
    window_.Ver1->trigger();
    return window_.SessionOpen() ? QString() : QStringLiteral("not logged in");
  }

  QString answerTicket(int ticket, const QString& choices) {
    window_.TicketByNumber1->trigger();
    tickets::TicketsWindow* tickets = window_.TicketsWindow;
    if (!tickets) return QStringLiteral("no tickets window");
    tickets->startTicket(ticket);
    for (const QChar choice : choices) {
      tickets->answer(choice.digitValue());
      tickets->goOn();
    }
    return {};
  }

  // The windows read this PC's copy of the server: what the other PC did is
  // in it once a refresh has come.
  bool awaitCopy() { return !ProgressStore() || testing_support::AwaitFreshCopy(*ProgressStore()); }

  QString takeExam() {
    window_.TicketExam1->trigger();
    tickets::TicketsWindow* tickets = window_.TicketsWindow;
    if (!tickets || !tickets->hasRunningExam()) return QStringLiteral("no exam");
    // Twenty questions, and five more for each block with a mistake.
    for (int asked = 0; asked < 30 && tickets->hasRunningExam(); ++asked) tickets->answer(1);
    return tickets->hasRunningExam() ? QStringLiteral("the exam did not end") : QString();
  }

  QString showWindow(const QWidget* window, QStringList& shown) {
    if (!window) return QStringLiteral("not opened");
    shown = ShownText(*window);
    return {};
  }

  QString showReport(const QString& password, QStringList& shown) {
    platform_.dialogs.push_back(testing_support::EnterInstructorPassword({password}));
    window_.LearnersReport1->trigger();
    report_ = qobject_cast<progress::ReportWindow*>(window_.MdiArea()->activeSubWindow());
    return showWindow(report_, shown);
  }

  QString showLearner(const QString& name, QStringList& shown) {
    if (!report_) return QStringLiteral("no report");
    const QAbstractItemModel& rows = *report_->table()->model();
    for (int row = 0; row < rows.rowCount(); ++row)
      for (int column = 0; column < rows.columnCount(); ++column)
        if (rows.index(row, column).data().toString() == name) {
          report_->openRow(row);
          return showWindow(
              qobject_cast<progress::StatisticsWindow*>(window_.MdiArea()->activeSubWindow()),
              shown);
        }
    return QStringLiteral("not in the report");
  }

  platform::TestPlatform& platform_;
  TRalver window_;
  QPointer<progress::ReportWindow> report_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const QString home = QString::fromLocal8Bit(argv[2]);
  // This PC's own user folders: its settings and its outbox.
  qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/share")));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home + "/settings");
  platform::ZorbanApplication application(argc, argv);
  progress::LinkedProgressWindows progressWindows;
  progress::UseLinkedProgressWindows(&progressWindows);
  platform::ScopedTestPlatform platform;
  platform->contentRoot = QString::fromLocal8Bit(argv[1]);
  ClassroomPc pc(*platform);
  std::string line;
  while (std::getline(std::cin, line)) {
    const QJsonObject reply = pc.run(QString::fromStdString(line));
    std::cout << QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString() << std::endl;
  }
  return 0;
}
