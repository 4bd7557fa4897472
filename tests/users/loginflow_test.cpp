// Registration and log-in through the main window, as a learner goes
// through them: the scripted modal steps type into the dialogs and press
// their buttons, the main window answers the notices.

#include "tests/users/usersfixture.h"
#include "users/Password.h"
#include "users/REGISTR.h"
#include "users/userfiles.h"
#include "widgets/speedbutton.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace platform;

namespace users_tests {
namespace {

const QString kLoginFailed = QStringLiteral(" Вход в систему неудачен. Повторите.\n");
const QString kHello = QStringLiteral(" Программа Ралв готова к работе с Вами.\n");

using Script = TestPlatform::DialogScript;

// The registration dialog: the name typed (pasted), Enter.
Script RegisterAs(const QString& name) {
  return [name](QDialog& shown) {
    auto& dialog = dynamic_cast<TRegist&>(shown);
    dialog.show();
    dialog.ComboBox1->lineEdit()->setText(name);
    QTest::keyClick(dialog.ComboBox1->lineEdit(), Qt::Key_Return);
    return dialog.result();
  };
}

// Either log-in step: the text typed into Password, Enter. `seen` gets the
// text of Label1 as the learner saw it.
Script TypeIntoLogin(const QString& typed, QString* seen = nullptr) {
  return [typed, seen](QDialog& shown) {
    auto& dialog = dynamic_cast<TPasswordDlg&>(shown);
    dialog.show();
    if (seen) *seen = dialog.Label1->text();
    QTest::keyClicks(dialog.Password, typed);
    QTest::keyClick(dialog.Password, Qt::Key_Return);
    return dialog.result();
  };
}

Script Act(std::function<void(QDialog&)> action) {
  return [action](QDialog& dialog) {
    dialog.show();
    action(dialog);
    return dialog.result();
  };
}

Script PressCancel() {
  return Act([](QDialog& dialog) {
    if (auto* login = dynamic_cast<TPasswordDlg*>(&dialog))
      login->CancelBtn->click();
    else
      dynamic_cast<TRegist&>(dialog).CancelBtn->click();
  });
}

Script CloseFrame() {
  return Act([](QDialog& dialog) { dialog.close(); });
}

Script PressEsc() {
  return Act([](QDialog& dialog) {
    if (auto* login = dynamic_cast<TPasswordDlg*>(&dialog))
      QTest::keyClick(login->Password, Qt::Key_Escape);
    else
      QTest::keyClick(dynamic_cast<TRegist&>(dialog).ComboBox1->lineEdit(), Qt::Key_Escape);
  });
}

// One way of leaving a dialog, for the tables of them.
struct Leaving {
  const char* what;
  Script leave;
};

class LoginFlowTest : public UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    tree.writeLines("Base/settings.ini",
                    {"[General]", "PasswordMultiplier=13", "PasswordAddend=5"});
  }
  void push(Script script) { platform().dialogs.push_back(std::move(script)); }
  QString password(int n) const { return QString::number(UserPassword(n)); }

  // The account commands and a sample of each group of study commands,
  // menu item and button alike.
  bool account(QAction* item, int button) const {
    EXPECT_EQ(item->isEnabled(), hub->Button(button)->isEnabled()) << item->text().toStdString();
    return item->isEnabled();
  }
  bool loggedIn() const {
    const bool documents = hub->Pdd1->isEnabled() && hub->Button(3)->isEnabled() &&
                           hub->Doc1->isEnabled() && hub->Button(10)->isEnabled();
    const bool drills = hub->TTS1->isEnabled() && hub->Button(17)->isEnabled() &&
                        hub->TMP1->isEnabled() && hub->Button(20)->isEnabled();
    const bool tests = hub->Turn1->isEnabled() && hub->Button(16)->isEnabled() &&
                       hub->Examen1->isEnabled() && hub->Button(19)->isEnabled();
    EXPECT_EQ(documents, drills);
    EXPECT_EQ(documents, tests);
    return documents && drills && tests;
  }
  bool studyCommandsOff() const {
    return !hub->Pdd1->isEnabled() && !hub->Button(3)->isEnabled() && !hub->TTS1->isEnabled() &&
           !hub->Button(17)->isEnabled() && !hub->Turn1->isEnabled() &&
           !hub->Examen1->isEnabled() && !hub->Button(19)->isEnabled();
  }
};

TEST_F(LoginFlowTest, RegisterLogInAndTheStudyCommandsOpen) {
  tree.writeUserFiles({"Администратор", "Петров"}, 0, 1);
  push(RegisterAs("Иванов Иван Иванович"));
  hub->Registr1Click();

  EXPECT_EQ(boxTexts(), QStringList{"Ваш номер в системе - 2.\nВаш номер - пароль  - 31.\n"});
  EXPECT_FALSE(account(hub->Registr1, 7));
  EXPECT_TRUE(account(hub->Ver1, 5));
  EXPECT_TRUE(hub->NewPol1->isEnabled());
  EXPECT_TRUE(studyCommandsOff());

  platform().clearBoxes();
  QString nameShown;
  push(TypeIntoLogin("2"));
  push(TypeIntoLogin("31", &nameShown));
  hub->Ver1Click();

  EXPECT_EQ(nameShown, "Иванов Иван Иванович");
  ASSERT_EQ(platform().boxes.size(), 1u);
  EXPECT_EQ(platform().boxes[0].caption, "Hello.");
  EXPECT_EQ(platform().boxes[0].text, kHello);
  EXPECT_TRUE(loggedIn());
  EXPECT_FALSE(account(hub->Ver1, 5));
  EXPECT_FALSE(account(hub->Registr1, 7));
  EXPECT_TRUE(hub->NewPol1->isEnabled());
  EXPECT_EQ(hub->Records().IntBuf()[0], 2);
  EXPECT_EQ(tree.readInts("Base/nomer.000"), (QList<int>{2, 2}));
  EXPECT_TRUE(platform().dialogs.empty());
}

// The sample content tree as it ships: the first learner gets number 1.
TEST_F(LoginFlowTest, ANewLearnerOnTheSampleTree) {
  for (const char* file :
       {"Base/spisok.000", "Base/nomer.000", "Base/base.000", "Base/settings.ini"})
    tree.remove(file);
  tree.copySampleTree();
  ASSERT_EQ(tree.readInts("Base/nomer.000"), (QList<int>{0, 0}));
  push(RegisterAs("Сидорова Анна Петровна"));
  hub->Registr1Click();
  const int n = 1;
  // The sample installation's settings: 37 * 1 + 11.
  ASSERT_EQ(password(n), "48");
  ASSERT_EQ(boxTexts(), QStringList{"Ваш номер в системе - 1.\nВаш номер - пароль  - 48.\n"});
  platform().clearBoxes();
  push(TypeIntoLogin(QString::number(n)));
  push(TypeIntoLogin(password(n)));
  hub->Ver1Click();
  EXPECT_EQ(boxTexts(), QStringList{kHello});
  EXPECT_TRUE(loggedIn());
  EXPECT_EQ(UserNameOf(ReadUserNames(), n), "Сидорова Анна Петровна");
}

TEST_F(LoginFlowTest, AWrongPasswordLeavesTheStudyCommandsShut) {
  tree.writeUserFiles({"Администратор", "Петров"}, 0, 1);
  push(TypeIntoLogin("1"));
  push(TypeIntoLogin(QString::number((UserPassword(1) + 1) % 100)));
  hub->Ver1Click();
  EXPECT_EQ(boxTexts(), QStringList{kLoginFailed});
  EXPECT_EQ(platform().boxes[0].caption, "Ошибка");
  EXPECT_TRUE(account(hub->Ver1, 5));
  EXPECT_TRUE(studyCommandsOff());
  EXPECT_FALSE(hub->NewPol1->isEnabled());

  // The next attempt, with the right password, succeeds.
  platform().clearBoxes();
  push(TypeIntoLogin("1"));
  push(TypeIntoLogin(password(1)));
  hub->Ver1Click();
  EXPECT_EQ(boxTexts(), QStringList{kHello});
  EXPECT_TRUE(loggedIn());
}

// Cancel, the frame's close box, Esc: the number step ends the log-in with
// one failure box and the password step is never shown.
TEST_F(LoginFlowTest, LeavingTheNumberStepEndsTheLogIn) {
  const Leaving cases[] = {
      {"Cancel", PressCancel()},
      {"frame close", CloseFrame()},
      {"frame close of a dialog never shown",
       [](QDialog& dialog) {
         dialog.close();
         return dialog.result();
       }},
      {"Esc", PressEsc()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform().clearBoxes();
    platform().dialogs.clear();
    push(c.leave);
    push(TypeIntoLogin(password(0)));  // must stay unused
    hub->Ver1Click();
    EXPECT_EQ(boxTexts(), QStringList{kLoginFailed});
    EXPECT_EQ(platform().dialogs.size(), 1u);
    EXPECT_TRUE(account(hub->Ver1, 5));
    EXPECT_FALSE(hub->SessionOpen());
    EXPECT_TRUE(studyCommandsOff());
  }
}

TEST_F(LoginFlowTest, LeavingThePasswordStepEndsTheLogIn) {
  const Leaving cases[] = {{"Cancel", PressCancel()}, {"frame close", CloseFrame()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform().clearBoxes();
    push(TypeIntoLogin("0"));
    push(c.leave);
    hub->Ver1Click();
    EXPECT_EQ(boxTexts(), QStringList{kLoginFailed});
    EXPECT_TRUE(account(hub->Ver1, 5));
    EXPECT_TRUE(studyCommandsOff());
  }
}

TEST_F(LoginFlowTest, TheNumberFileVanishingBeforeTheLogInIsReadBackFails) {
  push(TypeIntoLogin("0"));
  push(Act([this](QDialog& dialog) {
    auto& login = dynamic_cast<TPasswordDlg&>(dialog);
    tree.remove("Base/nomer.000");
    login.Password->setText(password(0));
    login.OKBtn->click();
  }));
  hub->Ver1Click();
  EXPECT_EQ(boxTexts(), (QStringList{OpenFailure(NomerFileName), kLoginFailed}));
  EXPECT_TRUE(account(hub->Ver1, 5));
  EXPECT_TRUE(studyCommandsOff());
}

TEST_F(LoginFlowTest, ACorrectPasswordWithoutARecordFileFails) {
  tree.remove("Base/base.000");
  push(TypeIntoLogin("0"));
  push(TypeIntoLogin(password(0)));
  hub->Ver1Click();
  EXPECT_EQ(boxTexts(), (QStringList{OpenFailure(BaseFileName), kLoginFailed}));
  EXPECT_TRUE(account(hub->Ver1, 5));
  EXPECT_TRUE(studyCommandsOff());
}

// The check step cannot read the number under check: the main window hears
// of it at once; the dialog's Cancel then reports once more.
TEST_F(LoginFlowTest, ACheckStepThatCannotReadTheNumberFails) {
  push(Act([this](QDialog& dialog) {
    auto& login = dynamic_cast<TPasswordDlg&>(dialog);
    login.Password->setText("0");
    login.OKBtn->click();
    makeReadOnly("Base/nomer.000");
  }));
  push(PressCancel());
  hub->Ver1Click();
  EXPECT_EQ(boxTexts(), (QStringList{OpenFailure(NomerFileName), kLoginFailed, kLoginFailed}));
  EXPECT_TRUE(account(hub->Ver1, 5));
  EXPECT_TRUE(studyCommandsOff());
}

// A Base folder that takes no write (its mode, or a read-only mount): one
// box names the folder before any step, and the command stays offered.
TEST_F(LoginFlowTest, AReadOnlyBaseFolderIsNamedInOneBoxBeforeTheNumberStep) {
  ZORBAN_POSIX_ONLY("file modes");
  const QString base = tree.path("Base");
  const QFileDevice::Permissions before = QFile::permissions(base);
  QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup);
  hub->Ver1Click();
  QFile::setPermissions(base, before);
  ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join(" | ").toStdString();
  EXPECT_TRUE(boxTexts()[0].startsWith(
      QStringLiteral("Папка %1 открыта только для чтения.").arg(QDir::toNativeSeparators(base))))
      << boxTexts()[0].toStdString();
  EXPECT_TRUE(boxTexts()[0].contains(QStringLiteral("Для входа в систему")));
  EXPECT_TRUE(account(hub->Ver1, 5));
  EXPECT_TRUE(studyCommandsOff());
  EXPECT_EQ(tree.readInts("Base/nomer.000"), (QList<int>{0, 0}));

  // Writable again, the log-in goes as ever.
  platform().clearBoxes();
  push(TypeIntoLogin("0"));
  push(TypeIntoLogin(password(0)));
  hub->Ver1Click();
  EXPECT_EQ(boxTexts(), QStringList{kHello});
  EXPECT_TRUE(loggedIn());
}

TEST_F(LoginFlowTest, CancellingTheRegistrationGivesTheCommandBack) {
  const Leaving cases[] = {
      {"Cancel", PressCancel()},
      {"frame close", CloseFrame()},
      {"Esc", PressEsc()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    push(c.leave);
    hub->Registr1Click();
    EXPECT_TRUE(account(hub->Registr1, 7));
    EXPECT_FALSE(hub->NewPol1->isEnabled());
    EXPECT_TRUE(account(hub->Ver1, 5));
  }
  EXPECT_TRUE(platform().boxes.empty());
  EXPECT_EQ(tree.readInts("Base/nomer.000"), (QList<int>{0, 0}));
}

TEST_F(LoginFlowTest, AFailedRegistrationIsReportedAndCanBeRepeated) {
  tree.remove("Base/nomer.000");
  push(RegisterAs("Иванов"));
  hub->Registr1Click();
  EXPECT_EQ(boxTexts(), (QStringList{OpenFailure(NomerFileName),
                                     "Ошибка при регистрации.\nПопробуйте повторить попытку\n"}));
  EXPECT_TRUE(account(hub->Registr1, 7));
  EXPECT_FALSE(hub->NewPol1->isEnabled());
  EXPECT_EQ(tree.readLines("Base/spisok.000"), QStringList{"Администратор"});
}

// A refused name keeps the dialog open; corrected, it registers.
TEST_F(LoginFlowTest, ARefusedNameIsCorrectedInTheOpenDialog) {
  push(Act([](QDialog& dialog) {
    auto& regist = dynamic_cast<TRegist&>(dialog);
    regist.ComboBox1->lineEdit()->setText("Иванов\nИван");
    regist.OKBtn->click();
    EXPECT_TRUE(regist.isVisible());
    regist.ComboBox1->lineEdit()->setText("Иванов Иван");
    regist.OKBtn->click();
  }));
  hub->Registr1Click();
  ASSERT_EQ(platform().boxes.size(), 2u);
  EXPECT_EQ(platform().boxes[0].caption, "Ошибка");
  EXPECT_EQ(platform().boxes[1].text, "Ваш номер в системе - 1.\nВаш номер - пароль  - 18.\n");
  EXPECT_EQ(tree.readLines("Base/spisok.000"), (QStringList{"Администратор", "Иванов Иван"}));
  EXPECT_FALSE(account(hub->Registr1, 7));
  EXPECT_TRUE(hub->NewPol1->isEnabled());
}

}  // namespace
}  // namespace users_tests
