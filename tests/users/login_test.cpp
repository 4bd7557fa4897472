// The log-in dialog on its own: ReadTwoDigitNumber, the layout of the two
// steps, the number step, the check step and every way out of either.

#include "tests/users/usersfixture.h"
#include "users/Password.h"
#include "users/userfiles.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace platform;

namespace users_tests {
namespace {

TEST(ReadTwoDigitNumber, ReadsOneOrTwoLeadingDigits) {
  const struct {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"7", 7},   {"07", 7}, {"7abc", 7}, {"123", 12}, {"99", 99}, {"0", 0},
      {"00", 0},  {"7 ", 7}, {"42 ", 42}, {"4 2", 4},  {"", {}},   {" 7", {}},
      {"a7", {}}, {" ", {}}, {"-7", {}},  {"+7", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadTwoDigitNumber(QString::fromUtf8(c.text)), c.value) << '"' << c.text << '"';
  // Only the ASCII digits count.
  EXPECT_EQ(ReadTwoDigitNumber(QString(QChar(0x0667))), std::nullopt);  // Arabic-Indic seven
  EXPECT_EQ(ReadTwoDigitNumber(QString("7") + QChar(0x0663)), 7);
}

class LoginTest : public UsersTest {
 protected:
  void TearDown() override {
    dialog.reset();
    UsersTest::TearDown();
  }
  TPasswordDlg& numberStep() {
    dialog = std::make_unique<TPasswordDlg>(hub->Records(), hub.get());
    dialog->PrepareNumberStep(&log);
    return *dialog;
  }
  TPasswordDlg& checkStep() {
    dialog = std::make_unique<TPasswordDlg>(hub->Records(), hub.get());
    dialog->PrepareCheckStep(&log);
    return *dialog;
  }
  void typeAndOk(const QString& text) {
    dialog->Password->setText(text);
    dialog->OKBtn->click();
  }
  void reset() {
    log.notices.clear();
    platform().clearBoxes();
  }

  std::unique_ptr<TPasswordDlg> dialog;
};

TEST_F(LoginTest, IsBuiltAsDesigned) {
  TPasswordDlg designed(hub->Records(), hub.get());
  EXPECT_EQ(designed.windowTitle(), "Вход в систему");
  EXPECT_EQ(designed.size(), QSize(385, 199));
  EXPECT_FALSE(designed.FCheckStep);
  EXPECT_EQ(designed.Label1->text(), " Введите свой номер в системе: ");
  EXPECT_EQ(designed.Label1->textFormat(), Qt::PlainText);
  EXPECT_EQ(designed.Label2->text(), "Если это ВЫ-введите пароль, иначе Отмена.");
  EXPECT_EQ(designed.Password->echoMode(), QLineEdit::Password);
  EXPECT_EQ(designed.OKBtn->text(), "Принять");
  EXPECT_TRUE(designed.OKBtn->isDefault());
  EXPECT_EQ(designed.CancelBtn->text(), "Отмена");
  EXPECT_EQ(designed.ComboBox1->geometry(), QRect(38, 131, 213, 21));
  EXPECT_EQ(designed.palette().color(QPalette::Window), QColor(0, 255, 0));
  designed.show();
  EXPECT_EQ(designed.Label1->geometry(), QRect(0, 0, 385, 20));
  EXPECT_EQ(designed.Label2->geometry(), QRect(0, 20, 385, 16));
  EXPECT_EQ(designed.Password->geometry(), QRect(168, 47, 51, 28));
  EXPECT_EQ(designed.OKBtn->geometry(), QRect(10, 166, 75, 25));
  EXPECT_EQ(designed.CancelBtn->geometry(), QRect(200, 166, 75, 25));
}

// Both steps make the dialog 450 x 150 from outside: a client area of
// 444 x 125 inside the classic dialog frame.
TEST_F(LoginTest, TheStepsLayTheDialogOut) {
  TPasswordDlg& first = numberStep();
  first.show();
  EXPECT_EQ(first.windowTitle(), "Вход в систему - ввод регистрационного номера.");
  EXPECT_EQ(first.Label1->text(), "Введите Ваш номер в системе:");
  EXPECT_EQ(first.size(), QSize(444, 125));
  EXPECT_FALSE(first.Label2->isVisible());
  EXPECT_FALSE(first.ComboBox1->isVisible());
  EXPECT_EQ(first.Password->geometry(), QRect(444 / 2 - 30, 16 + 20, 40, 28));
  EXPECT_EQ(first.OKBtn->geometry(), QRect(12, 125 - 25 - 10, 75, 25));
  EXPECT_EQ(first.CancelBtn->geometry(), QRect(444 - 75 - 12, 125 - 25 - 10, 75, 25));
  EXPECT_FALSE(first.FCheckStep);

  TPasswordDlg& second = checkStep();
  second.show();
  EXPECT_EQ(second.windowTitle(), "Вход в систему - проверка прав доступа.");
  EXPECT_EQ(second.size(), QSize(444, 125));
  EXPECT_TRUE(second.Label2->isVisible());
  EXPECT_EQ(second.Label2->geometry(), QRect(0, 20, 444, 16));
  EXPECT_EQ(second.Password->geometry(), QRect(444 / 2 - 20, 2 * 16 + 20, 40, 28));
  EXPECT_EQ(second.OKBtn->geometry(), QRect(12, 90, 75, 25));
  EXPECT_EQ(second.CancelBtn->geometry(), QRect(357, 90, 75, 25));
  // The names box keeps its designed place, below the client area.
  EXPECT_FALSE(second.ComboBox1->isHidden());
  EXPECT_EQ(second.ComboBox1->geometry(), QRect(38, 131, 213, 21));
  EXPECT_TRUE(second.FCheckStep);
  EXPECT_EQ(second.focusWidget(), second.Password);
}

TEST_F(LoginTest, TheNumberStepStoresTheTypedNumber) {
  const struct {
    const char* typed;
    int stored;  // -1: refused, nothing written
  } cases[] = {
      {"7", 7},
      {"07", 7},
      {"7abc", 7},
      {"123", 12},
      {"0", 0},
      {"99", 99},
      // No learner holds it: the number step does not look.
      {"55", 55},
      {"", -1},
      {" 7", -1},
      {"a7", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    tree.writeNumbers(3, 4);
    reset();
    numberStep();
    typeAndOk(c.typed);
    EXPECT_EQ(log.notices, std::vector<int>{c.stored < 0 ? UM_LOGINFAILED : UM_NUMBERACCEPTED});
    EXPECT_EQ(tree.readInts("Base/nomer.000"), (QList<int>{c.stored < 0 ? 3 : c.stored, 4}));
    EXPECT_EQ(dialog->Label1->text(), " ");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(platform().boxes.empty());
  }
}

TEST_F(LoginTest, ANumberFileThatCannotBeWrittenFailsTheNumberStep) {
  tree.remove("Base/nomer.000");
  numberStep();
  typeAndOk("5");
  EXPECT_EQ(boxTexts(), QStringList{OpenFailure(NomerFileName)});
  EXPECT_EQ(log.notices, std::vector<int>{UM_LOGINFAILED});
}

TEST_F(LoginTest, TheCheckStepShowsTheNameOfTheNumberAsPlainText) {
  tree.writeUserFiles({"Администратор", "Иванов Иван", "<b>Петров</b>"}, 2, 2);
  TPasswordDlg& check = checkStep();
  EXPECT_TRUE(check.FCheckStep);
  EXPECT_EQ(check.FUserNumber, 2);
  EXPECT_EQ(check.Label1->text(), "<b>Петров</b>");
  EXPECT_EQ(check.Label1->textFormat(), Qt::PlainText);
  EXPECT_EQ(check.ComboBox1->count(), 3);
  EXPECT_EQ(check.ComboBox1->currentIndex(), 2);
  EXPECT_TRUE(log.notices.empty());
}

// Whatever the font the desktop puts in place of the designed one, the
// captions and the learner's name are shown whole across the dialog.
TEST_F(LoginTest, TheLabelsShowTheirWholeText) {
  const QString longName =
      QStringLiteral("Константинопольский-Кржижановский Максимилиан Вольдемарович");
  tree.writeUserFiles({"Администратор", longName}, 1, 1);
  const auto fits = [](const QLabel* label, int width) {
    return QFontMetrics(label->font()).horizontalAdvance(label->text()) <= width;
  };
  TPasswordDlg& first = numberStep();
  EXPECT_TRUE(fits(first.Label1, first.width()));
  EXPECT_LE(first.Label1->font().pixelSize(), 16);
  TPasswordDlg& check = checkStep();
  EXPECT_EQ(check.Label1->text(), longName);
  EXPECT_TRUE(fits(check.Label1, check.width()));
  EXPECT_TRUE(fits(check.Label2, check.width()));
  EXPECT_LE(check.Label2->font().pixelSize(), 15);
  EXPECT_TRUE(check.Label1->font().bold());
}

TEST_F(LoginTest, TheCheckStepTestsThePasswordAndClearsHalfTheRecord) {
  const int user = 2;
  const QString right = QString::number(UserPassword(user));
  const QString wrong = QString::number((UserPassword(user) + 1) % 100);
  const struct {
    const char* what;
    QString typed;
    bool accepted;
  } cases[] = {
      {"the right password", right, true},    {"the right password and more", right + "xyz", true},
      {"a wrong password", wrong, false},     {"nothing", "", false},
      {"a letter first", "x" + right, false}, {"a space first", " " + right, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tree.writeUserFiles({"Администратор", "А", "Б"}, user, 2);
    fillRecords(3 * 20, 9);
    reset();
    checkStep();
    typeAndOk(c.typed);
    EXPECT_EQ(log.notices, std::vector<int>{c.accepted ? UM_LOGINOK : UM_LOGINFAILED});
    const QList<int> records = tree.readInts("Base/base.000");
    ASSERT_EQ(records.size(), 60);
    for (int i = 0; i < 60; ++i)
      EXPECT_EQ(records[i], c.accepted && i >= 40 && i < 50 ? 0 : 9) << "integer " << i;
    EXPECT_EQ(tree.readInts("Base/nomer.000"), (QList<int>{user, 2}));
    EXPECT_TRUE(platform().boxes.empty());
  }
}

// The record file holds whole records: a record that does not reach into
// it yet (or ends in it half-way) is written whole, all zero.
TEST_F(LoginTest, ARecordPastTheEndOfTheFileIsWrittenWhole) {
  const int user = 2;
  for (const int integers : {0, 40, 50}) {
    SCOPED_TRACE(integers);
    tree.writeUserFiles({"Администратор", "А", "Б"}, user, 2);
    fillRecords(integers, 9);
    reset();
    checkStep();
    typeAndOk(QString::number(UserPassword(user)));
    EXPECT_EQ(log.notices, std::vector<int>{UM_LOGINOK});
    const QList<int> records = tree.readInts("Base/base.000");
    ASSERT_EQ(records.size(), 60);
    for (int i = 0; i < 60; ++i)
      EXPECT_EQ(records[i], i < std::min(integers, 40) ? 9 : 0) << "integer " << i;
  }
}

TEST_F(LoginTest, ANumberWithoutALineShowsNoNameButStillChecksThePassword) {
  tree.writeUserFiles({"Администратор"}, 42, 0);
  TPasswordDlg& check = checkStep();
  EXPECT_TRUE(check.FCheckStep);
  EXPECT_EQ(check.Label1->text(), "");
  EXPECT_EQ(check.ComboBox1->currentIndex(), -1);
  typeAndOk(QString::number(UserPassword(42)));
  EXPECT_EQ(log.notices, std::vector<int>{UM_LOGINOK});
  // The record lay past the end of the file: it is written whole.
  EXPECT_EQ(tree.readBytes("Base/base.000"), QByteArray(43 * 80, '\0'));
}

TEST_F(LoginTest, TheAdministratorLogsInLikeAnyLearner) {
  tree.writeUserFiles({"Администратор", "А"}, 0, 1);
  fillRecords(40, 9);
  checkStep();
  EXPECT_EQ(dialog->Label1->text(), "Администратор");
  typeAndOk(QString::number(UserPassword(0)));
  EXPECT_EQ(log.notices, std::vector<int>{UM_LOGINOK});
  EXPECT_EQ(tree.readInts("Base/base.000").mid(0, 11), (QList<int>(10, 0) << 9));
}

TEST_F(LoginTest, ACorrectPasswordWithTheRecordFileMissingFails) {
  tree.writeNumbers(1, 1);
  tree.remove("Base/base.000");
  checkStep();
  typeAndOk(QString::number(UserPassword(1)));
  EXPECT_EQ(boxTexts(), QStringList{OpenFailure(BaseFileName)});
  EXPECT_EQ(log.notices, std::vector<int>{UM_LOGINFAILED});
  EXPECT_FALSE(QFile::exists(tree.path("Base/base.000")));
}

// A damaged number file naming nobody: the record file is never extended to
// some far-away "record".
TEST_F(LoginTest, ANumberOutsideTheUserRangeIsRefused) {
  for (const int number : {100, 5000000, -3}) {
    SCOPED_TRACE(number);
    tree.writeNumbers(number, 1);
    reset();
    checkStep();
    typeAndOk(QString::number(UserPassword(number) < 0 ? 0 : UserPassword(number)));
    EXPECT_EQ(log.notices, std::vector<int>{UM_LOGINFAILED});
    EXPECT_TRUE(tree.readBytes("Base/base.000").isEmpty());
  }
}

// When the number under check cannot be read, the dialog is still shown
// with the check step's caption, but with FCheckStep false: OK then acts as
// in the number step.
TEST_F(LoginTest, AFailedCheckStepPreparationLeavesTheNumberStepBehaviour) {
  makeReadOnly("Base/nomer.000");
  TPasswordDlg& check = checkStep();
  EXPECT_EQ(boxTexts(), QStringList{OpenFailure(NomerFileName)});
  EXPECT_EQ(log.notices, std::vector<int>{UM_LOGINFAILED});
  EXPECT_FALSE(check.FCheckStep);
  EXPECT_EQ(check.windowTitle(), "Вход в систему - проверка прав доступа.");

  QFile::setPermissions(tree.path("Base/nomer.000"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  reset();
  typeAndOk("48");
  EXPECT_EQ(log.notices, std::vector<int>{UM_NUMBERACCEPTED});
  EXPECT_EQ(tree.readInts("Base/nomer.000").first(), 48);
}

TEST_F(LoginTest, ANamesListThatCannotBeReadIsReportedAndFailsTheCheck) {
  tree.remove("Base/spisok.000");
  TPasswordDlg& check = checkStep();
  ASSERT_EQ(platform().boxes.size(), 1u);
  EXPECT_EQ(platform().boxes[0].caption, kApplicationTitle);
  EXPECT_TRUE(platform().boxes[0].text.contains("spisok.000"));
  EXPECT_EQ(log.notices, std::vector<int>{UM_LOGINFAILED});
  EXPECT_FALSE(check.FCheckStep);
}

// Every way out other than OK sends UM_LOGINFAILED, once, in either step.
TEST_F(LoginTest, EveryWayOfLeavingSendsOneFailureNotice) {
  const struct {
    const char* what;
    std::function<void(TPasswordDlg&)> leave;
  } cases[] = {
      {"Cancel button", [](TPasswordDlg& d) { d.CancelBtn->click(); }},
      {"Esc", [](TPasswordDlg& d) { QTest::keyClick(d.Password, Qt::Key_Escape); }},
      {"frame close", [](TPasswordDlg& d) { d.close(); }},
      {"frame close, then Esc and Cancel",
       [](TPasswordDlg& d) {
         d.close();
         QTest::keyClick(&d, Qt::Key_Escape);
         d.CancelBtn->click();
       }},
  };
  for (const bool check : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (check ? " in the check step" : " in the number step"));
      tree.writeUserFiles({"Администратор", "А"}, 1, 1);
      fillRecords(40, 9);
      reset();
      check ? checkStep() : numberStep();
      dialog->show();
      dialog->Password->setText(QString::number(UserPassword(1)));
      c.leave(*dialog);
      EXPECT_EQ(log.notices, std::vector<int>{UM_LOGINFAILED});
      EXPECT_FALSE(dialog->isVisible());
      EXPECT_EQ(dialog->result(), QDialog::Rejected);
      EXPECT_EQ(tree.readInts("Base/nomer.000"), (QList<int>{1, 1}));
      EXPECT_EQ(tree.readInts("Base/base.000"), QList<int>(20, 9) + QList<int>(20, 9));
    }
  }
}

TEST_F(LoginTest, AFrameCloseOfADialogNeverShownIsACancelToo) {
  numberStep().close();
  EXPECT_EQ(log.notices, std::vector<int>{UM_LOGINFAILED});
}

TEST_F(LoginTest, EnterWorksOkAndNothingFollowsIt) {
  tree.writeNumbers(0, 0);
  numberStep().show();
  QTest::keyClicks(dialog->Password, "12");
  EXPECT_EQ(dialog->Password->displayText(), "**");
  QTest::keyClick(dialog->Password, Qt::Key_Return);
  EXPECT_EQ(log.notices, std::vector<int>{UM_NUMBERACCEPTED});
  EXPECT_EQ(tree.readInts("Base/nomer.000").first(), 12);
  dialog->close();
  QTest::keyClick(dialog.get(), Qt::Key_Escape);
  EXPECT_EQ(log.notices, std::vector<int>{UM_NUMBERACCEPTED});
}

}  // namespace
}  // namespace users_tests
