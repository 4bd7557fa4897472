#include "platform/notices.h"
#include "progress/progresshub.h"
#include "progress/reportwindow.h"
#include "progress/statisticswindow.h"
#include "shell/Ralv1.h"
#include "tests/progress/storefixture.h"
#include "tests/support/contentfixture.h"
#include "tests/support/dialogscripts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace progress;
using namespace progress_testing;
using testing_support::ContentTree;

const QuestionCatalog kBank{{QStringLiteral("q1"), 1, {QStringLiteral("Знаки")}},
                            {QStringLiteral("q2"), 1, {QStringLiteral("Знаки")}}};

// The main window on a small tree, driven through its notices as the
// registration and log-in dialogs send them.
class ProgressInShell : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ClearSettings();
    tree.writeUserFiles({QStringLiteral("Администратор"), QStringLiteral("Иванов Иван")}, 1, 1);
  }
  void TearDown() override {
    window.reset();
    testing_support::ClearSettings();
  }
  void start() {
    window = std::make_unique<TRalver>();
    window->Progress->setCatalogProvider([] { return kBank; });
  }
  ProgressHub& hub() { return *window->Progress; }
  void logIn(int number) {
    tree.writeNumbers(number, tree.readInts(QStringLiteral("Base/nomer.000")).value(1));
    window->receiveNotice(platform::UM_NUMBERACCEPTED);
    window->receiveNotice(platform::UM_LOGINOK);
  }
  // What the registration dialog leaves behind: the name on its line, the
  // number handed out last.
  void registerLearner(int number, const QString& name) {
    QStringList names = tree.readLines(QStringLiteral("Base/spisok.000"));
    while (names.size() <= number) names << QString();
    names[number] = name;
    tree.writeLines(QStringLiteral("Base/spisok.000"), names);
    tree.writeNumbers(tree.readInts(QStringLiteral("Base/nomer.000")).value(0), number);
    window->receiveNotice(platform::UM_REGDONE);
  }
  QString storePath() { return tree.path(QStringLiteral("Base/progress.sqlite")); }

  ContentTree tree;
  std::unique_ptr<TRalver> window;
};

TEST_F(ProgressInShell, ATicketWithTwoMistakesShowsEverywhereAndSurvivesARestart) {
  start();
  logIn(1);
  ASSERT_TRUE(hub().recording());
  EXPECT_FALSE(hub().notRecordingLabel()->isVisibleTo(window->statusBar()));
  hub().answerGiven(Answer(QStringLiteral("q1"), false));
  hub().answerGiven(Answer(QStringLiteral("q2"), false, 1));
  hub().setFinished(Ticket(1, 2, 2));
  hub().setFinished(Exam(false, 10, 3));
  EXPECT_EQ(hub().ticketMark(1).tint, TicketColor(TicketState::Good).name());

  window.reset();  // a restart
  start();
  logIn(1);
  EXPECT_EQ(hub().learner()->name, QStringLiteral("Иванов Иван"));
  EXPECT_EQ(hub().mistakeQuestions(), (QStringList{"q1", "q2"}));
  hub().setFinished(Ticket(1, 3, 20));
  EXPECT_EQ(hub().ticketMark(1).tint, TicketColor(TicketState::Bad).name());
  EXPECT_TRUE(hub().ticketMark(2).tint.isEmpty());
  progress::StatisticsWindow* mine = hub().openMyStatistics();
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->windowTitle(), QStringLiteral("Моя статистика — Иванов Иван"));
  EXPECT_EQ(mine->examTable()->model()->rowCount(), 1);
  EXPECT_EQ(hub().openReport(), nullptr);  // a learner gets no report
  EXPECT_EQ(tree.platform().boxTexts().last(),
            QStringLiteral("Отчет по ученикам доступен только администратору."));

  logIn(0);
  tree.platform().dialogs.push_back(
      testing_support::EnterInstructorPassword({QStringLiteral("пароль учителя")}));
  progress::ReportWindow* report = hub().openReport();
  ASSERT_TRUE(report);
  QAbstractItemModel* rows = report->table()->model();
  ASSERT_EQ(rows->rowCount(), 1);
  EXPECT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("Иванов Иван"));
  EXPECT_EQ(rows->index(0, 2).data().toString(), QStringLiteral("2"));
  EXPECT_EQ(rows->index(0, 4).data().toString(), QStringLiteral("0 из 1"));
  const int before = static_cast<int>(window->MdiArea()->subWindowList().size());
  report->openRow(0);
  EXPECT_EQ(window->MdiArea()->subWindowList().size(), before + 1);
  EXPECT_EQ(window->MdiArea()->subWindowList().last()->windowTitle(),
            QStringLiteral("Статистика — Иванов Иван"));
}

TEST_F(ProgressInShell, ANumberRegisteredAgainBelongsToTheNewLearnerOnly) {
  start();
  logIn(1);
  hub().answerGiven(Answer(QStringLiteral("q1"), false));
  registerLearner(1, QStringLiteral("Петров Пётр"));
  logIn(1);
  EXPECT_EQ(hub().learner()->name, QStringLiteral("Петров Пётр"));
  EXPECT_TRUE(hub().mistakeQuestions().isEmpty());
  // A name changed in the list without a registration is a new holder too.
  QStringList names = tree.readLines(QStringLiteral("Base/spisok.000"));
  names[1] = QStringLiteral("Сидоров");
  tree.writeLines(QStringLiteral("Base/spisok.000"), names);
  logIn(1);
  EXPECT_EQ(hub().learner()->name, QStringLiteral("Сидоров"));
  const auto report = LearnersReport(*hub().store(), kBank);
  ASSERT_EQ(report.size(), 3u);
  EXPECT_EQ(report[0].name, QStringLiteral("Иванов Иван"));
  EXPECT_EQ(report[0].questionsSeen, 1);
  EXPECT_EQ(report[1].name, QStringLiteral("Петров Пётр"));
  EXPECT_EQ(report[2].name, QStringLiteral("Сидоров"));
}

TEST_F(ProgressInShell, AStoreThatCannotBeWrittenIsNamedOnceAndStudyGoesOn) {
  tree.writeBytes(QStringLiteral("Base/progress.sqlite"), QByteArray(4096, '\x13'));
  start();
  logIn(1);
  hub().answerGiven(Answer(QStringLiteral("q1"), false));
  hub().setFinished(Ticket(1, 2));
  logIn(1);
  EXPECT_FALSE(hub().recording());
  EXPECT_TRUE(hub().notRecordingLabel()->isVisibleTo(window->statusBar()));
  EXPECT_EQ(hub().notRecordingLabel()->text(), QStringLiteral("Результаты не сохраняются"));
  QStringList faults;
  for (const QString& text : tree.platform().boxTexts())
    if (text.contains(QStringLiteral("progress.sqlite"))) faults << text;
  ASSERT_EQ(faults.size(), 1);
  EXPECT_TRUE(faults[0].contains(QStringLiteral("файл поврежден"))) << faults[0].toStdString();
  EXPECT_TRUE(hub().mistakeQuestions().isEmpty());
  EXPECT_TRUE(hub().openMyStatistics());
  EXPECT_EQ(tree.readBytes(QStringLiteral("Base/progress.sqlite")), QByteArray(4096, '\x13'));
}

TEST_F(ProgressInShell, AWriteThatFailsMidwayStopsRecordingWithOneBox) {
  start();
  logIn(1);
  ASSERT_TRUE(hub().recording());
  // Another program takes the file and keeps it.
  {
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "holder");
    other.setDatabaseName(storePath());
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")));
    hub().answerGiven(Answer(QStringLiteral("q1"), false));
    hub().answerGiven(Answer(QStringLiteral("q2"), false));
    // The window went on; the writer thread gives up after the busy wait.
    EXPECT_FALSE(hub().store()->flush());
    QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
    other.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("holder"));
  QCoreApplication::processEvents();  // the failure reaches this thread
  EXPECT_FALSE(hub().recording());
  EXPECT_TRUE(hub().notRecordingLabel()->isVisibleTo(window->statusBar()));
  const QStringList texts = tree.platform().boxTexts();
  EXPECT_EQ(texts.filter(QStringLiteral("файл занят другой программой")).size(), 1);
}

// A lock held longer than the busy wait stops recording for a while, not
// for the rest of the run: once it is gone, the next answer opens the store
// again, says so, and is kept.
TEST_F(ProgressInShell, RecordingResumesOnceTheLockIsGone) {
  start();
  QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "holder");
  other.setDatabaseName(storePath());
  {
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    logIn(1);
    EXPECT_FALSE(hub().recording());
    EXPECT_TRUE(hub().notRecordingLabel()->isVisibleTo(window->statusBar()));
    hub().answerGiven(Answer(QStringLiteral("q1"), false));  // lost: said so
    QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
    other.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("holder"));
  tree.platform().now = tree.platform().now.addSecs(10);
  hub().answerGiven(Answer(QStringLiteral("q2"), false));
  EXPECT_TRUE(hub().recording());
  EXPECT_FALSE(hub().notRecordingLabel()->isVisibleTo(window->statusBar()));
  ASSERT_TRUE(hub().store()->flush());
  EXPECT_EQ(hub().mistakeQuestions(), QStringList{"q2"});
  // One box when it stopped, one when it resumed, in that order.
  const QStringList texts = tree.platform().boxTexts();
  EXPECT_EQ(texts.filter(QStringLiteral("файл занят другой программой")).size(), 1);
  EXPECT_EQ(texts.filter(QStringLiteral("снова доступен")).size(), 1);
  EXPECT_TRUE(texts.last().contains(QStringLiteral("снова доступен")));
}

// A damaged table blocks no command: the grid and the mistakes show
// nothing, a box says why in Russian, and study goes on unrecorded.
TEST_F(ProgressInShell, ADamagedTableLetsStudyGoOnUnrecorded) {
  start();
  logIn(1);
  ASSERT_TRUE(hub().store()->flush());
  tree.platform().clearBoxes();
  {
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "spoiler");
    other.setDatabaseName(storePath());
    ASSERT_TRUE(other.open());
    QSqlQuery spoil(other);
    ASSERT_TRUE(spoil.exec(QStringLiteral("DROP TABLE finished_sets")));
    ASSERT_TRUE(spoil.exec(QStringLiteral("CREATE TABLE finished_sets (x)")));
    other.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("spoiler"));
  EXPECT_TRUE(hub().ticketMark(1).tint.isEmpty());
  EXPECT_FALSE(hub().recording());
  EXPECT_TRUE(hub().notRecordingLabel()->isVisibleTo(window->statusBar()));
  const QStringList texts = tree.platform().boxTexts();
  ASSERT_EQ(texts.size(), 1) << texts.join('\n').toStdString();
  EXPECT_TRUE(texts[0].contains(QStringLiteral("файл поврежден")));
  EXPECT_TRUE(texts[0].contains(QStringLiteral("результаты не сохраняются")));
  hub().answerGiven(Answer(QStringLiteral("q1"), false));  // no second box, no throw
  EXPECT_EQ(tree.platform().boxTexts().size(), 1);
}

// The file deleted while the learner studies: said at the next answer,
// and a new file takes the answers from the next try on. A link put in its
// place is never followed.
TEST_F(ProgressInShell, AFileTakenAwayWhileStudyingIsNoticedAndSaid) {
  ZORBAN_POSIX_ONLY("removing a file the program holds open (Windows refuses it)");
  start();
  logIn(1);
  hub().answerGiven(Answer(QStringLiteral("q1"), false));
  ASSERT_TRUE(hub().store()->flush());
  tree.platform().clearBoxes();
  for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
    QFile::remove(storePath() + suffix);
  hub().answerGiven(Answer(QStringLiteral("q2"), false));
  EXPECT_FALSE(hub().recording());
  ASSERT_EQ(tree.platform().boxTexts().size(), 1u);
  EXPECT_TRUE(tree.platform().boxTexts()[0].contains(QStringLiteral("файл удален или заменен")));
  tree.platform().now = tree.platform().now.addSecs(10);
  hub().answerGiven(Answer(QStringLiteral("q2"), false));
  EXPECT_TRUE(hub().recording());
  ASSERT_TRUE(hub().store()->flush());
  EXPECT_EQ(hub().mistakeQuestions(), QStringList{"q2"});

  QTemporaryDir outside;
  const QString elsewhere = outside.filePath(QStringLiteral("elsewhere.sqlite"));
  ASSERT_TRUE(QFile::rename(storePath(), elsewhere));
  ASSERT_TRUE(QFile::link(elsewhere, storePath()));
  tree.platform().clearBoxes();
  hub().answerGiven(Answer(QStringLiteral("q1"), false));
  tree.platform().now = tree.platform().now.addSecs(10);
  hub().answerGiven(Answer(QStringLiteral("q1"), false));
  EXPECT_FALSE(hub().recording());
  EXPECT_EQ(tree.platform().boxTexts().size(), 1u);
}

// The file replaced by another (a copy put back, a backup restored) while
// the learner studies: one box says so, however many answers follow before
// the store is opened again.
TEST_F(ProgressInShell, AFileReplacedWhileStudyingIsSaidOnce) {
  ZORBAN_POSIX_ONLY("replacing a file the program holds open (Windows refuses it)");
  start();
  logIn(1);
  hub().answerGiven(Answer(QStringLiteral("q1"), false));
  ASSERT_TRUE(hub().store()->flush());
  tree.platform().clearBoxes();
  const QString copy = storePath() + QStringLiteral(".copy");
  ASSERT_TRUE(QFile::copy(storePath(), copy));
  for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
    QFile::remove(storePath() + suffix);
  ASSERT_TRUE(QFile::rename(copy, storePath()));
  for (const char* question : {"q2", "q3", "q4"})
    hub().answerGiven(Answer(QString::fromLatin1(question), false));
  EXPECT_FALSE(hub().recording());
  EXPECT_TRUE(hub().notRecordingLabel()->isVisibleTo(window->statusBar()));
  EXPECT_TRUE(hub().notRecordingLabel()->toolTip().contains(QStringLiteral("удален или заменен")));
  const QStringList texts = tree.platform().boxTexts();
  ASSERT_EQ(texts.size(), 1) << texts.join('\n').toStdString();
  EXPECT_TRUE(texts[0].contains(QStringLiteral("файл удален или заменен во время работы")))
      << texts[0].toStdString();
  EXPECT_TRUE(texts[0].contains(QDir::toNativeSeparators(storePath()))) << texts[0].toStdString();
}

}  // namespace
