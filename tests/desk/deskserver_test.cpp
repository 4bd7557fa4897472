// The instructor's desk on a classroom server: the report of a PC set up
// by "classroom init" writes groups and homework through the connection
// the instructor's password opened, never through the PCs' role.

#include "platform/notices.h"
#include "progress/reportwindow.h"
#include "shell/Ralv1.h"
#include "tests/support/contentfixture.h"
#include "tests/support/dialogscripts.h"
#include "tests/support/testserver.h"
#include "tests/support/turnevents.h"
#include "tests/tickets/ticketfixture.h"
#include "tools/zorban-content/classroomsetup.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The role is the cluster's: every test program that sets its password
// sets this one.
const QString kInstructorPassword = QStringLiteral("пароль учителя");

class DeskOnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
    const content_tool::ClassroomReport init =
        content_tool::InitClassroom(database.settings(), kInstructorPassword);
    ASSERT_TRUE(init.ok) << init.lines.join('\n').toStdString();
    testing_support::ClearSettings();
    classroom::ServerSettings learner = database.settings();
    learner.user = QLatin1String(classroom::kLearnerRole);
    tree.writeLines(QStringLiteral("Base/settings.ini"),
                    testing_support::ClassroomSection(learner));
    tree.writeUserFiles({QStringLiteral("Администратор"), QStringLiteral("Иванов Иван"),
                         QStringLiteral("Петров Петр")},
                        1, 1);
    tree.writeBytes("lists/tickets.json", tickets::TicketBankJson(tickets_test::MakeBank(2)));
    window = std::make_unique<TRalver>();
  }
  void TearDown() override {
    window.reset();
    testing_support::ClearSettings();
  }
  void logIn(int number) {
    tree.writeNumbers(number, 1);
    window->receiveNotice(platform::UM_NUMBERACCEPTED);
    window->receiveNotice(platform::UM_LOGINOK);
  }
  // The value the schema's owner reads.
  QString ownerReads(const QString& sql) {
    const QString name = QStringLiteral("desk-owner");
    QString value;
    {
      classroom::OpenServerConnection(database.settings(), name);
      QSqlQuery query(QSqlDatabase::database(name, false));
      if (query.exec(sql) && query.next()) value = query.value(0).toString();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
  }
  // Clicks `button` and turns the events until the server's answer has
  // given it back: an event, never a time.
  void clickAndAwait(QPushButton* button) {
    button->click();
    testing_support::TurnEventsUntil([&] { return button->isEnabled(); });
  }
  QString cell(progress::ReportWindow* report, int row, int column) {
    return report->table()->model()->index(row, column).data().toString();
  }

  testing_support::ScratchDatabase database;
  testing_support::ContentTree tree;
  std::unique_ptr<TRalver> window;
};

TEST_F(DeskOnServer, GroupsAndHomeworkAreWrittenThroughTheInstructorsConnection) {
  logIn(1);
  logIn(2);
  logIn(0);
  tree.platform().dialogs.push_back(
      testing_support::EnterInstructorPassword({kInstructorPassword}));
  window->LearnersReport1->trigger();
  auto* report = qobject_cast<progress::ReportWindow*>(window->MdiArea()->subWindowList().last());
  ASSERT_TRUE(report);
  ASSERT_EQ(report->table()->model()->rowCount(), 2);
  report->table()->setCurrentIndex(report->table()->model()->index(0, 0));
  tree.platform().clearBoxes();  // the greetings of the log-ins

  report->groupEdit()->setText(QStringLiteral("Группа 12, весна"));
  clickAndAwait(report->groupButton());
  EXPECT_TRUE(tree.platform().boxTexts().isEmpty())
      << tree.platform().boxTexts().join(" | ").toStdString();
  EXPECT_EQ(cell(report, 0, 7), QStringLiteral("Группа 12, весна"));
  report->taskLearner()->setCurrentIndex(1);  // everyone
  report->taskItems()->setText(QStringLiteral("1"));
  clickAndAwait(report->taskButton());
  EXPECT_EQ(cell(report, 0, 10), QStringLiteral("0 / 0 / 1"));
  EXPECT_EQ(cell(report, 1, 10), QStringLiteral("0 / 0 / 1"));
  EXPECT_EQ(ownerReads(QStringLiteral("SELECT COUNT(*) FROM homework WHERE learner IS NULL")), "1");
  // The connection is the instructor's role's.
  EXPECT_EQ(ownerReads(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE usename ="
                                      " 'zorban_instructor' AND datname = current_database()")),
            "1");

  // The server drops the connection: the write says so, and the next one
  // asks for the password again and goes through the new connection.
  ownerReads(
      QStringLiteral("SELECT pg_terminate_backend(pid, 60000) FROM pg_stat_activity WHERE"
                     " usename = 'zorban_instructor' AND datname = current_database()"));
  report->groupEdit()->clear();
  clickAndAwait(report->groupButton());
  ASSERT_EQ(tree.platform().boxTexts().size(), 1);
  EXPECT_TRUE(
      tree.platform().boxTexts()[0].startsWith(QStringLiteral("Не записано: сервер класса")))
      << tree.platform().boxTexts()[0].toStdString();
  EXPECT_TRUE(tree.platform().boxTexts()[0].endsWith(
      QStringLiteral("Чтобы записать, введите пароль преподавателя снова")));
  EXPECT_EQ(cell(report, 0, 7), QStringLiteral("Группа 12, весна"));
  tree.platform().dialogs.push_back(
      testing_support::EnterInstructorPassword({kInstructorPassword}));
  clickAndAwait(report->groupButton());
  EXPECT_EQ(tree.platform().boxTexts().size(), 1);
  EXPECT_EQ(cell(report, 0, 7), QString());
  EXPECT_EQ(ownerReads(QStringLiteral("SELECT COUNT(*) FROM learner_groups")), "0");
}

}  // namespace
