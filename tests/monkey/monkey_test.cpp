// A seeded run of random input against the whole program on the sample
// tree: menus, buttons, keys, typed text, clicks on the answers and the
// window frames, log-ins and registrations. The scripted platform answers
// every box and dialog, so nothing blocks. Now and then and at the end the
// user files must be consistent and the content check clean; throughout,
// at most one training window is open, no handler throws past the error
// handler, no window of the learner's own session (tickets, statistics,
// report) is open while nobody is logged in, and every answer the
// progress store records belongs to the learner logged in.
//
//   ZORBAN_MONKEY_SEED     the seed; "random" for a new one (the suite keeps
//                          one fixed seed so that it never turns flaky)
//   ZORBAN_MONKEY_SECONDS  how long to run (60 unless set)
//   ZORBAN_MONKEY_EVENTS   stop after this many events (to replay a failure)
//
// The window timers are driven by the run itself, so one seed gives one
// sequence of events whatever the speed of the machine: a failure replays
// with its seed and its event count, e.g.
//   ZORBAN_MONKEY_SEED=123 ZORBAN_MONKEY_EVENTS=4500 build/bin/monkey_tests

#include "instructor/instructordialog.h"
#include "platform/contenterror.h"
#include "platform/errorhandler.h"
#include "platform/rxgifanimator.h"
#include "platform/testplatform.h"
#include "progress/progresshub.h"
#include "progress/reportwindow.h"
#include "progress/statisticswindow.h"
#include "shell/Ralv1.h"
#include "tests/support/contentfixture.h"
#include "tests/support/dialogscripts.h"
#include "tests/support/drillstate.h"
#include "tickets/ticketswindow.h"
#include "tools/zorban-content/checker.h"
#include "training/BILET.h"
#include "training/leaderboard.h"
#include "users/Password.h"
#include "users/REGISTR.h"
#include "users/userfiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

namespace {

using namespace testing_support;
using platform::TestPlatform;

const QString kAdministrator = QStringLiteral("Администратор");
// The instructor's password the run sets and mostly types.
const QString kInstructorPassword = QStringLiteral("пароль учителя");

// The offscreen platform says so for every popup and every raise.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

constexpr std::uint32_t kSuiteSeed = 18;

std::uint32_t SeedFromEnvironment() {
  const QString given = qEnvironmentVariable("ZORBAN_MONKEY_SEED");
  if (given == QStringLiteral("random")) return std::random_device{}();
  bool ok = false;
  const auto seed = given.toUInt(&ok);
  return ok ? seed : kSuiteSeed;
}

int SecondsFromEnvironment() {
  bool ok = false;
  const int seconds = qEnvironmentVariableIntValue("ZORBAN_MONKEY_SECONDS", &ok);
  return ok && seconds > 0 ? seconds : 60;
}

long EventsFromEnvironment() {
  bool ok = false;
  const long events = qEnvironmentVariable("ZORBAN_MONKEY_EVENTS").toLong(&ok);
  return ok && events > 0 ? events : -1;
}

// Aborts the run with its seed when one event has not returned for a long
// time: a hang is a failure too, and it replays like any other.
class Watchdog {
 public:
  Watchdog(std::uint32_t seed, std::chrono::seconds limit) : seed_(seed), limit_(limit) {
    thread_ = std::thread([this] { watch(); });
  }
  ~Watchdog() {
    stop_ = true;
    thread_.join();
  }
  void beat(const std::string& event) {
    std::lock_guard lock(mutex_);
    event_ = event;
    ++beats_;
  }

 private:
  void watch() {
    long seen = -1;
    auto since = std::chrono::steady_clock::now();
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      std::lock_guard lock(mutex_);
      if (beats_ != seen) {
        seen = beats_;
        since = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - since > limit_) {
        std::fprintf(stderr, "monkey: event %ld (%s) has not returned; seed %u\n", beats_,
                     event_.c_str(), seed_);
        std::abort();
      }
    }
  }
  std::uint32_t seed_;
  std::chrono::seconds limit_;
  std::thread thread_;
  std::atomic<bool> stop_ = false;
  std::mutex mutex_;
  std::string event_;
  long beats_ = 0;
};

class Monkey {
 public:
  Monkey(std::uint32_t seed, ContentTree& tree, TRalver& hub)
      : random_(seed), tree_(tree), hub_(hub) {}

  // One random event, then the posted events it left behind.
  std::string step() {
    topUpAnswers();
    // Weighted choice of what the learner does next.
    static const std::vector<std::pair<int, void (Monkey::*)()>> kinds = {
        {16, &Monkey::menuCommand}, {14, &Monkey::buttonBar},  {18, &Monkey::key},
        {8, &Monkey::typeText},     {22, &Monkey::answer},     {8, &Monkey::clickSomewhere},
        {2, &Monkey::wheel},        {3, &Monkey::windowFrame}, {6, &Monkey::account},
        {6, &Monkey::timerTick},    {2, &Monkey::closePopup},
    };
    int total = 0;
    for (const auto& kind : kinds) total += kind.first;
    int pick = below(total);
    event_.clear();
    for (const auto& [weight, action] : kinds) {
      if (pick < weight) {
        (this->*action)();
        break;
      }
      pick -= weight;
    }
    settle();
    return event_.empty() ? std::string("(nothing to do)") : event_;
  }

  // Open training windows, not counting those closed and waiting to be freed.
  int openTrainingWindows() const {
    int open = 0;
    for (const TBil* window : hub_.MdiArea()->findChildren<TBil*>())
      if (!window->isHidden()) ++open;
    return open;
  }

  // Reads the boxes shown since the last call: log-ins, registrations and
  // the numbers they handed out, the error boxes.
  void takeBoxes() {
    static const QRegularExpression handedOut(QStringLiteral("Ваш номер в системе - (\\d+)\\."));
    for (const platform::RecordedBox& box : platform().boxes) {
      if (box.caption == QStringLiteral("Hello.")) {
        ++logIns;
        loggedIn = learnerOfLogIn();
      }
      if (box.caption == QStringLiteral("Разрешение получено")) loggedIn.reset();
      const auto match = handedOut.match(box.text);
      if (match.hasMatch()) {
        ++registrations;
        lastHandedOut = match.captured(1).toInt();
        highestHandedOut = std::max(highestHandedOut, lastHandedOut);
      }
      static const QRegularExpression digits(QStringLiteral("\\d+"));
      QString kind = box.caption + QStringLiteral(": ") + box.text.left(70);
      ++boxes[kind.replace(digits, QStringLiteral("N")).toStdString()];
    }
    platform().clearBoxes();
  }

  // Who is logged in as the run sees it: from the boxes of each log-in and
  // change of user, and nobody after an exit.
  struct Learner {
    int number = 0;
    QString name;
    bool operator==(const Learner&) const = default;
  };
  std::optional<Learner> loggedIn;

  // Windows of the session open now, by caption.
  QStringList sessionWindows() const {
    QStringList open;
    for (QMdiSubWindow* child : hub_.MdiArea()->subWindowList())
      if (!child->isHidden() && (qobject_cast<tickets::TicketsWindow*>(child) ||
                                 qobject_cast<progress::StatisticsWindow*>(child) ||
                                 qobject_cast<progress::ReportWindow*>(child)))
        open << child->windowTitle();
    return open;
  }

  // What is wrong with the session after the last event: a window of it
  // open for nobody, an answer recorded for anyone but the learner logged
  // in.
  QStringList sessionFaults() {
    QStringList faults;
    if (!loggedIn && !sessionWindows().isEmpty())
      faults << QStringLiteral("open while nobody is logged in: %1")
                    .arg(sessionWindows().join(QStringLiteral(", ")));
    progress::ProgressStore* store = hub_.Progress->store();
    if (!store) return faults;
    store->flush();
    if (store->committedWrites() == checkedWrites_) return faults;
    checkedWrites_ = store->committedWrites();
    QSqlQuery answers(store->database());
    answers.prepare(
        "SELECT a.id, l.number, l.name FROM answers a JOIN learners l ON l.id = a.learner "
        "WHERE a.id > :last ORDER BY a.id");
    answers.bindValue(QStringLiteral(":last"), checkedAnswer_);
    answers.exec();
    while (answers.next()) {
      ++answersChecked;
      checkedAnswer_ = answers.value(0).toLongLong();
      const Learner owner{answers.value(1).toInt(), answers.value(2).toString()};
      if (!loggedIn)
        faults << QStringLiteral("an answer recorded for %1 while nobody is logged in")
                      .arg(owner.name);
      else if (owner != *loggedIn)
        faults << QStringLiteral("an answer recorded for %1 while %2 is logged in")
                      .arg(owner.name, loggedIn->name);
    }
    return faults;
  }

  int logIns = 0;
  int answersChecked = 0;
  int registrations = 0;
  int lastHandedOut = 0;
  int highestHandedOut = 0;
  int exits = 0;
  int timeouts = 0;
  std::map<std::string, int> boxes;

 private:
  TestPlatform& platform() { return tree_.platform(); }
  // The number the log-in stored and its name in the list.
  Learner learnerOfLogIn() const {
    const QList<int> numbers = tree_.readInts(QStringLiteral("Base/nomer.000"));
    const int number = numbers.isEmpty() ? 0 : numbers[0];
    return {number, tree_.readLines(QStringLiteral("Base/spisok.000")).value(number)};
  }
  int below(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
  template <typename T>
  T oneOf(const std::vector<T>& items) {
    return items[static_cast<size_t>(below(static_cast<int>(items.size())))];
  }
  void note(const QString& what) {
    if (!event_.empty()) event_ += "; ";
    event_ += what.toStdString();
  }

  // Every dialog, Yes/No box and colour chooser the event may open finds
  // an answer waiting.
  void topUpAnswers() {
    TestPlatform& p = platform();
    while (p.dialogs.size() < 4) p.dialogs.push_back(dialogScript());
    while (p.answers.size() < 4)
      p.answers.push_back(chance(0.5) ? platform::Answer::Yes : platform::Answer::No);
    while (p.colors.size() < 2)
      p.colors.push_back(chance(0.3) ? std::nullopt
                                     : std::optional<QColor>(QColor::fromRgb(
                                           static_cast<QRgb>(random_() & 0xFFFFFF))));
  }

  // The timers of the main window and of its child windows (their own,
  // not those inside Qt's widgets).
  std::vector<QTimer*> windowTimers() const {
    std::vector<QTimer*> timers;
    for (QTimer* timer : hub_.findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
      timers.push_back(timer);
    for (const QMdiSubWindow* child : hub_.MdiArea()->subWindowList())
      for (QTimer* timer : child->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
        timers.push_back(timer);
    return timers;
  }

  // Posted events and deferred deletes run; the window timers do not run by
  // themselves (timerTick drives them), so the run stays replayable.
  void settle() {
    for (QTimer* timer : windowTimers()) timer->stop();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!hub_.isVisible()) {  // "Выход": the learner starts the program again
      ++exits;
      loggedIn.reset();
      hub_.show();
    }
    QApplication::setActiveWindow(&hub_);
    platform().now = platform().now.addSecs(1 + below(3));
  }

  // --- what the learner does ---

  void menuCommand() {
    std::vector<QAction*> items;
    for (QAction* top : hub_.menuBar()->actions()) {
      if (QMenu* menu = top->menu()) {
        for (QAction* item : menu->actions())
          if (!item->isSeparator()) items.push_back(item);
      } else {
        items.push_back(top);  // "Гонки" and "Экзамен" stand on the bar itself
      }
    }
    QAction* item = oneOf(items);
    note("menu " + item->text());
    QMenu* menu = nullptr;
    for (QAction* top : hub_.menuBar()->actions())
      if (top->menu() && top->menu()->actions().contains(item)) menu = top->menu();
    if (!menu) {
      QTest::mouseClick(hub_.menuBar(), Qt::LeftButton, {},
                        hub_.menuBar()->actionGeometry(item).center());
      return;
    }
    menu->popup(hub_.mapToGlobal(QPoint(10, 10)));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    if (menu->isVisible()) menu->hide();
  }

  void buttonBar() {
    std::vector<QAbstractButton*> buttons;
    for (int n = 1; n <= 20; ++n)
      if (auto* b = hub_.findChild<QAbstractButton*>(QStringLiteral("SpeedButton%1").arg(n)))
        if (b->isVisible()) buttons.push_back(b);
    if (buttons.empty()) {  // the bar is hidden: a menu command instead
      menuCommand();
      return;
    }
    QAbstractButton* button = oneOf(buttons);
    note("button " + button->objectName());
    QTest::mouseClick(button, Qt::LeftButton);
  }

  QWidget* keyTarget() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    return &hub_;
  }

  void key() {
    struct Press {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
    };
    static const std::vector<Press> presses = [] {
      std::vector<Press> list;
      for (int k = Qt::Key_0; k <= Qt::Key_9; ++k)
        for (int i = 0; i < 3; ++i) list.push_back({static_cast<Qt::Key>(k), Qt::NoModifier});
      for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space, Qt::Key_Tab,
                        Qt::Key_Backtab, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
                        Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End,
                        Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_F1, Qt::Key_A, Qt::Key_Z})
        list.push_back({k, Qt::NoModifier});
      for (int k = Qt::Key_1; k <= Qt::Key_6; ++k)
        list.push_back({static_cast<Qt::Key>(k), Qt::ControlModifier});
      for (int k = Qt::Key_1; k <= Qt::Key_5; ++k)
        list.push_back({static_cast<Qt::Key>(k), Qt::AltModifier});
      for (Qt::Key k : {Qt::Key_K, Qt::Key_H, Qt::Key_V, Qt::Key_N, Qt::Key_B, Qt::Key_L, Qt::Key_A,
                        Qt::Key_P, Qt::Key_E, Qt::Key_R, Qt::Key_X})
        list.push_back({k, Qt::AltModifier});
      return list;
    }();
    const Press press = oneOf(presses);
    QWidget* target = keyTarget();
    note(QStringLiteral("key %1 to %2")
             .arg(QKeySequence(press.key | press.modifiers).toString(),
                  QString::fromLatin1(target->metaObject()->className())));
    QTest::keyClick(target, press.key, press.modifiers);
  }

  QString randomText() {
    static const QStringList pieces = {
        QStringLiteral("Иванов"), QStringLiteral("Пётр"), QStringLiteral("знак"),
        QStringLiteral("1"),      QStringLiteral("23"),   QStringLiteral(" "),
        QStringLiteral("abc"),    QStringLiteral("Ё"),    QStringLiteral("-"),
        QStringLiteral("\""),     QStringLiteral("<b>"),  QStringLiteral("&amp;"),
        QStringLiteral("é"),      QStringLiteral("名"),   QStringLiteral("\\"),
    };
    QString text;
    for (int n = 1 + below(4); n > 0; --n) text += pieces[below(static_cast<int>(pieces.size()))];
    return text;
  }

  void typeText() {
    QWidget* target = keyTarget();
    const QString text = randomText();
    note(QStringLiteral("type \"%1\" into %2")
             .arg(text, QString::fromLatin1(target->metaObject()->className())));
    TypeText(target, text);
  }

  TBil* training() const { return hub_.TrainingWindow; }

  // A button of "Билеты ПДД": a ticket of the grid, an answer, "Далее" and
  // the like, so that the session's answers get recorded.
  bool answerTicket() {
    tickets::TicketsWindow* tickets = hub_.TicketsWindow;
    if (!tickets || tickets->isHidden()) return false;
    std::vector<QPushButton*> buttons;
    for (QPushButton* button : tickets->findChildren<QPushButton*>())
      if (button->isVisible() && button->isEnabled()) buttons.push_back(button);
    if (buttons.empty()) return false;
    QPushButton* button = oneOf(buttons);
    note("tickets button " + button->accessibleName().left(40));
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
  }

  void answer() {
    TBil* window = training();
    const bool trainingShown = window && !window->isHidden();
    if ((!trainingShown || chance(0.5)) && answerTicket()) return;
    if (!trainingShown) {
      buttonBar();
      return;
    }
    if (window->ComboBox1->isVisible() && (!window->Label1->isVisible() || chance(0.1))) {
      // A group from the chooser, by keyboard as a learner picks it.
      window->ComboBox1->setFocus();
      const int steps = 1 + below(window->ComboBox1->count());
      note(QStringLiteral("group: Down x%1").arg(steps));
      for (int i = 0; i < steps; ++i) QTest::keyClick(window->ComboBox1, Qt::Key_Down);
      return;
    }
    std::vector<QWidget*> targets;
    for (QWidget* w : std::initializer_list<QWidget*>{
             window->RxGIFAnimator1, window->RxGIFAnimator2, window->RxGIFAnimator3,
             window->RxGIFAnimator4, window->RxGIFAnimator1, window->RxGIFAnimator2,
             window->RxGIFAnimator3, window->Button1, window->Button2, window->Button3,
             window->Button4})
      if (w->isVisible()) targets.push_back(w);
    if (targets.empty()) return;
    QWidget* target = oneOf(targets);
    // A learner who knows the answer: the exam, the competition and the
    // bank drills score, and the leaderboard sees results of every size.
    TRxGIFAnimator* const pictures[3] = {window->RxGIFAnimator1, window->RxGIFAnimator2,
                                         window->RxGIFAnimator3};
    const bool bankMode = window->Mode() == tmCompetition || window->Mode() == tmExam ||
                          window->Mode() == tmVehicleAdmission;
    if (bankMode && window->Drill().RightPosition() >= 0 && window->Drill().RightPosition() < 3 &&
        pictures[window->Drill().RightPosition()]->isVisible() && chance(0.5))
      target = pictures[window->Drill().RightPosition()];
    // The finishing button ends the drill: pressed less often than the rest.
    if (target == window->Button3 && chance(0.6)) target = targets.front();
    note(QStringLiteral("answer click on %1")
             .arg(target == window->Button1   ? "Button1"
                  : target == window->Button2 ? "Button2"
                  : target == window->Button3 ? "Button3"
                  : target == window->Button4 ? "Button4"
                                              : "a picture"));
    QTest::mouseClick(target, Qt::LeftButton);
  }

  QMdiSubWindow* someChild() {
    const QList<QMdiSubWindow*> children = hub_.MdiArea()->subWindowList();
    if (children.isEmpty()) return nullptr;
    return children[below(static_cast<int>(children.size()))];
  }

  void clickSomewhere() {
    QMdiSubWindow* child = someChild();
    if (!child) return;
    std::vector<QWidget*> widgets{child};
    for (QWidget* w : child->findChildren<QWidget*>())
      if (w->isVisible() && w->width() > 0 && w->height() > 0) widgets.push_back(w);
    QWidget* target = oneOf(widgets);
    const QPoint at(below(target->width()), below(target->height()));
    const bool twice = chance(0.15);
    note(QStringLiteral("%1 at %2,%3 of %4 in %5")
             .arg(twice ? "double click" : "click")
             .arg(at.x())
             .arg(at.y())
             .arg(QString::fromLatin1(target->metaObject()->className()), child->windowTitle()));
    if (twice)
      QTest::mouseDClick(target, Qt::LeftButton, {}, at);
    else
      QTest::mouseClick(target, chance(0.1) ? Qt::RightButton : Qt::LeftButton, {}, at);
  }

  void wheel() {
    QMdiSubWindow* child = someChild();
    if (!child) return;
    QWidget* target = child->widget() ? child->widget() : child;
    const QList<QWidget*> inside = target->findChildren<QWidget*>();
    if (!inside.isEmpty()) target = inside[below(static_cast<int>(inside.size()))];
    const int delta = chance(0.5) ? 120 : -120;
    note(QStringLiteral("wheel %1 on %2")
             .arg(delta)
             .arg(QString::fromLatin1(target->metaObject()->className())));
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  }

  void windowFrame() {
    QMdiSubWindow* child = someChild();
    if (!child) return;
    const int what = below(4);
    note(QStringLiteral("frame of %1: %2")
             .arg(child->windowTitle(),
                  QStringList{"close", "minimise", "maximise", "restore"}[what]));
    if (what == 0) child->close();
    if (what == 1) child->showMinimized();
    if (what == 2) child->showMaximized();
    if (what == 3) child->showNormal();
  }

  void account() {
    const int what = below(4);
    if (what == 3) {
      note("Разрешить сменить пользователя");
      hub_.NewPol1->trigger();
      return;
    }
    const int number = what == 0 ? 7 : 5;  // registration, log-in
    note(QStringLiteral("account button SpeedButton%1").arg(number));
    QTest::mouseClick(hub_.findChild<QAbstractButton*>(QStringLiteral("SpeedButton%1").arg(number)),
                      Qt::LeftButton);
  }

  // The window timers run out once each, as their handlers are connected.
  void timerTick() {
    note("timer tick");
    for (QTimer* timer : windowTimers())
      if (QMetaObject::invokeMethod(timer, "timeout")) ++timeouts;
  }

  void closePopup() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      note("popup closed");
      popup->close();
    }
  }

  // --- the answers of the scripted platform ---

  int lastNumber() const {
    const QList<int> numbers = tree_.readInts(QStringLiteral("Base/nomer.000"));
    return numbers.size() > 1 ? numbers[1] : 0;
  }

  // How the learner ends a dialog: mostly Enter, sometimes another way.
  void finish(QDialog& dialog, QWidget* field, QAbstractButton* ok, QAbstractButton* cancel) {
    const int how = below(20);
    if (how < 14)
      QTest::keyClick(field, Qt::Key_Return);
    else if (how < 16 && ok)
      QTest::mouseClick(ok, Qt::LeftButton);
    else if (how < 18 && cancel)
      QTest::mouseClick(cancel, Qt::LeftButton);
    else if (how < 19)
      QTest::keyClick(field, Qt::Key_Escape);
    else
      dialog.close();
  }

  TestPlatform::DialogScript dialogScript() {
    const std::uint32_t seed = static_cast<std::uint32_t>(random_());
    return [this, seed](QDialog& dialog) {
      std::mt19937 saved = random_;
      random_.seed(seed);
      dialog.show();
      if (auto* login = dynamic_cast<TPasswordDlg*>(&dialog)) {
        QString typed;
        if (login->FCheckStep)
          typed = chance(0.75) ? QString::number(UserPassword(login->FUserNumber)) : randomText();
        else
          // The administrator often: he plays outside the table.
          typed = chance(0.25)  ? QStringLiteral("0")
                  : chance(0.9) ? QString::number(below(lastNumber() + 3))
                                : randomText();
        TypeText(login->Password, typed);
        finish(dialog, login->Password, login->OKBtn, login->CancelBtn);
      } else if (auto* registration = dynamic_cast<TRegist*>(&dialog)) {
        static const QStringList surnames = {"Сидоров", "Кузнецова", "Ёлкин", "Smith", "Ли"};
        static const QStringList names = {"Анна", "Иван", "Пётр Петрович", "John", ""};
        QString name = surnames[below(5)] + (chance(0.8) ? " " + names[below(5)] : QString());
        if (chance(0.1)) name = randomText();
        TypeText(registration->ComboBox1->lineEdit(), name);
        finish(dialog, registration->ComboBox1->lineEdit(), registration->OKBtn,
               registration->CancelBtn);
      } else if (auto* instructor = dynamic_cast<instructor::InstructorDialog*>(&dialog)) {
        // Mostly the instructor, who knows his password.
        const QString typed = chance(0.7) ? kInstructorPassword : randomText();
        TypeText(instructor->Password, typed);
        if (instructor->Repeat) TypeText(instructor->Repeat, chance(0.9) ? typed : randomText());
        finish(dialog, instructor->Password, instructor->OKBtn, instructor->CancelBtn);
      } else {
        for (int n = below(3); n > 0; --n) QTest::keyClick(&dialog, Qt::Key_Tab);
        finish(dialog, &dialog, nullptr, nullptr);
      }
      // A dialog that stays open for a correction is given up.
      if (dialog.isVisible()) dialog.reject();
      random_ = saved;
      return dialog.result();
    };
  }

  std::mt19937 random_;
  ContentTree& tree_;
  TRalver& hub_;
  std::string event_;
  quint64 checkedWrites_ = 0;
  qint64 checkedAnswer_ = 0;
};

// What is wrong with the user files and the table after the numbers the
// run has seen handed out; empty when they are consistent.
QStringList UserFileFaults(const ContentTree& tree, const Monkey& monkey) {
  QStringList faults;
  const QStringList names = tree.readLines(QStringLiteral("Base/spisok.000"));
  if (names.size() != monkey.highestHandedOut + 1)
    faults << QStringLiteral("the names list has %1 lines for the numbers up to %2")
                  .arg(names.size())
                  .arg(monkey.highestHandedOut);
  const QList<int> numbers = tree.readInts(QStringLiteral("Base/nomer.000"));
  if (numbers.size() != 2 || numbers[1] != monkey.lastHandedOut)
    faults << QStringLiteral(
                  "the number file holds %1 integers ending in %2, the last number "
                  "handed out is %3")
                  .arg(numbers.size())
                  .arg(numbers.isEmpty() ? 0 : numbers.back())
                  .arg(monkey.lastHandedOut);
  const qsizetype records = tree.readBytes(QStringLiteral("Base/base.000")).size();
  if (records % 80 != 0)
    faults << QStringLiteral("the record file holds %1 bytes, no whole number of 80-byte records")
                  .arg(records);
  try {
    const leaderboard::Table table =
        leaderboard::ReadTableFile(tree.path(QStringLiteral("Base/result1.cds")));
    for (const leaderboard::Record& record : table)
      if (!names.isEmpty() && record.fio == names.front())
        faults << QStringLiteral("the administrator is in the leaderboard");
  } catch (const platform::ContentError& error) {
    faults << error.message();
  }
  return faults;
}

QStringList CheckFindings(const ContentTree& tree) {
  QStringList findings;
  for (const auto& finding : content_tool::CheckTree(tree.root()).findings)
    findings << content_tool::FormatFinding(finding);
  return findings;
}

TEST(MonkeyTest, RandomInputLeavesTheUserFilesConsistent) {
  const std::uint32_t seed = SeedFromEnvironment();
  const int seconds = SecondsFromEnvironment();
  const long eventLimit = EventsFromEnvironment();
  std::cout << "monkey seed " << seed << " for " << seconds << " s (ZORBAN_MONKEY_SEED=" << seed
            << ")" << std::endl;
  ::testing::Test::RecordProperty("seed", std::to_string(seed));
  SCOPED_TRACE("seed " + std::to_string(seed));

  ClearSettings();
  qInstallMessageHandler(QuietHandler);
  QApplication::setQuitOnLastWindowClosed(false);
  ContentTree tree;
  tree.copySampleTree();
  auto hub = std::make_unique<TRalver>();
  hub->resize(1000, 700);
  hub->show();
  QApplication::setActiveWindow(hub.get());

  Monkey monkey(seed, tree, *hub);
  Watchdog watchdog(seed, std::chrono::seconds(30));
  std::deque<std::string> recent;
  long events = 0;
  long failedAt = -1;
  QStringList faults;
  QElapsedTimer clock;
  clock.start();
  std::size_t digest = 0;  // of the events run: equal for a faithful replay
  while (failedAt < 0 && clock.elapsed() < seconds * 1000LL && events != eventLimit) {
    ++events;
    std::string event;
    watchdog.beat(std::to_string(events));
    try {
      event = monkey.step();
    } catch (const std::exception& error) {
      faults << QStringLiteral("a handler threw past the error handler: %1")
                    .arg(QString::fromLocal8Bit(error.what()));
    } catch (...) {
      faults << QStringLiteral("a handler threw past the error handler");
    }
    digest = digest * 31 + std::hash<std::string>{}(event);
    recent.push_back(std::to_string(events) + ": " + event);
    if (recent.size() > 30) recent.pop_front();
    if (monkey.openTrainingWindows() > 1) faults << QStringLiteral("a second training window");
    monkey.takeBoxes();
    faults << monkey.sessionFaults();
    // The files are looked at now and then, not only at the end, where a
    // later step could have covered a fault up.
    if (events % 250 == 0) faults << UserFileFaults(tree, monkey);
    if (events % 5000 == 0) faults << CheckFindings(tree);
    if (!faults.isEmpty()) failedAt = events;
  }
  const double elapsed = clock.elapsed() / 1000.0;

  hub.reset();  // the program ends; everything it wrote is on disk
  if (failedAt < 0) faults << UserFileFaults(tree, monkey) << CheckFindings(tree);
  std::string log;
  for (const std::string& line : recent) log += "  " + line + "\n";
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString() << "\nafter event "
                                << (failedAt < 0 ? events : failedAt)
                                << "; replay with ZORBAN_MONKEY_SEED=" << seed
                                << " ZORBAN_MONKEY_EVENTS=" << (failedAt < 0 ? events : failedAt)
                                << "; the last events:\n"
                                << log;
  size_t tableRecords = 0;
  try {
    tableRecords = leaderboard::ReadTableFile(tree.path(QStringLiteral("Base/result1.cds"))).size();
  } catch (const platform::ContentError&) {
  }  // told among the faults above

  std::cout << "monkey: " << events << " events in " << elapsed << " s ("
            << static_cast<int>(events / elapsed) << " per second); " << monkey.logIns
            << " log-ins, " << monkey.registrations << " registrations, " << monkey.exits
            << " exits, " << monkey.timeouts << " timer timeouts; " << monkey.answersChecked
            << " recorded answers checked; " << tableRecords << " leaderboard records; digest "
            << std::hex << digest << std::dec << "\n";
  std::cout << "boxes shown:\n";
  for (const auto& [box, count] : monkey.boxes) {
    std::string line = box;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::cout << "  " << count << " x " << line << "\n";
  }
  ClearSettings();
}

}  // namespace
