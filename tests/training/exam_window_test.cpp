// The exam, the competition and the bank drills in the training window, as
// a learner goes through them: clicks on the answer pictures, the buttons,
// the timer's tick, the leaderboard page and its file.

#include "platform/contentpaths.h"
#include "platform/gifwriter.h"
#include "platform/keylatch.h"
#include "platform/notices.h"
#include "platform/rxgifanimator.h"
#include "reading/CppWebBrowser.h"
#include "shell/Ralv1.h"
#include "tests/support/contentfixture.h"
#include "tests/support/drillstate.h"
#include "training/BILET.h"
#include "training/clientdataset.h"
#include "training/leaderboard.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

const QString kAllAnswered = QStringLiteral("Вы прошли все вопросы, заложенные в БД.");

struct NoticeLog : platform::NoticeTarget {
  std::vector<int> notices;
  void receiveNotice(int message) override { notices.push_back(message); }
};

// n picture questions "Знак k" whose key and wrong answers are sign and
// marking pictures, every picture written.
QStringList PictureQuestions(int n) {
  QStringList lines;
  for (int k = 0; k < n; ++k)
    lines << QStringLiteral("Знак %1").arg(k) << QStringLiteral("ts1_%1").arg(k)
          << QStringLiteral("TS2_%1").arg(k) << QStringLiteral("mark3_%1").arg(k);
  return lines;
}

// n number questions "prefix k" whose right option is k mod 3 + 1; `filler`
// fills the unused lines.
QStringList NumberQuestions(const QString& prefix, int n, const QString& filler) {
  QStringList lines;
  for (int k = 0; k < n; ++k)
    lines << QStringLiteral("%1 %2?<br>1. а<br>2. б<br>3. в").arg(prefix).arg(k)
          << QStringLiteral("MARK25010%1").arg(k % 3 + 1) << filler << filler;
  return lines;
}

class ExamWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ClearSettings();
    useUser(1);
    QDir().mkpath(tree.path("FILE"));
    for (int n = 1; n <= 3; ++n)
      writeGif(QStringLiteral("FILE/Marking/images/mark25010%1.gif").arg(n));
    writeTable({});
    writeBanks(PictureQuestions(10), NumberQuestions("Неисправность", 8, "0"),
               NumberQuestions("Помощь", 8, ""));
    ralver = std::make_unique<TRalver>();
    ralver->FontSize = 8;
  }
  void TearDown() override {
    delete bil.data();
    ralver.reset();
    testing_support::ClearSettings();
  }

  void useUser(int number) {
    tree.writeUserFiles({QStringLiteral("Администратор"), QStringLiteral("Петров Пётр")}, number,
                        1);
  }
  void writeGif(const QString& relative) {
    QImage image(32, 24, QImage::Format_ARGB32);
    image.fill(QColor(30, 90, 200));
    const QString full = tree.path(relative);
    QDir().mkpath(QFileInfo(full).path());
    ASSERT_TRUE(platform::WriteGif(full, image));
  }
  void writeBanks(const QStringList& signs, const QStringList& repair, const QStringList& med) {
    tree.writeLines("lists/tsmarkexamen.html", signs);
    tree.writeLines("lists/repair.html", repair);
    tree.writeLines("lists/med.html", med);
    for (const QString& line : signs) {
#ifdef Q_OS_WIN
      // A backslash in a file's name is a folder on Windows: no picture.
      if (line.contains('\\')) continue;
#endif
      if (line.startsWith("ts", Qt::CaseInsensitive))
        writeGif("FILE/TrafficSigns/images/" + line + ".gif");
      if (line.startsWith("ma", Qt::CaseInsensitive) &&
          !line.startsWith("mark2501", Qt::CaseInsensitive))
        writeGif("FILE/Marking/images/" + line + ".gif");
    }
  }
  void writeTable(const leaderboard::Table& table) {
    QDir().mkpath(tree.path("Base"));
    leaderboard::WriteTableFile(tree.path("Base/result1.cds"), table);
  }
  leaderboard::Table readTable() {
    return leaderboard::ReadTableFile(tree.path("Base/result1.cds"));
  }

  TBil& open(int mode) {
    bil = new TBil(ralver->LinksForTraining());
    bil->SetupMode(static_cast<TrainingMode>(mode), &log);
    bil->FFontSize = 8;
    bil->resize(1000, 760);
    bil->show();
    return *bil;
  }
  TRxGIFAnimator* picture(int position) const {
    TRxGIFAnimator* const pictures[3] = {bil->RxGIFAnimator1, bil->RxGIFAnimator2,
                                         bil->RxGIFAnimator3};
    return pictures[position];
  }
  // A click on the answer picture at `position`, as the learner makes it.
  void click(int position) { QTest::mouseClick(picture(position), Qt::LeftButton); }
  void answer(bool right) {
    click(right ? bil->Drill().RightPosition() : (bil->Drill().RightPosition() + 1) % 3);
  }
  void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  QString questionShown() const {
    const QStringList lines = tree.readLines("FILE/t1.html");
    return lines.size() > 8 ? lines.at(8) : QString();
  }
  QString pictureName(int position) const {
    return QFileInfo(picture(position)->FileName()).fileName();
  }
  int questionsLeft() const {
    return static_cast<int>(testing_support::WorkListOf(*bil).size() / 4);
  }

  testing_support::ContentTree tree;
  std::unique_ptr<TRalver> ralver;
  QPointer<TBil> bil;
  NoticeLog log;
};

// --- exam ---

TEST_F(ExamWindowTest, AnExamRunsToItsVerdict) {
  struct Case {
    int wrong;
    bool passed;
  };
  for (const Case c : {Case{2, true}, Case{3, false}, Case{1, true}}) {
    SCOPED_TRACE(c.wrong);
    delete bil.data();
    TBil& window = open(tmExam);
    EXPECT_FALSE(window.ComboBox1->isVisible());
    EXPECT_EQ(window.Label1->text(),
              "Кликните мышкой по рисунку, соответствующему правильному ответу!");
    EXPECT_EQ(window.Button3->text(), "Прекратить экзамен");
    EXPECT_EQ(window.Label3->text(), "");
    std::set<QString> asked;
    for (int i = 0; i < 20; ++i) {
      ASSERT_EQ(window.Label5->text(),
                QStringLiteral("Осталось ответить на %1 вопросов").arg(20 - i));
      asked.insert(questionShown());
      answer(i < 20 - c.wrong);  // the last answers wrong
      // No feedback: the next question is on show at once.
      EXPECT_FALSE(window.Button1->isVisible());
      EXPECT_EQ(window.Label1->text(),
                "Кликните мышкой по рисунку, соответствующему правильному ответу!");
    }
    EXPECT_EQ(asked.size(), 20u);  // no question twice
    EXPECT_EQ(window.Mode(), tmFinished);
    EXPECT_EQ(window.Label5->text(), QStringLiteral("Правильных ответов - %1. Неверных - %2. %3")
                                         .arg(20 - c.wrong)
                                         .arg(c.wrong)
                                         .arg(c.passed ? "Экзамен сдан!" : "Экзамен не сдан."));
    EXPECT_EQ(window.Button3->text(), c.passed ? "Экзамен закончен. Поздравляю с успехом!"
                                               : "Экзамен закончен. Приходите еще раз!");
    EXPECT_FALSE(window.CppWebBrowser1->isVisible());
    EXPECT_FALSE(window.Label1->isVisible());
    // Nothing is left to answer: no answer picture stays to be clicked, and
    // a digit key answers nothing.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(picture(i)->isVisible());
    EXPECT_FALSE(window.RxGIFAnimator4->isVisible());
    ralver->NoKey1->setChecked(true);
    platform::DigitKeys().Press(platform::DigitKey::Main1);
    platform::DigitKeys().Release(platform::DigitKey::Main1);
    window.Timer1Timer();
    EXPECT_FALSE(window.Button1->isVisible());
    ralver->NoKey1->setChecked(false);
    platform::DigitKeys().Reset();
  }
  EXPECT_TRUE(tree.platform().boxes.empty());
}

TEST_F(ExamWindowTest, TheExamThroughTheMainWindowCommand) {
  ralver->Examen1Click();
  bil = ralver->TrainingWindow.data();
  ASSERT_TRUE(bil);
  for (int i = 0; i < 20; ++i) answer(true);
  EXPECT_TRUE(bil->Label5->text().endsWith("Экзамен сдан!"));
  press(bil->Button3);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(bil);
  EXPECT_FALSE(ralver->TrainingOpen());
}

TEST_F(ExamWindowTest, ASmallBankIsAskedWholeAndJudgedOnItsCount) {
  writeBanks(PictureQuestions(2), {}, NumberQuestions("Помощь", 1, ""));
  TBil& window = open(tmExam);
  EXPECT_EQ(window.Label5->text(), "Осталось ответить на 3 вопросов");
  answer(true);
  answer(false);
  answer(true);
  EXPECT_EQ(window.Label5->text(), "Правильных ответов - 2. Неверных - 1. Экзамен сдан!");
}

TEST_F(ExamWindowTest, PictureQuestionsShowTheKeyAtTheRightSlot) {
  writeBanks(PictureQuestions(1), {}, {});
  for (int second = 0; second < 6; ++second) {
    tree.platform().now = QDateTime(QDate(2026, 1, 1), QTime(12, 0, second));
    delete bil.data();
    TBil& window = open(tmExam);
    EXPECT_EQ(questionShown(), "Знак 0");
    EXPECT_EQ(pictureName(window.Drill().RightPosition()), "ts1_0.gif");
    std::set<QString> names;
    for (int i = 0; i < 3; ++i) names.insert(pictureName(i));
    EXPECT_EQ(names, (std::set<QString>{"ts1_0.gif", "TS2_0.gif", "mark3_0.gif"}));
    EXPECT_EQ(testing_support::PickOf(window, 0),
              testing_support::QuestionsOf(window).QuestionLine() + 1);
    answer(true);
    EXPECT_EQ(window.Drill().Counts().successes, 1);
  }
}

TEST_F(ExamWindowTest, NumberKeysInAnyCase) {
  writeBanks({"Сколько?<br>1. 1<br>2. 2<br>3. 3", "mArK2501x2", "ts9", "ts9"}, {}, {});
  TBil& window = open(tmExam);
  EXPECT_EQ(window.Drill().RightPosition(), 1);
  EXPECT_EQ(pictureName(0), "mark250101.gif");
  EXPECT_EQ(pictureName(1), "mark250102.gif");
  EXPECT_EQ(pictureName(2), "mark250103.gif");
  click(1);
  EXPECT_EQ(window.Drill().Counts().successes, 1);
  EXPECT_EQ(window.Drill().Counts().failures, 0);
}

TEST_F(ExamWindowTest, ANameOfNoPictureLeavesItsPositionEmpty) {
  writeBanks({"Знак?", "ts1_0", "nothing", "0"}, {}, {});
  writeGif("FILE/TrafficSigns/images/ts1_0.gif");
  TBil& window = open(tmCompetition);
  int empty = 0;
  for (int i = 0; i < 3; ++i) empty += picture(i)->IsEmpty() ? 1 : 0;
  EXPECT_EQ(empty, 2);
  EXPECT_EQ(pictureName(window.Drill().RightPosition()), "ts1_0.gif");
  // Shown again after "Новый выбор", no picture of the turn before stays.
  answer(true);
  press(window.Button1);
  empty = 0;
  for (int i = 0; i < 3; ++i) empty += picture(i)->IsEmpty() ? 1 : 0;
  EXPECT_EQ(empty, 2);
}

TEST_F(ExamWindowTest, BadBankLinesAreReportedWithFileAndLine) {
  struct Case {
    QStringList signs;
    QString file;
    QString line;
  };
  const Case cases[] = {
      {{"Знак?", "ts1_0", "TS/../../secret", "0"}, "lists/tsmarkexamen.html", "строка 3"},
      {{"Знак?", "ts1_0", "ma..\\x", "0"}, "lists/tsmarkexamen.html", "строка 3"},
      {{"Сколько?", "MARK2501", "", ""}, "lists/tsmarkexamen.html", "строка 2"},
  };
  for (const Case& c : cases) {
    writeBanks(c.signs, {}, {});
    tree.platform().clearBoxes();
    delete bil.data();
    TBil& window = open(tmExam);
    ASSERT_EQ(tree.platform().boxes.size(), 1u);
    const QString text = tree.platform().boxes[0].text;
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(tree.path(c.file))) && text.contains(c.line))
        << text.toStdString();
    EXPECT_FALSE(window.Drill().AwaitsAnswer());
    EXPECT_TRUE(window.isVisible());
  }
}

TEST_F(ExamWindowTest, EveryWayOfClosingSendsTheNoticeOnce) {
  // As a child of the main window's area, where a second close reaches the
  // window again before it is freed: the finishing button and the frame,
  // and the frame twice.
  for (bool button : {true, false}) {
    SCOPED_TRACE(button);
    log.notices.clear();
    QMdiArea area;
    TBil& window = open(tmSignNames);
    area.addSubWindow(&window);
    area.show();
    if (button)
      press(window.Button3);
    else
      window.close();
    window.close();
    EXPECT_EQ(log.notices, std::vector<int>{platform::UM_TRAININGCLOSED});
    delete bil.data();
  }
}

TEST_F(ExamWindowTest, ABankThatFailedToLoadTakesNoAnswer) {
  // A key without its digit stops the set-up before the first question.
  writeBanks({}, {"Неисправность?", "MARK2501", "0", "0"}, {"Помощь?", "MARK2501", "0", "0"});
  for (int mode : {tmExam, tmVehicleAdmission, tmFirstAid}) {
    SCOPED_TRACE(mode);
    tree.platform().clearBoxes();
    delete bil.data();
    TBil& window = open(mode);
    ASSERT_EQ(tree.platform().boxes.size(), 1u);
    window.RxGIFAnimator1Click();
    window.RxGIFAnimator2Click();
    window.RxGIFAnimator3Click();
    EXPECT_EQ(window.Drill().Counts().successes + window.Drill().Counts().failures, 0);
    EXPECT_TRUE(window.Button1->isHidden());
  }
}

TEST_F(ExamWindowTest, AMissingPictureIsNamedBeforeTheFirstQuestion) {
  // Also when only a later question names it: no turn is left half shown.
  QStringList signs = PictureQuestions(3);
  signs << "Знак?"
        << "ts1_0"
        << "ts_missing"
        << "0";
  writeBanks(signs, {}, {});
  QFile::remove(tree.path("FILE/TrafficSigns/images/ts_missing.gif"));
  for (const int mode : {tmExam, tmCompetition}) {
    tree.platform().clearBoxes();
    delete bil.data();
    TBil& window = open(mode);
    ASSERT_EQ(tree.platform().boxes.size(), 1u);
    const QString text = tree.platform().boxes[0].text;
    EXPECT_TRUE(text.contains("ts_missing.gif") && text.contains("строка 15"))
        << text.toStdString();
    EXPECT_FALSE(window.Drill().AwaitsAnswer());
    EXPECT_TRUE(window.isVisible());
  }
}

TEST_F(ExamWindowTest, TheSampleTreeRunsEveryModeToItsEnd) {
  tree.copySampleTree();
  useUser(1);
  TBil& exam = open(tmExam);
  for (int i = 0; i < 20; ++i) answer(true);
  EXPECT_EQ(exam.Label5->text(), "Правильных ответов - 20. Неверных - 0. Экзамен сдан!");

  for (const int mode : {tmVehicleAdmission, tmFirstAid}) {
    delete bil.data();
    TBil& drill = open(mode);
    while (drill.Mode() != tmFinished && questionsLeft() > 0) {
      answer(true);
      press(drill.Button2);
    }
    EXPECT_EQ(drill.Label5->text(), kAllAnswered);
  }

  delete bil.data();
  TBil& competition = open(tmCompetition);
  answer(true);
  press(competition.Button2);
  answer(false);
  press(competition.Button1);
  answer(true);
  press(competition.Button3);
  EXPECT_EQ(competition.Label4->text(),
            "Петров Пётр! Поздравляю! Вы вошли в двадцатку сильнейших, заняв 1 место c 1 баллами!");
  EXPECT_EQ(readTable().size(), 1u);
  EXPECT_TRUE(tree.platform().boxes.empty()) << tree.platform().boxTexts().join("\n").toStdString();
}

// --- competition ---

TEST_F(ExamWindowTest, ACompetitionScoresAndStopsWithItsPlace) {
  TBil& window = open(tmCompetition);
  const int all = 10 + 8 + 8;
  EXPECT_EQ(window.Label5->text(), QStringLiteral("На данный момент в БД вопросов: %1").arg(all));
  EXPECT_EQ(window.Label3->text(), "Успешных ответов: 0");
  EXPECT_EQ(window.Label2->text(), "Неудачных ответов: 0");
  EXPECT_TRUE(window.Label3->isVisible());
  EXPECT_EQ(window.Button3->text(), "Прекратить соревнование");

  const int wrongSlot = (window.Drill().RightPosition() + 1) % 3;
  const int rightSlot = window.Drill().RightPosition();
  click(wrongSlot);
  EXPECT_EQ(window.Label1->text(),
            QStringLiteral("Ответ %1. Ответ не верен. Правильный ответ - %2.")
                .arg(wrongSlot + 1)
                .arg(rightSlot + 1));
  EXPECT_EQ(window.Label2->text(), "Неудачных ответов: 1");
  EXPECT_TRUE(window.Button1->isVisible());
  EXPECT_FALSE(window.Button2->isVisible());
  click(rightSlot);  // the turn is closed
  EXPECT_EQ(window.Drill().Counts().successes, 0);
  press(window.Button1);
  EXPECT_EQ(questionsLeft(), all);

  for (int i = 0; i < 3; ++i) {
    answer(true);
    EXPECT_TRUE(window.Label1->text().endsWith(
        ". Вы успешно ответили на вопрос. Вы можете удалить данный вопрос из списка!"));
    press(window.Button2);
  }
  EXPECT_EQ(questionsLeft(), all - 3);
  EXPECT_EQ(window.Label5->text(),
            QStringLiteral("На данный момент в БД вопросов: %1").arg(all - 3));
  EXPECT_EQ(window.Label3->text(), "Успешных ответов: 3");

  press(window.Button3);
  EXPECT_EQ(window.Mode(), tmFinished);
  EXPECT_EQ(window.Notebook1->currentWidget(), window.Page2);
  EXPECT_EQ(window.Label4->text(),
            "Петров Пётр! Поздравляю! Вы вошли в двадцатку сильнейших, заняв 1 место c 2 баллами!");
  EXPECT_EQ(window.Label4->textFormat(), Qt::PlainText);
  const leaderboard::Table table = readTable();
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0], leaderboard::MakeRecord("Петров Пётр", 2));
  EXPECT_EQ(window.ClientDataSet1->RecordCount(), 1);
  EXPECT_EQ(window.DBGrid1->model(), window.ClientDataSet1);
  EXPECT_TRUE(tree.platform().boxes.empty());
}

TEST_F(ExamWindowTest, ACompetitionOverTheWholeBankEndsOnTheBoard) {
  writeBanks(PictureQuestions(1), NumberQuestions("Неисправность", 1, "0"),
             NumberQuestions("Помощь", 1, ""));
  writeTable({leaderboard::MakeRecord("A", 5), leaderboard::MakeRecord("B", 2)});
  TBil& window = open(tmCompetition);
  for (int i = 0; i < 3; ++i) {
    answer(true);
    press(window.Button2);
  }
  EXPECT_EQ(window.Mode(), tmFinished);
  EXPECT_EQ(window.Label5->text(), kAllAnswered);
  EXPECT_FALSE(window.CppWebBrowser1->isVisible());
  EXPECT_EQ(window.Label3->text(), "Успешных ответов: 3");
  EXPECT_EQ(window.Notebook1->currentWidget(), window.Page1);
  window.Timer1Timer();
  EXPECT_EQ(window.Notebook1->currentWidget(), window.Page2);
  EXPECT_TRUE(window.Label4->text().contains("заняв 2 место c 3 баллами!"));
  std::vector<QString> names;
  for (const auto& record : readTable()) names.push_back(record.fio);
  EXPECT_EQ(names, (std::vector<QString>{"A", "Петров Пётр", "B"}));
}

TEST_F(ExamWindowTest, AnAdministratorPlaysOutsideTheTable) {
  useUser(0);
  writeTable({leaderboard::MakeRecord("A", 5), leaderboard::MakeRecord("B", -1)});
  const QByteArray before = tree.readBytes("Base/result1.cds");
  TBil& window = open(tmCompetition);
  press(window.Button3);
  EXPECT_EQ(window.Label4->text(),
            "Администратор! Вы вошли в двадцатку сильнейших, заняв 2 место c 0 баллами! Но "
            "администратор вне игры!!!!");
  EXPECT_EQ(tree.readBytes("Base/result1.cds"), before);
}

TEST_F(ExamWindowTest, AFullTableAndOneOverfullAreKeptWhole) {
  for (const int size : {20, 25}) {
    SCOPED_TRACE(size);
    leaderboard::Table table;
    for (int i = 0; i < size; ++i)
      table.push_back(leaderboard::MakeRecord(QStringLiteral("P%1").arg(i), -1 - i));
    writeTable(table);
    delete bil.data();
    TBil& window = open(tmCompetition);
    press(window.Button3);  // 0 points beat the last
    const leaderboard::Table after = readTable();
    EXPECT_EQ(after.size(), static_cast<size_t>(size));
    EXPECT_EQ(after.front().fio, "Петров Пётр");
    EXPECT_EQ(after.back().fio, QStringLiteral("P%1").arg(size - 2));
    EXPECT_TRUE(window.Label4->text().contains("заняв 1 место c 0 баллами!"));
  }
}

TEST_F(ExamWindowTest, ANameIsShownAsPlainText) {
  tree.writeUserFiles({QStringLiteral("Администратор"), QStringLiteral("<b>Жирный</b> &amp;")}, 1,
                      1);
  TBil& window = open(tmCompetition);
  press(window.Button3);
  EXPECT_TRUE(window.Label4->text().startsWith("<b>Жирный</b> &amp;! Поздравляю!"));
  EXPECT_EQ(window.Label4->textFormat(), Qt::PlainText);
  const QModelIndex name = window.ClientDataSet1->index(0, TClientDataSet::FieldFIO);
  EXPECT_EQ(window.ClientDataSet1->data(name).toString(), "<b>Жирный</b> &amp;");
  EXPECT_EQ(window.DBGrid1->itemDelegate()->metaObject()->className(),
            QString("QStyledItemDelegate"));
}

TEST_F(ExamWindowTest, AnUnreadableTableIsNamedAndLeftAsItIs) {
  for (const QByteArray& bytes :
       {QByteArray(), QByteArray("ZORBAN LEADERBOARD\r\nversion 1\r\n")}) {
    tree.writeBytes("Base/result1.cds", bytes);
    tree.platform().clearBoxes();
    delete bil.data();
    TBil& window = open(tmCompetition);
    answer(true);
    press(window.Button3);
    ASSERT_EQ(tree.platform().boxes.size(), 1u);
    EXPECT_TRUE(
        tree.platform().boxes[0].text.contains(platform::ContentPath(leaderboard::kTableFile)))
        << tree.platform().boxes[0].text.toStdString();
    EXPECT_EQ(tree.readBytes("Base/result1.cds"), bytes);
    EXPECT_FALSE(window.FShowBoardPending);
  }
}

TEST_F(ExamWindowTest, TheBoardPageIsLaidOut) {
  TBil& window = open(tmCompetition);
  press(window.Button3);
  const int width = window.Panel2->width();
  EXPECT_EQ(window.Label4->y(), 5);
  EXPECT_EQ(window.Label4->x(), width / 2 - window.Label4->width() / 2);
  const int columns = window.DBGrid1->columnWidth(TClientDataSet::FieldFIO) +
                      window.DBGrid1->columnWidth(TClientDataSet::FieldPlusMinus);
  EXPECT_EQ(window.DBGrid1->width(), static_cast<int>(columns * 1.15));
  EXPECT_EQ(window.DBGrid1->y(), window.Label4->y() + window.Label4->height() + 5);
  EXPECT_EQ(window.Button4->y(), window.Panel2->height() - window.Button4->height() - 10);
  EXPECT_EQ(window.DBGrid1->height(), window.Button4->y() - window.DBGrid1->y() - 10);
  EXPECT_EQ(window.Button4->x(), width / 2 - window.Button4->width() / 2);

  press(window.Button4);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(log.notices, std::vector<int>{platform::UM_TRAININGCLOSED});
}

// --- bank drills ---

TEST_F(ExamWindowTest, TheVehicleAdmissionDrillRunsDownToItsLastQuestion) {
  writeBanks({}, NumberQuestions("Неисправность", 3, "0"), {});
  TBil& window = open(tmVehicleAdmission);
  EXPECT_EQ(window.Label1->text(),
            "Кликните мышкой по номеру, соответствующему правильному ответу!");
  EXPECT_FALSE(window.Label3->isVisible());
  EXPECT_EQ(window.Button3->text(), "Закончить изучение");
  EXPECT_EQ(pictureName(0), "mark250101.gif");
  EXPECT_EQ(pictureName(2), "mark250103.gif");

  for (int left = 3; left >= 1; --left) {
    ASSERT_EQ(window.Label5->text(),
              QStringLiteral("На данный момент в БД вопросов: %1").arg(left));
    const int wrongSlot = (window.Drill().RightPosition() + 2) % 3;
    click(wrongSlot);
    EXPECT_EQ(window.Label1->text(),
              QStringLiteral("Ответ %1. Ответ не верен. Правильный ответ - %2.")
                  .arg(wrongSlot + 1)
                  .arg(window.Drill().RightPosition() + 1));
    press(window.Button1);
    EXPECT_EQ(questionsLeft(), left);
    answer(true);
    EXPECT_EQ(window.Label1->text(), QStringLiteral("Ответ: %1. Вы успешно ответили на вопрос. Вы "
                                                    "можете удалить данный вопрос из списка!")
                                         .arg(window.Drill().RightPosition() + 1));
    press(window.Button2);
  }
  EXPECT_EQ(window.Label5->text(), kAllAnswered);
  EXPECT_EQ(window.Mode(), tmFinished);
  EXPECT_FALSE(window.CppWebBrowser1->isVisible());
  EXPECT_FALSE(window.Label1->isVisible());
  EXPECT_EQ(window.CppWebBrowser2->y(), window.Panel1->height());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(picture(i)->isVisible());
  EXPECT_FALSE(window.Button1->isVisible());
  press(window.Button3);
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(tree.platform().boxes.empty());
}

TEST_F(ExamWindowTest, TheFirstAidDrillIsTheSameDrillOnItsOwnBank) {
  writeBanks({}, NumberQuestions("Неисправность", 2, "0"), NumberQuestions("Помощь", 1, ""));
  TBil& window = open(tmFirstAid);
  EXPECT_EQ(window.Mode(), tmVehicleAdmission);
  EXPECT_TRUE(questionShown().startsWith("Помощь 0?"));
  EXPECT_EQ(window.Label5->text(), "На данный момент в БД вопросов: 1");
  answer(true);
  press(window.Button2);
  EXPECT_EQ(window.Label5->text(), kAllAnswered);
}

TEST_F(ExamWindowTest, ADrillBankOfFiveLinesHoldsOneQuestion) {
  QStringList repair = NumberQuestions("Неисправность", 1, "0");
  repair << "Хвост";
  writeBanks({}, repair, {});
  TBil& window = open(tmVehicleAdmission);
  EXPECT_EQ(window.Label5->text(), "На данный момент в БД вопросов: 1");
  answer(true);
  press(window.Button2);
  EXPECT_EQ(window.Label5->text(), kAllAnswered);
}

}  // namespace
