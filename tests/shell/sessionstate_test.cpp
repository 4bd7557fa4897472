// The session's state machine: its transitions, legal and refused, and the
// main window's commands and windows as they follow them through the real
// log-in dialogs.

#include "shell/Ralv1.h"
#include "shell/session.h"
#include "tests/support/contentfixture.h"
#include "tests/support/dialogscripts.h"
#include "tests/tickets/ticketfixture.h"
#include "tickets/ticketswindow.h"
#include "users/userfiles.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace testing_support;
using shell::Session;
using State = Session::State;

// Petrov is used wherever a second learner is needed, so a stale name or number from the first one
// shows up in a comparison.
const QString kIvanov = QStringLiteral("Иванов Иван");
const QString kPetrov = QStringLiteral("Петров Пётр");

// Brings a session to `state` (a logged-in one is Иванов's, number 1).
void Reach(Session& session, State state) {
  // A logged-in session has to pass through the number step, because logIn is refused from
  // LoggedOut; NumberAccepted stops after that step.
  if (state == State::LoggedOut) return;
  session.acceptNumber();
  if (state == State::LoggedIn) session.logIn(1, kIvanov);
}

// Rows with `taken` true check a transition and its signals. The refused rows expect false, the
// state they started from and three zero counts.
TEST(SessionMachine, TakesOnlyTheTransitionsItsStateAllows) {
  // One row of the table: `act` is tried on a session brought to `from`, and its return value must
  // equal `taken`.
  struct Case {
    const char* what;
    State from;
    std::function<bool(Session&)> act;
    bool taken;
    State to;
    // Signals: number accepted, logged in, logged out.
    int accepted, in, out;
  };
  const Case cases[] = {
      {"a number step", State::LoggedOut, [](Session& s) { return s.acceptNumber(); }, true,
       State::NumberAccepted, 1, 0, 0},
      {"a log-in after the number step", State::NumberAccepted,
       [](Session& s) { return s.logIn(2, kPetrov); }, true, State::LoggedIn, 0, 1, 0},
      {"a failed check step", State::NumberAccepted, [](Session& s) { return s.failLogIn(); }, true,
       State::LoggedOut, 0, 0, 0},
      {"a change of user", State::LoggedIn, [](Session& s) { return s.logOut(); }, true,
       State::LoggedOut, 0, 0, 1},
      // Another learner's number step ends the session before his log-in.
      {"a number step in a session", State::LoggedIn, [](Session& s) { return s.acceptNumber(); },
       true, State::NumberAccepted, 1, 0, 1},
      {"a number step again", State::NumberAccepted, [](Session& s) { return s.acceptNumber(); },
       true, State::NumberAccepted, 1, 0, 0},
      // Refused: nothing changes, nothing is signalled.
      {"a log-in without a number accepted", State::LoggedOut,
       [](Session& s) { return s.logIn(2, kPetrov); }, false, State::LoggedOut, 0, 0, 0},
      {"a second log-in", State::LoggedIn, [](Session& s) { return s.logIn(2, kPetrov); }, false,
       State::LoggedIn, 0, 0, 0},
      {"a log-out while logged out", State::LoggedOut, [](Session& s) { return s.logOut(); }, false,
       State::LoggedOut, 0, 0, 0},
      {"a log-out during a log-in", State::NumberAccepted, [](Session& s) { return s.logOut(); },
       false, State::NumberAccepted, 0, 0, 0},
      {"a failure with no number accepted", State::LoggedOut,
       [](Session& s) { return s.failLogIn(); }, false, State::LoggedOut, 0, 0, 0},
      {"another's failed number step", State::LoggedIn, [](Session& s) { return s.failLogIn(); },
       false, State::LoggedIn, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row has a session of its own, so rows may be added or reordered without affecting one
    // another.
    Session session;
    Reach(session, c.from);
    // The spies are attached after Reach, so the signals of the preparation are not counted. A
    // change of user starts from a full log-in, yet expects the counts 0, 0, 1.
    QSignalSpy accepted(&session, &Session::numberAccepted);
    QSignalSpy in(&session, &Session::loggedIn);
    QSignalSpy out(&session, &Session::loggedOut);
    EXPECT_EQ(c.act(session), c.taken);
    EXPECT_EQ(session.state(), c.to);
    EXPECT_EQ(accepted.count(), c.accepted);
    EXPECT_EQ(in.count(), c.in);
    EXPECT_EQ(out.count(), c.out);
    // The signal names the learner who leaves, which is Иванов from Reach, also when a number step
    // ended his session. The inner parentheses keep the comma in the braces from splitting the
    // macro's arguments.
    if (c.out) {
      EXPECT_EQ(out.front(), (QVariantList{1, kIvanov}));
    }
  }
}

TEST(SessionMachine, KnowsTheLearnerOnlyWhileHeIsLoggedIn) {
  Session session;
  EXPECT_EQ(session.number(), -1);
  session.acceptNumber();
  // The number step passes no number to the session, so the session still reports -1 until logIn
  // supplies one.
  EXPECT_EQ(session.number(), -1);
  QSignalSpy in(&session, &Session::loggedIn);
  session.logIn(2, kPetrov);
  EXPECT_EQ(in.front(), (QVariantList{2, kPetrov}));
  EXPECT_EQ(session.number(), 2);
  EXPECT_EQ(session.name(), kPetrov);
  EXPECT_TRUE(session.isLoggedIn());
  session.logOut();
  // Logging out must clear both number and name, or the last learner's data would still be
  // readable with nobody logged in.
  EXPECT_EQ(session.number(), -1);
  EXPECT_TRUE(session.name().isEmpty());
}

// The main window's commands as a learner's log-ins take the session
// through its states.
class SessionCommandsTest : public ::testing::Test {
 public:
  // The settings are cleared and the user files and tickets written before the window is created,
  // so that it starts on a complete tree.
  void SetUp() override {
    ClearSettings();
    tree.copySampleTree();
    // A learner's number is his place in this list counted from 0: Иванов is 1 and Петров is 2,
    // which is also the last user number passed.
    tree.writeUserFiles({QStringLiteral("Администратор"), kIvanov, kPetrov}, 0, 2);
    tree.writeBytes("lists/tickets.json", tickets::TicketBankJson(tickets_test::MakeBank(2)));
    hub = std::make_unique<TRalver>();
    hub->show();
  }
  // The window goes before the settings are cleared, so that anything it might store while going
  // does not reach the next test.
  void TearDown() override {
    hub.reset();
    ClearSettings();
  }
  void push(DialogScript script) { tree.platform().dialogs.push_back(std::move(script)); }
  // Both scripts are queued before the click, because the dialogs run inside Ver1Click. They are
  // used in order: the number first, then the password.
  void logIn(int number, const QString& password) {
    push(TypeIntoLogin(QString::number(number)));
    push(TypeIntoLogin(password));
    hub->Ver1Click();
  }
  void logIn(int number) { logIn(number, QString::number(UserPassword(number))); }

  // Declared before `hub`, so the tree and its test platform outlive the window even if TearDown
  // did not reset it.
  ContentTree tree;
  std::unique_ptr<TRalver> hub;
};

// All steps act on the same window, and each one starts from what the step before left behind, so
// their order is part of the test.
TEST_F(SessionCommandsTest, TheCommandsFollowTheSessionsState) {
  struct Step {
    const char* what;
    std::function<void(SessionCommandsTest&)> act;
    State state;
    int number;
    // Whether each group of commands must be enabled: `logIn` for Ver1, `content` for Pdd1 and
    // TTS1, `tickets` for the three ticket and statistics commands.
    bool logIn, content, tickets;
  };
  const Step steps[] = {
      {"start", [](SessionCommandsTest&) {}, State::LoggedOut, -1, true, false, false},
      {"a wrong password", [](SessionCommandsTest& t) { t.logIn(1, QStringLiteral("x")); },
       State::LoggedOut, -1, true, false, false},
      {"a log-in", [](SessionCommandsTest& t) { t.logIn(1); }, State::LoggedIn, 1, false, true,
       true},
      // The check step's notice once more: no second session.
      {"a second log-in notice",
       [](SessionCommandsTest& t) { t.hub->receiveNotice(platform::UM_LOGINOK); }, State::LoggedIn,
       1, false, true, true},
      {"a change of user", [](SessionCommandsTest& t) { t.hub->NewPol1->trigger(); },
       State::LoggedOut, -1, true, false, false},
      // The log-in notice without a number step: the Part's commands as its
      // notice says, but nobody's session.
      {"a log-in notice without a number step",
       [](SessionCommandsTest& t) { t.hub->receiveNotice(platform::UM_LOGINOK); }, State::LoggedOut,
       -1, true, true, false},
      {"a change of user again", [](SessionCommandsTest& t) { t.hub->NewPol1Click(); },
       State::LoggedOut, -1, true, false, false},
      {"the next learner", [](SessionCommandsTest& t) { t.logIn(2); }, State::LoggedIn, 2, false,
       true, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(*this);
    const Session& session = hub->session();
    EXPECT_EQ(session.state(), step.state);
    EXPECT_EQ(session.number(), step.number);
    EXPECT_EQ(hub->Ver1->isEnabled(), step.logIn);
    // Content and tickets are checked apart because they can differ: a notice without a number
    // step enables the first group but leaves the second disabled.
    EXPECT_EQ(hub->Pdd1->isEnabled(), step.content);
    EXPECT_EQ(hub->TTS1->isEnabled(), step.content);
    for (QAction* command : {hub->TicketByNumber1, hub->TicketExam1, hub->MyStatistics1})
      EXPECT_EQ(command->isEnabled(), step.tickets) << command->text().toStdString();
  }
  // The last step logged in learner 2, so both the session and the panel must now show Петров and
  // nothing of the first learner.
  EXPECT_EQ(hub->session().name(), kPetrov);
  EXPECT_EQ(hub->PanelText(4), kPetrov);
}

// Another learner's number step, as a log-in reached with the session open:
// the windows of the first learner close before the next one is asked his
// password, and stay closed whether his log-in succeeds or fails.
TEST_F(SessionCommandsTest, AnotherLearnersNumberStepEndsTheSessionBeforeHisPassword) {
  // Both outcomes run on the same window, and the first learner logs in anew each time.
  for (const bool succeeds : {true, false}) {
    SCOPED_TRACE(succeeds ? "his log-in succeeds" : "his password is wrong");
    logIn(1);
    hub->TicketByNumber1->trigger();
    // The QPointer turns null when the window is deleted, so the test can watch for that without
    // touching a destroyed object.
    QPointer<tickets::TicketsWindow> tickets = hub->TicketsWindow;
    // Without this check a window that never opened would leave a null pointer, which the later
    // test would take for a closed window.
    ASSERT_TRUE(tickets);
    bool closedBeforePassword = false;
    push(TypeIntoLogin(QStringLiteral("2")));
    // This script answers the second dialog, the password one, so it sees the program after the
    // number was accepted and before the password is given.
    push([&](QDialog& dialog) {
      // An object released with deleteLater lives until its DeferredDelete event is handled.
      // Sending those events here lets the pointer turn null while the dialog is still open.
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      closedBeforePassword = tickets.isNull() && !hub->SessionOpen();
      return TypeIntoLogin(succeeds ? QString::number(UserPassword(2)) : "x")(dialog);
    });
    hub->Ver1Click();
    EXPECT_TRUE(closedBeforePassword);
    EXPECT_EQ(hub->SessionOpen(), succeeds);
    EXPECT_EQ(hub->TicketByNumber1->isEnabled(), succeeds);
    // After a wrong password the panel must be empty: the first learner's name must not come back.
    EXPECT_EQ(hub->PanelText(4), succeeds ? kPetrov : QString());
    // Logs out, so that the next round's log-in as learner 1 begins with no session open.
    hub->NewPol1Click();
  }
}

}  // namespace
