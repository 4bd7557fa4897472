// Every window the program opens, walked as a screen reader sees it: no
// button, answer picture or entry field may be without a name.

#include "learning/hardestwindow.h"
#include "learning/rulessearchwindow.h"
#include "learning/searchwindow.h"
#include "platform/notices.h"
#include "platform/rxgifanimator.h"
#include "progress/progresshub.h"
#include "progress/reportwindow.h"
#include "progress/statisticswindow.h"
#include "reading/CppWebBrowser.h"
#include "reading/PDD.h"
#include "reading/Zast.h"
#include "shell/Ralv1.h"
#include "tests/accessibility/accessibletree.h"
#include "tests/support/contentfixture.h"
#include "tests/support/dialogscripts.h"
#include "tests/support/drillstate.h"
#include "tickets/ticketswindow.h"
#include "training/BILET.h"
#include "users/Password.h"
#include "widgets/speedbutton.h"

#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace accessibility_tests {
namespace {

class WindowsUnderTest {
 public:
  WindowsUnderTest() {
    testing_support::ClearSettings();
    tree.copySampleTree();
    tree.writeUserFiles({QStringLiteral("Администратор"), QStringLiteral("Иванов")}, 1, 1);
    hub = std::make_unique<TRalver>();
    hub->show();
  }
  ~WindowsUnderTest() {
    hub.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testing_support::ClearSettings();
  }

  // Runs a command that shows one modal dialog and walks the dialog.
  QStringList walkDialog(void (TRalver::*command)()) {
    QStringList unnamed;
    tree.platform().dialogs.push_back([&unnamed](QDialog& dialog) {
      dialog.show();
      unnamed = UnnamedControls(&dialog);
      return static_cast<int>(QDialog::Rejected);
    });
    (hub.get()->*command)();
    // Leaving the log-in dialog by Cancel is told in a box of its own.
    tree.platform().clearBoxes();
    return unnamed;
  }

  // Opens a training window and shows a turn in it (modes 1-4 choose the
  // first group).
  TBil& openTraining(void (TRalver::*command)()) {
    (hub.get()->*command)();
    TBil& window = *hub->TrainingWindow;
    if (window.ComboBox1->count() > 0) {
      window.ComboBox1->setCurrentIndex(0);
      emit window.ComboBox1->activated(0);
    }
    return window;
  }

  // The learner 1 logs in, as the log-in dialog reports it.
  void logIn() {
    hub->receiveNotice(platform::UM_NUMBERACCEPTED);
    hub->receiveNotice(platform::UM_LOGINOK);
    tree.platform().clearBoxes();
  }

  testing_support::ContentTree tree;
  std::unique_ptr<TRalver> hub;
};

struct WindowCase {
  const char* name;
  QStringList (*walk)(WindowsUnderTest&);
};

QStringList Reader(WindowsUnderTest& w, void (TRalver::*command)()) {
  (w.hub.get()->*command)();
  return UnnamedControls(w.hub->DocWindow.data());
}

QStringList Training(WindowsUnderTest& w, void (TRalver::*command)()) {
  return UnnamedControls(&w.openTraining(command));
}

const WindowCase kWindows[] = {
    {"MainWindow", [](WindowsUnderTest& w) { return UnnamedControls(w.hub.get()); }},
    {"ReaderRules", [](WindowsUnderTest& w) { return Reader(w, &TRalver::Pdd1Click); }},
    {"ReaderSigns", [](WindowsUnderTest& w) { return Reader(w, &TRalver::TS1Click); }},
    {"ReaderMarkings", [](WindowsUnderTest& w) { return Reader(w, &TRalver::DR1Click); }},
    {"ReaderFaults", [](WindowsUnderTest& w) { return Reader(w, &TRalver::ETS1Click); }},
    {"ReaderRecords", [](WindowsUnderTest& w) { return Reader(w, &TRalver::Doc1Click); }},
    {"Splash",
     [](WindowsUnderTest& w) {
       w.hub->Timer1Timer();
       return UnnamedControls(w.hub->SplashWindow.data());
     }},
    {"Help", [](WindowsUnderTest& w) { return w.walkDialog(&TRalver::Help2Click); }},
    {"About", [](WindowsUnderTest& w) { return w.walkDialog(&TRalver::HelpAbout1Execute); }},
    {"Registration", [](WindowsUnderTest& w) { return w.walkDialog(&TRalver::Registr1Click); }},
    {"LogInNumber", [](WindowsUnderTest& w) { return w.walkDialog(&TRalver::Ver1Click); }},
    {"LogInCheck",
     [](WindowsUnderTest& w) {
       QStringList unnamed;
       w.tree.platform().dialogs.push_back([](QDialog& dialog) {
         dialog.show();
         auto& login = dynamic_cast<TPasswordDlg&>(dialog);
         login.Password->setText(QStringLiteral("1"));
         login.OKBtn->click();
         return login.result();
       });
       w.tree.platform().dialogs.push_back([&unnamed](QDialog& dialog) {
         dialog.show();
         unnamed = UnnamedControls(&dialog);
         return static_cast<int>(QDialog::Rejected);
       });
       w.hub->Ver1Click();
       EXPECT_TRUE(w.tree.platform().dialogs.empty()) << "the check step was not shown";
       return unnamed;
     }},
    {"SignNames", [](WindowsUnderTest& w) { return Training(w, &TRalver::TTS1Click); }},
    {"MarkingNames", [](WindowsUnderTest& w) { return Training(w, &TRalver::TDR1Click); }},
    {"SignPlacement", [](WindowsUnderTest& w) { return Training(w, &TRalver::TTS2Click); }},
    {"MarkingRules", [](WindowsUnderTest& w) { return Training(w, &TRalver::TDR2Click); }},
    {"VehicleAdmission", [](WindowsUnderTest& w) { return Training(w, &TRalver::TETS1Click); }},
    {"FirstAid", [](WindowsUnderTest& w) { return Training(w, &TRalver::TMP1Click); }},
    {"Exam", [](WindowsUnderTest& w) { return Training(w, &TRalver::Examen1Click); }},
    {"Competition", [](WindowsUnderTest& w) { return Training(w, &TRalver::Turn1Click); }},
    {"Leaderboard",
     [](WindowsUnderTest& w) {
       TBil& window = w.openTraining(&TRalver::Turn1Click);
       window.Button3Click();
       EXPECT_EQ(window.Notebook1->currentWidget(), window.Page2);
       return UnnamedControls(&window);
     }},
    {"TicketGrid",
     [](WindowsUnderTest& w) {
       w.logIn();
       w.hub->TicketByNumber1Click();
       return UnnamedControls(w.hub->TicketsWindow.data());
     }},
    {"TicketTopics",
     [](WindowsUnderTest& w) {
       w.logIn();
       w.hub->TicketTopics1Click();
       return UnnamedControls(w.hub->TicketsWindow.data());
     }},
    {"TicketQuestion",
     [](WindowsUnderTest& w) {
       w.logIn();
       w.hub->TicketByNumber1Click();
       w.hub->TicketsWindow->startTicket(1);
       return UnnamedControls(w.hub->TicketsWindow.data());
     }},
    {"TicketsExam",
     [](WindowsUnderTest& w) {
       w.logIn();
       w.hub->TicketExam1Click();
       return UnnamedControls(w.hub->TicketsWindow.data());
     }},
    {"TicketSearch",
     [](WindowsUnderTest& w) {
       w.logIn();
       w.hub->TicketSearch1Click();
       return UnnamedControls(w.hub->SearchWindow.data());
     }},
    {"HardestQuestions",
     [](WindowsUnderTest& w) {
       w.logIn();
       w.hub->TicketHardest1Click();
       return UnnamedControls(w.hub->HardestWindow.data());
     }},
    {"TicketMarathon",
     [](WindowsUnderTest& w) {
       w.logIn();
       w.hub->TicketMarathon1Click();
       return UnnamedControls(w.hub->TicketsWindow.data());
     }},
    {"RulesSearch",
     [](WindowsUnderTest& w) {
       w.logIn();
       w.hub->RulesSearch1Click();
       return UnnamedControls(w.hub->RulesSearchWindow.data());
     }},
    // The administrator's own statistics carry the memory fit besides.
    {"MyStatisticsOfTheAdministrator",
     [](WindowsUnderTest& w) {
       w.hub->Progress->learnerLoggedIn(0, QStringLiteral("Администратор"));
       return UnnamedControls(w.hub->Progress->openMyStatistics());
     }},
    {"MyStatistics",
     [](WindowsUnderTest& w) {
       w.hub->Progress->learnerLoggedIn(1, QStringLiteral("Иванов"));
       return UnnamedControls(w.hub->Progress->openMyStatistics());
     }},
    {"LearnersReport",
     [](WindowsUnderTest& w) {
       w.hub->Progress->learnerLoggedIn(0, QStringLiteral("Администратор"));
       w.tree.platform().dialogs.push_back(
           testing_support::EnterInstructorPassword({QStringLiteral("пароль учителя")}));
       return UnnamedControls(w.hub->Progress->openReport());
     }},
    {"InstructorPassword",
     [](WindowsUnderTest& w) {
       w.hub->Progress->learnerLoggedIn(0, QStringLiteral("Администратор"));
       QStringList unnamed;
       // Set the first time, asked the second: both forms are walked.
       for (int time = 0; time < 2; ++time) {
         w.tree.platform().dialogs.push_back([&unnamed](QDialog& dialog) {
           dialog.show();
           unnamed << UnnamedControls(&dialog);
           auto& asked = dynamic_cast<instructor::InstructorDialog&>(dialog);
           asked.Password->setText(QStringLiteral("пароль учителя"));
           if (asked.Repeat) asked.Repeat->setText(asked.Password->text());
           asked.OKBtn->click();
           return dialog.result();
         });
         EXPECT_TRUE(w.hub->Progress->openReport());
         w.hub->Progress->learnerLoggedOut();
         w.hub->Progress->learnerLoggedIn(0, QStringLiteral("Администратор"));
       }
       return unnamed;
     }},
};

class AccessibilityTreeTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(AccessibilityTreeTest, EveryButtonPictureButtonAndEntryFieldHasAName) {
  WindowsUnderTest windows;
  windows.tree.platform().clearBoxes();
  const QStringList unnamed = GetParam().walk(windows);
  EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join('\n').toStdString();
  // The window really opened: no box stood in its way. The report's word
  // that the tree keeps the instructor's password comes once it is open.
  QStringList boxes = windows.tree.platform().boxTexts();
  boxes.removeAll(TreeKeepsPasswordText(windows.hub->Progress->instructorCheck()));
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, AccessibilityTreeTest, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

// What a screen reader hears for the controls the names come from.
class AccessibleNamesTest : public ::testing::Test {
 protected:
  WindowsUnderTest windows;
};

TEST_F(AccessibleNamesTest, BarButtonsAreNamedByTheShortHintAndDescribedByTheLongOne) {
  SpeedButton* enter = windows.hub->Button(5);
  EXPECT_EQ(AccessibleName(enter), QStringLiteral("Войти в систему"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(enter)->text(QAccessible::Description),
            QStringLiteral("Вход в систему "));
  EXPECT_EQ(AccessibleRole(enter), QAccessible::Button);
  // A hint of one part names and describes alike.
  EXPECT_EQ(AccessibleName(windows.hub->Button(19)),
            QStringLiteral("Экзамен по знанию знаков и разметки"));
}

TEST_F(AccessibleNamesTest, AnswerPicturesAreButtonsThatAnswerWhenPressed) {
  TBil& window = windows.openTraining(&TRalver::TTS2Click);
  ASSERT_TRUE(window.Drill().AwaitsAnswer());
  TRxGIFAnimator* const pictures[] = {window.RxGIFAnimator1, window.RxGIFAnimator2,
                                      window.RxGIFAnimator3};
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_EQ(AccessibleName(pictures[slot]), QStringLiteral("Ответ %1").arg(slot + 1));
    EXPECT_EQ(AccessibleRole(pictures[slot]), QAccessible::Button);
  }
  EXPECT_EQ(AccessibleName(window.CppWebBrowser2), QStringLiteral("Ответ 2"));
  // The press action goes through the same gate as a click: it answers the
  // open turn once, and a closed turn takes no further answer.
  QAccessibleActionInterface* press =
      QAccessible::queryAccessibleInterface(pictures[window.Drill().RightPosition()])
          ->actionInterface();
  ASSERT_NE(press, nullptr);
  press->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_FALSE(window.Drill().AwaitsAnswer());
  EXPECT_FALSE(window.Button2->isHidden());
  const QString feedback = window.Label1->text();
  press->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(window.Label1->text(), feedback);
}

TEST_F(AccessibleNamesTest, PageViewsAreNamedAfterWhatTheyShow) {
  windows.hub->TS1Click();
  EXPECT_EQ(AccessibleName(windows.hub->DocWindow->CppWebBrowser1),
            QStringLiteral("Приложение 1 к ПДД. Дорожные знаки"));
  TBil& exam = windows.openTraining(&TRalver::Examen1Click);
  EXPECT_EQ(AccessibleName(exam.CppWebBrowser1), QStringLiteral("Вопрос"));
}

TEST_F(AccessibleNamesTest, EntryFieldsReadTheirLabel) {
  QString registration;
  QString number;
  QString password;
  windows.tree.platform().dialogs.push_back([&](QDialog& dialog) {
    auto* field = dialog.findChild<QComboBox*>();
    registration = AccessibleName(field->lineEdit());
    EXPECT_EQ(AccessibleName(field), registration);
    return static_cast<int>(QDialog::Rejected);
  });
  windows.hub->Registr1Click();
  EXPECT_EQ(registration, QStringLiteral("Введите Ваши фамилию имя и отчество:"));

  windows.tree.platform().dialogs.push_back([&](QDialog& dialog) {
    auto& login = dynamic_cast<TPasswordDlg&>(dialog);
    number = AccessibleName(login.Password);
    login.Password->setText(QStringLiteral("1"));
    login.OKBtn->click();
    return login.result();
  });
  windows.tree.platform().dialogs.push_back([&](QDialog& dialog) {
    auto& login = dynamic_cast<TPasswordDlg&>(dialog);
    password = AccessibleName(login.Password);
    // The names list lies below the client area: Tab never stops there.
    dialog.show();
    for (int i = 0; i < 6; ++i) {
      QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
      EXPECT_FALSE(login.ComboBox1->isAncestorOf(dialog.focusWidget()) ||
                   dialog.focusWidget() == login.ComboBox1);
    }
    return static_cast<int>(QDialog::Rejected);
  });
  windows.hub->Ver1Click();
  EXPECT_EQ(number.trimmed(), QStringLiteral("Введите Ваш номер в системе:"));
  EXPECT_EQ(password, QStringLiteral("Если это ВЫ-введите пароль, иначе Отмена."));
}

}  // namespace
}  // namespace accessibility_tests
