// The registration dialog on its own: number hand-out, the names list, the
// number-and-password box, failures of the user files, refused names and
// every way the dialog can be left.

#include "tests/users/usersfixture.h"
#include "users/REGISTR.h"
#include "users/userfiles.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

using namespace platform;

namespace users_tests {
namespace {

class RegistrationTest : public UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    openDialog();
  }
  void TearDown() override {
    dialog.reset();
    UsersTest::TearDown();
  }
  // A fresh dialog that reports to the log.
  void openDialog() {
    dialog = std::make_unique<TRegist>(hub->Records(), hub.get());
    dialog->SetOwnerWnd(&log);
  }
  void typeName(const QString& name) { dialog->ComboBox1->lineEdit()->setText(name); }
  void registerName(const QString& name) {
    typeName(name);
    dialog->OKBtn->click();
  }
  QString rememberBox(int n) const {
    return QStringLiteral("Ваш номер в системе - %1.\nВаш номер - пароль  - %2.\n")
        .arg(n)
        .arg(UserPassword(n));
  }

  std::unique_ptr<TRegist> dialog;
};

TEST_F(RegistrationTest, IsBuiltAsDesigned) {
  EXPECT_EQ(dialog->windowTitle(), "Регистрация - Ввод ФИО:");
  EXPECT_EQ(dialog->size(), QSize(466, 135));
  EXPECT_EQ(dialog->Label1->text(), "Введите Ваши фамилию имя и отчество:");
  EXPECT_EQ(dialog->Label1->geometry(), QRect(10, 20, 429, 25));
  // The designed 20 pixels, or less where the desktop's substitute font
  // would cut the caption off.
  EXPECT_LE(dialog->Label1->font().pixelSize(), 20);
  EXPECT_LE(QFontMetrics(dialog->Label1->font()).horizontalAdvance(dialog->Label1->text()),
            dialog->Label1->width());
  EXPECT_TRUE(dialog->Label1->font().bold());
  EXPECT_EQ(dialog->ComboBox1->geometry(), QRect(7, 54, 437, 26));
  EXPECT_TRUE(dialog->ComboBox1->isEditable());
  {  // An edit field only: no drop-down button.
    QStyleOptionComboBox option;
    option.initFrom(dialog->ComboBox1);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    EXPECT_EQ(dialog->ComboBox1->style()
                  ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow,
                                   dialog->ComboBox1)
                  .width(),
              0);
  }
  EXPECT_EQ(dialog->OKBtn->text(), "Ввести");
  EXPECT_EQ(dialog->OKBtn->geometry(), QRect(11, 91, 92, 31));
  EXPECT_TRUE(dialog->OKBtn->isDefault());
  EXPECT_EQ(dialog->CancelBtn->text(), "Отменить");
  EXPECT_EQ(dialog->CancelBtn->geometry(), QRect(351, 94, 92, 30));
  EXPECT_EQ(dialog->palette().color(QPalette::Window), QColor(0, 0, 255));
  EXPECT_EQ(dialog->Label1->palette().color(QPalette::WindowText), QColor(0, 255, 0));
}

// Number hand-out: the new LastUserNumber, a cleared record and the name on
// the line of its number, then the box and UM_REGDONE.
TEST_F(RegistrationTest, HandsOutTheNextNumberAndStoresTheName) {
  QStringList ninetyNine{"Админ"};
  for (int i = 1; i < 99; ++i) ninetyNine << QStringLiteral("Ученик %1").arg(i);
  const struct {
    const char* what;
    QStringList names;
    int last;
    int expected;
    QStringList expectedNames;
  } cases[] = {
      {"the first learner", {"Админ"}, 0, 1, {"Админ", "Новый Ученик"}},
      {"a list of exactly n lines: appended",
       {"Админ", "А", "Б"},
       2,
       3,
       {"Админ", "А", "Б", "Новый Ученик"}},
      {"98 gives 99", ninetyNine, 98, 99, ninetyNine + QStringList{"Новый Ученик"}},
      {"after 99 number 1 replaces the old holder's line", ninetyNine + QStringList{"Последний"},
       99, 1,
       [&] {
         QStringList names = ninetyNine + QStringList{"Последний"};
         names[1] = "Новый Ученик";
         return names;
       }()},
      {"a last number that never got its name is handed out again",
       {"Админ", "А"},
       2,
       2,
       {"Админ", "А", "Новый Ученик"}},
      {"so are the numbers before it", {"Админ", "А"}, 4, 2, {"Админ", "А", "Новый Ученик"}},
      {"an empty list", {}, 0, 1, {"", "Новый Ученик"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tree.writeUserFiles(c.names, 7, c.last);
    fillRecords(100 * 20, 5);
    platform().clearBoxes();
    log.notices.clear();
    openDialog();

    registerName("Новый Ученик");

    EXPECT_EQ(dialog->FUserNumber, c.expected);
    EXPECT_EQ(tree.readInts("Base/nomer.000"), (QList<int>{7, c.expected}));
    const QList<int> records = tree.readInts("Base/base.000");
    for (int i = 0; i < 100 * 20; ++i)
      ASSERT_EQ(records[i], i / 20 == c.expected ? 0 : 5) << "integer " << i;
    EXPECT_EQ(tree.readLines("Base/spisok.000"), c.expectedNames);
    ASSERT_EQ(platform().boxes.size(), 1u);
    EXPECT_EQ(platform().boxes[0].caption, "Запомните !!");
    EXPECT_FALSE(platform().boxes[0].hasOwner);
    EXPECT_EQ(platform().boxes[0].text, rememberBox(c.expected));
    EXPECT_EQ(log.notices, std::vector<int>{UM_REGDONE});
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
  }
}

TEST_F(RegistrationTest, ARecordFileShorterThanTheNewRecordGrows) {
  tree.writeUserFiles({"Админ", "А", "Б"}, 0, 2);
  registerName("В");
  EXPECT_EQ(tree.readBytes("Base/base.000"), QByteArray(4 * 80, '\0'));
}

TEST_F(RegistrationTest, TheBoxTellsThePasswordOfTheInstallation) {
  tree.writeLines("Base/settings.ini", {"[General]", "PasswordMultiplier=13", "PasswordAddend=5"});
  registerName("Иванов");
  EXPECT_EQ(boxTexts(), QStringList{"Ваш номер в системе - 1.\nВаш номер - пароль  - 18.\n"});
}

TEST_F(RegistrationTest, TheNameIsStoredAsTyped) {
  const QString cases[] = {"", "  Иванов  Иван ", "<b>Петров</b> & Co"};
  int last = 0;
  for (const QString& name : cases) {
    openDialog();
    registerName(name);
    ++last;
    EXPECT_EQ(UserNameOf(tree.readLines("Base/spisok.000"), last), name);
  }
  // The empty name still gets a number and a password.
  EXPECT_EQ(boxTexts().first(), rememberBox(1));
  EXPECT_EQ(tree.readLines("Base/spisok.000").size(), 4);
}

TEST_F(RegistrationTest, ARefusedNameChangesNothingAndTheDialogStaysOpen) {
  const QString refused[] = {"Иванов\nИван", "Иванов\r", "Ива\tнов", "Ли 李"};
  tree.writeUserFiles({"Админ", "А"}, 3, 1);
  fillRecords(40, 5);
  const QByteArray names = tree.readBytes("Base/spisok.000");
  const QByteArray numbers = tree.readBytes("Base/nomer.000");
  const QByteArray records = tree.readBytes("Base/base.000");
  for (const QString& name : refused) {
    SCOPED_TRACE(name.toStdString());
    platform().clearBoxes();
    registerName(name);
    ASSERT_EQ(platform().boxes.size(), 1u);
    EXPECT_EQ(platform().boxes[0].caption, "Ошибка");
    EXPECT_FALSE(platform().boxes[0].hasOwner);
    EXPECT_TRUE(log.notices.empty());
    EXPECT_EQ(tree.readBytes("Base/spisok.000"), names);
    EXPECT_EQ(tree.readBytes("Base/nomer.000"), numbers);
    EXPECT_EQ(tree.readBytes("Base/base.000"), records);
    EXPECT_EQ(dialog->ComboBox1->currentText(), name);
  }
  // Corrected, it registers under the number that was free all along.
  platform().clearBoxes();
  registerName("Иванов Иван");
  EXPECT_EQ(boxTexts(), QStringList{rememberBox(2)});
  EXPECT_EQ(tree.readLines("Base/spisok.000"), (QStringList{"Админ", "А", "Иванов Иван"}));
  EXPECT_EQ(log.notices, std::vector<int>{UM_REGDONE});
}

TEST_F(RegistrationTest, AFailingNumberFileEndsTheRegistrationBeforeAnythingIsWritten) {
  const struct {
    const char* what;
    bool remove;
  } cases[] = {{"missing", true}, {"read-only", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tree.writeUserFiles({"Админ"}, 0, 0);
    if (c.remove)
      tree.remove("Base/nomer.000");
    else
      makeReadOnly("Base/nomer.000");
    platform().clearBoxes();
    log.notices.clear();
    openDialog();

    registerName("Иванов");

    EXPECT_EQ(boxTexts(), QStringList{OpenFailure(NomerFileName)});
    EXPECT_EQ(log.notices, std::vector<int>{UM_REGFAILED});
    EXPECT_EQ(tree.readLines("Base/spisok.000"), QStringList{"Админ"});
    EXPECT_TRUE(tree.readBytes("Base/base.000").isEmpty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
  }
}

TEST_F(RegistrationTest, AMissingRecordFileGivesTheNumberBack) {
  tree.remove("Base/base.000");
  registerName("Иванов");
  EXPECT_EQ(boxTexts(), QStringList{OpenFailure(BaseFileName)});
  EXPECT_EQ(log.notices, std::vector<int>{UM_REGFAILED});
  EXPECT_EQ(tree.readInts("Base/nomer.000"), (QList<int>{0, 0}));
  EXPECT_EQ(tree.readLines("Base/spisok.000"), QStringList{"Администратор"});
  EXPECT_FALSE(QFile::exists(tree.path("Base/base.000")));
}

TEST_F(RegistrationTest, ANamesListThatCannotBeReadIsReportedAndNothingIsWritten) {
  tree.remove("Base/spisok.000");
  registerName("Иванов");
  ASSERT_EQ(platform().boxes.size(), 1u);
  EXPECT_EQ(platform().boxes[0].caption, kApplicationTitle);
  EXPECT_TRUE(platform().boxes[0].text.contains("spisok.000"));
  EXPECT_TRUE(log.notices.empty());
  EXPECT_EQ(tree.readInts("Base/nomer.000"), (QList<int>{0, 0}));
  EXPECT_TRUE(tree.readBytes("Base/base.000").isEmpty());
  EXPECT_FALSE(QFile::exists(tree.path("Base/spisok.000")));
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(RegistrationTest, ANamesListThatCannotBeWrittenIsReportedAndKept) {
  makeReadOnly("Base/spisok.000");
  const QByteArray names = tree.readBytes("Base/spisok.000");
  registerName("Иванов");
  ASSERT_EQ(platform().boxes.size(), 1u);
  EXPECT_EQ(platform().boxes[0].caption, kApplicationTitle);
  EXPECT_TRUE(platform().boxes[0].text.contains("spisok.000"));
  EXPECT_TRUE(log.notices.empty());
  EXPECT_EQ(tree.readBytes("Base/spisok.000"), names);
  // The number goes back: however often this is tried, none is used up.
  EXPECT_EQ(tree.readInts("Base/nomer.000"), (QList<int>{0, 0}));
  for (int attempt = 0; attempt < 3; ++attempt) {
    openDialog();
    registerName("Иванов");
  }
  EXPECT_EQ(tree.readInts("Base/nomer.000"), (QList<int>{0, 0}));
}

TEST_F(RegistrationTest, LoadsTheListPartButKeepsTheTypedName) {
  tree.writeUserFiles({"Админ", "А"}, 0, 1);
  registerName("Новый");
  ASSERT_EQ(dialog->ComboBox1->count(), 3);
  EXPECT_EQ(dialog->ComboBox1->itemText(2), "Новый");
  EXPECT_EQ(dialog->ComboBox1->currentText(), "Новый");
}

// Every way out of the dialog other than OK sends UM_REGCANCELLED, once.
TEST_F(RegistrationTest, EveryWayOfLeavingSendsOneCancelNotice) {
  const struct {
    const char* what;
    std::function<void(TRegist&)> leave;
  } cases[] = {
      {"Cancel button", [](TRegist& d) { d.CancelBtn->click(); }},
      {"Esc pressed and released in the name field",
       [](TRegist& d) { QTest::keyClick(d.ComboBox1->lineEdit(), Qt::Key_Escape); }},
      {"Esc on the OK button", [](TRegist& d) { QTest::keyClick(d.OKBtn, Qt::Key_Escape); }},
      {"Esc pressed only",
       [](TRegist& d) { QTest::keyPress(d.ComboBox1->lineEdit(), Qt::Key_Escape); }},
      {"Esc released only", [](TRegist& d) { QTest::keyRelease(d.ComboBox1, Qt::Key_Escape); }},
      {"Esc released on the form", [](TRegist& d) { QTest::keyRelease(&d, Qt::Key_Escape); }},
      {"frame close of the shown dialog", [](TRegist& d) { d.close(); }},
      {"frame close, then Esc and Cancel",
       [](TRegist& d) {
         d.close();
         QTest::keyClick(&d, Qt::Key_Escape);
         d.CancelBtn->click();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log.notices.clear();
    openDialog();
    dialog->show();
    typeName("Иванов");
    c.leave(*dialog);
    EXPECT_EQ(log.notices, std::vector<int>{UM_REGCANCELLED});
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
  }
  EXPECT_TRUE(platform().boxes.empty());
  EXPECT_EQ(tree.readInts("Base/nomer.000"), (QList<int>{0, 0}));
  EXPECT_EQ(tree.readLines("Base/spisok.000"), QStringList{"Администратор"});
}

TEST_F(RegistrationTest, AFrameCloseOfADialogNeverShownIsACancelToo) {
  dialog->close();
  EXPECT_EQ(log.notices, std::vector<int>{UM_REGCANCELLED});
}

TEST_F(RegistrationTest, EnterInTheNameFieldWorksOk) {
  dialog->show();
  EXPECT_TRUE(dialog->focusWidget() == dialog->ComboBox1 ||
              dialog->focusWidget() == dialog->ComboBox1->lineEdit());
  QTest::keyClicks(dialog->ComboBox1->lineEdit(), "Ivanov");
  QTest::keyClick(dialog->ComboBox1->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(log.notices, std::vector<int>{UM_REGDONE});
  EXPECT_EQ(tree.readLines("Base/spisok.000"), (QStringList{"Администратор", "Ivanov"}));
  // Leaving after OK sends nothing more.
  dialog->close();
  QTest::keyRelease(dialog.get(), Qt::Key_Escape);
  EXPECT_EQ(log.notices, std::vector<int>{UM_REGDONE});
}

TEST_F(RegistrationTest, ActivationSelectsTheWholeName) {
  typeName("Старое имя");
  dialog->show();
  EXPECT_EQ(dialog->ComboBox1->lineEdit()->selectedText(), "Старое имя");
}

}  // namespace
}  // namespace users_tests
