#include "shell/startrun.h"

#include "instructor/instructordialog.h"
#include "platform/desktopplatform.h"
#include "progress/progresshub.h"
#include "shell/Ralv1.h"
#include "tickets/ticketswindow.h"
#include "training/BILET.h"
#include "users/Password.h"
#include "users/userfiles.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace startrun {
namespace {

void Report(const QString& line) { QTextStream(stderr) << "zorban: " << line << '\n'; }

// A figure of /proc/self/status in KiB ("VmRSS:", say); empty when absent.
QString ProcessStatus(const QByteArray& field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field))
      return QString::fromLatin1(line.mid(field.size()).trimmed().split(' ').first());
  return {};
}

const QString kInstructorPassword = QStringLiteral("measurement");

// The check of the instructor's password derives its key in 64 MiB
// (libsodium's interactive limit), mapped for a fraction of a second and
// unmapped at once. The kernel's peak mark counts it, as a learner's PC
// pays it; the run says beside it what the windows' peak is without it: the
// kernel's mark before the check, then the largest resident set it sees
// every few milliseconds after.
int PeakBeforeKeyKib = 0;
bool KeyChecked = false;
int ResidentAfterKeyKib = 0;

int PeakMarkKib() { return ProcessStatus("VmHWM:").toInt(); }

void CheckPassword(const std::function<void()>& check) {
  if (!KeyChecked) PeakBeforeKeyKib = PeakMarkKib();
  KeyChecked = true;
  check();
}

void SampleResident() {
  if (KeyChecked)
    ResidentAfterKeyKib = std::max(ResidentAfterKeyKib, ProcessStatus("VmRSS:").toInt());
}

int PeakWithoutKeyKib() {
  return KeyChecked ? std::max(PeakBeforeKeyKib, ResidentAfterKeyKib) : PeakMarkKib();
}

// Answers every box with its first button (or No), saying on stderr what it
// said, and fills the log-in dialog with the administrator's number and
// password and the instructor's dialog with kInstructorPassword.
class UnattendedPlatform : public platform::DesktopPlatform {
 public:
  using DesktopPlatform::DesktopPlatform;

  platform::Answer messageBox(QWidget*, const QString& caption, const QString& text,
                              platform::Buttons buttons,
                              std::optional<platform::Answer> = {}) override {
    Report(QStringLiteral("box \"%1\": %2").arg(caption, text));
    return buttons == platform::Buttons::YesNo ? platform::Answer::No : platform::Answer::Ok;
  }

  int showModal(QDialog& dialog) override {
    if (auto* instructor = qobject_cast<instructor::InstructorDialog*>(&dialog)) {
      // A tree of its own: the password is set now.
      instructor->Password->setText(kInstructorPassword);
      if (instructor->Repeat) instructor->Repeat->setText(kInstructorPassword);
      CheckPassword([instructor] { instructor->OKBtn->click(); });
      return dialog.result();
    }
    if (auto* login = qobject_cast<TPasswordDlg*>(&dialog)) {
      // The number step comes first, the password step second.
      login->Password->setText(FNumberTyped ? QString::number(UserPassword(0))
                                            : QStringLiteral("0"));
      FNumberTyped = true;
      login->OKBtn->click();
      return dialog.result();
    }
    dialog.reject();
    return dialog.result();
  }
  // The run sets the tree's password itself, whatever this computer keeps.
  QString instructorSecretFile() override { return {}; }

 private:
  bool FNumberTyped = false;
};

// Runs `then` once `widget` has painted and the event loop has turned once
// more after that.
class AfterFirstPaint : public QObject {
 public:
  AfterFirstPaint(QWidget* widget, std::function<void()> then)
      : QObject(widget), FThen(std::move(then)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !FDone) {
      FDone = true;
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        FThen();
        deleteLater();
      });
    }
    return false;
  }

 private:
  std::function<void()> FThen;
  bool FDone = false;
};

// The steps of a measurement run, one every `kStepMs` so that each window
// is shown, painted and (the splash) animated before the next.
constexpr int kStepMs = 400;
// How often the resident set is seen after the password check.
constexpr int kSampleMs = 5;
// The history "Моя статистика" shows in a measurement run.
constexpr int kMeasuredExams = 250;

// Finished exams of the learner logged in, one every few hours back from
// now, as the tickets window would have reported them.
void RecordExams(ProgressHub& progress, int count) {
  const QDateTime now = QDateTime::currentDateTime();
  for (int i = count; i > 0; --i) {
    const QDateTime end = now.addSecs(-3 * 3600 * i);
    const bool passed = i % 3 != 0;
    progress.setFinished({tickets::StudyMode::Exam, 0, end.addSecs(-900), end, passed,
                          passed ? tickets::ExamReason::None : tickets::ExamReason::ThreeMistakes,
                          passed ? 1 : 3, passed ? 0 : 10});
  }
}

// Every child window but the splash closed, and gone.
void CloseChildren(TRalver& main) {
  if (main.TicketsWindow) main.TicketsWindow->abandonRunningExam();
  for (QMdiSubWindow* child : main.MdiArea()->subWindowList())
    if (child->windowTitle() != QLatin1String("Заставка")) child->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The signs reader, a drill, "Моя статистика" and the tickets window in an
// exam opened, painted and closed `cycles` times after one cycle more to
// warm up; then the resident set the cycles kept is printed.
// The child windows the cycles opened, for the run to show they did.
int opened = 0;

void OpenAndClose(TRalver& window, int cycles) {
  QPointer<TRalver> main(&window);
  auto before = std::make_shared<int>(0);
  auto left = std::make_shared<int>(cycles + 1);
  auto cycle = std::make_shared<std::function<void()>>();
  *cycle = [main, before, left, cycle, cycles] {
    if (!main) return;
    CloseChildren(*main);
    if (*left == cycles) {
      *before = ProcessStatus("VmRSS:").toInt();
      opened = 0;
    }
    if ((*left)-- == 0) {
      const int after = ProcessStatus("VmRSS:").toInt();
      Report(QStringLiteral("after %1 cycles (%2 windows): resident %3 KiB, kept %4 KiB")
                 .arg(cycles)
                 .arg(opened)
                 .arg(after)
                 .arg(after - *before));
      *cycle = nullptr;  // lets the captured state go
      QApplication::quit();
      return;
    }
    // One at a time: the tickets window waits for the training window.
    for (QAction* command : {main->TS1, main->TTS1, main->MyStatistics1, main->TicketExam1}) {
      command->trigger();
      QCoreApplication::processEvents();
      for (const QMdiSubWindow* child : main->MdiArea()->subWindowList())
        opened += child->windowTitle() != QLatin1String("Заставка") ? 1 : 0;
      CloseChildren(*main);
    }
    QTimer::singleShot(0, main, [cycle] { (*cycle)(); });
  };
  QTimer::singleShot(0, main, [cycle] { (*cycle)(); });
}

void OpenEveryWindow(TRalver& window) {
  QPointer<TRalver> main(&window);
  const std::vector<std::function<void()>> steps = {
      [main] { main->Timer1Timer(); },  // the splash, without the second's wait
      [main] { main->Ver1->trigger(); },
      [main] { main->TS1->trigger(); },
      [main] { main->TTS1->trigger(); },
      [main] {
        if (TBil* drill = main->TrainingWindow) {
          drill->ComboBox1->setCurrentIndex(0);
          emit drill->ComboBox1->activated(0);
        }
      },
      [main] {
        if (main->TrainingWindow) main->TrainingWindow->close();
        main->Turn1->trigger();
      },
      [main] {
        if (main->TrainingWindow) main->TrainingWindow->Button3->click();
      },
      // The menu "Билеты" waits for the training window to close.
      [main] {
        if (main->TrainingWindow) main->TrainingWindow->close();
        RecordExams(*main->Progress, kMeasuredExams);
        main->MyStatistics1->trigger();
      },
      [main] { main->LearnersReport1->trigger(); },
      // The tickets window in an exam, on the bank the script imported.
      [main] { main->TicketExam1->trigger(); },
      [main] {
        QStringList titles;
        for (const QMdiSubWindow* child : main->MdiArea()->subWindowList())
          titles << child->windowTitle();
        Report(QStringLiteral("windows open: ") + titles.join(QStringLiteral("; ")));
        SampleResident();
        Report(QStringLiteral("resident %1 KiB, peak %2 KiB, %3 KiB without the password's key")
                   .arg(ProcessStatus("VmRSS:"))
                   .arg(PeakMarkKib())
                   .arg(PeakWithoutKeyKib()));
        // Left unanswered, the exam would keep its window, and the program, open.
        if (main->TicketsWindow) main->TicketsWindow->abandonRunningExam();
        const int cycles = qEnvironmentVariableIntValue("ZORBAN_OPEN_CLOSE_CYCLES");
        if (cycles > 0)
          OpenAndClose(*main, cycles);
        else
          QApplication::quit();
      },
  };
  auto* sampler = new QTimer(main);
  QObject::connect(sampler, &QTimer::timeout, sampler, &SampleResident);
  sampler->start(kSampleMs);
  for (size_t i = 0; i < steps.size(); ++i)
    QTimer::singleShot(static_cast<int>(i + 1) * kStepMs, main, [main, i, step = steps[i]] {
      // What the steps before this one left, painted.
      Report(QStringLiteral("before step %1: resident %2 KiB, anonymous %3 KiB")
                 .arg(i + 1)
                 .arg(ProcessStatus("VmRSS:"), ProcessStatus("RssAnon:")));
      if (main) step();
    });
}

}  // namespace

void QuitAfterStart(TRalver& window) {
  if (qEnvironmentVariableIsEmpty("ZORBAN_OPEN_FOR_MEASUREMENT")) {
    new AfterFirstPaint(&window, [] { QApplication::quit(); });
    return;
  }
  // The same content tree, with boxes and dialogs answered by the run.
  platform::install(std::make_unique<UnattendedPlatform>(platform::current().programDir()));
  new AfterFirstPaint(&window, [&window] { OpenEveryWindow(window); });
}

}  // namespace startrun
