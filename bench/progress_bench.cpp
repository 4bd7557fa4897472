// The progress store on the build machine's disk: one answer recorded, one
// learner's statistics over 10 000 answers, and the instructor's report over
// 99 learners with 10 000 answers each.

#include "progress/progressstore.h"
#include "progress/reportwindow.h"
#include "progress/statistics.h"
#include "progress/statisticswindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>

#include "bench/support/benchstores.h"
#include "bench/support/diskload.h"
#include "bench/support/latencies.h"
#include "bench/support/paintwatch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace progress;

constexpr int kAnswersPerLearner = 10000;
constexpr int kLearners = 99;

// 40 tickets of 20 questions over 24 topics; every fifth question has two.
const QuestionCatalog& Bank() {
  static const QuestionCatalog bank = [] {
    QuestionCatalog questions;
    for (int ticket = 1; ticket <= 40; ++ticket)
      for (int number = 1; number <= 20; ++number) {
        const int n = (ticket - 1) * 20 + number;
        QStringList topics{QStringLiteral("Тема %1").arg(n % 24)};
        if (n % 5 == 0) topics << QStringLiteral("Тема %1").arg((n / 5) % 24);
        questions.push_back({QStringLiteral("q%1").arg(n), ticket, topics});
      }
    return questions;
  }();
  return bank;
}

void AddLearnerWork(ProgressStore& store, int learner, std::mt19937& random) {
  std::uniform_int_distribution<int> question(1, 800);
  std::bernoulli_distribution right(0.8);
  const QDateTime start(QDate(2026, 1, 10), QTime(10, 0));
  std::vector<TicketAnswerEvent> answers;
  answers.reserve(kAnswersPerLearner);
  for (int i = 0; i < kAnswersPerLearner; ++i) {
    const bool isRight = right(random);
    answers.push_back({QStringLiteral("q%1").arg(question(random)), isRight ? 1 : 2, isRight,
                       tickets::StudyMode::Ticket, start.addSecs(20 * i)});
  }
  store.recordAnswers(learner, answers);
  for (int exam = 0; exam < 30; ++exam) {
    const bool passed = right(random);
    store.recordSet(
        learner,
        {tickets::StudyMode::Exam, 0, start.addDays(exam), start.addDays(exam).addSecs(900), passed,
         passed ? tickets::ExamReason::None : tickets::ExamReason::ThreeMistakes, passed ? 0 : 3,
         passed ? 0 : 10});
    store.recordSet(
        learner, {tickets::StudyMode::Ticket, exam + 1, start.addDays(exam),
                  start.addDays(exam).addSecs(600), false, tickets::ExamReason::None, exam % 5, 0});
  }
}

// A store with `count` learners of 10 000 answers each, named for the
// schema and the count.
KeptStore LearnersStore(int count) {
  const QString path = QDir::temp().filePath(
      QStringLiteral("zorban-progress-bench-v%1-%2.sqlite").arg(kSchemaVersion).arg(count));
  return KeptStore(std::make_unique<ProgressStore>(path), count, [count](ProgressStore& store) {
    std::mt19937 random(17);
    for (int i = 1; i <= count; ++i)
      AddLearnerWork(store, *store.addRegistration(i, QStringLiteral("Ученик %1").arg(i), {}),
                     random);
  });
}

// Learner 1 with `exams` exams, written straight into the file in one
// transaction: queued one by one, each would wait for its own sync.
void AddExams(ProgressStore& store, int exams) {
  const int learner = *store.addRegistration(1, QStringLiteral("Ученик"), {});
  QSqlDatabase db = store.database();
  db.transaction();
  QSqlQuery insert(db);
  insert.prepare(QStringLiteral(
      "INSERT INTO finished_sets"
      " (learner, mode, ticket, started_at, ended_at, passed, reason, mistakes, added)"
      " VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?)"));
  const qint64 start = QDateTime(QDate(2020, 1, 10), QTime(10, 0)).toMSecsSinceEpoch();
  for (int exam = 0; exam < exams; ++exam) {
    const bool passed = exam % 3 != 0;
    const qint64 at = start + qint64(3600 * 3) * 1000 * exam;
    const QVariantList values{
        learner,
        tickets::Code(tickets::StudyMode::Exam),
        at,
        at + 900 * 1000,
        passed ? 1 : 0,
        tickets::Code(passed ? tickets::ExamReason::None : tickets::ExamReason::ThreeMistakes),
        passed ? 1 : 3,
        passed ? 0 : 10};
    for (int i = 0; i < values.size(); ++i) insert.bindValue(i, values.at(i));
    insert.exec();
  }
  db.commit();
}

// A learner with `exams` exams, named for the schema and the count.
KeptStore ExamsStore(int exams) {
  const QString path = QDir::temp().filePath(
      QStringLiteral("zorban-exams-bench-v%1-%2.sqlite").arg(kSchemaVersion).arg(exams));
  return KeptStore(std::make_unique<ProgressStore>(path), 1,
                   [exams](ProgressStore& store) { AddExams(store, exams); });
}

// The store of ExamsStore(exams), made once a run.
const KeptStore& KeptExamsStore(int exams) {
  static std::map<int, std::unique_ptr<KeptStore>> stores;
  std::unique_ptr<KeptStore>& store = stores[exams];
  if (!store) store = std::make_unique<KeptStore>(ExamsStore(exams));
  return *store;
}

// "Моя статистика" from the click to the first paint of the exam table.
void BM_StatisticsFirstPaint(benchmark::State& state) {
  const KeptStore& fixture = KeptExamsStore(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const LearnerStatistics statistics = StatisticsOf(*fixture.store, fixture.learners[0], Bank());
    progress::StatisticsWindow window(QStringLiteral("Ученик"), statistics);
    PaintWatch painted({&window});
    window.show();
    painted.wait();
  }
}
// The last event the program handled, on any object: with a screen reader
// on the accessibility bus, its questions arrive as events.
class LastEvent : public QObject {
 public:
  LastEvent() {
    timer_.start();
    QCoreApplication::instance()->installEventFilter(this);
  }
  qint64 now() const { return timer_.elapsed(); }
  // Handles events until none has come for `quiet` ms; the time of the last.
  qint64 waitQuiet(qint64 quiet) {
    QTimer wake;  // so that the wait for an event ends in time
    wake.start(static_cast<int>(quiet / 4));
    while (timer_.elapsed() - last_ < quiet)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return last_;
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Timer) last_ = timer_.elapsed();
    return false;
  }

 private:
  QElapsedTimer timer_;
  qint64 last_ = 0;
};

// From the click until the program is idle again after the window's first
// paint: with a screen reader running (bench/measure-statistics-a11y.sh)
// the reader's questions about the new window are answered by then. The
// median first paint is a counter.
void MeasureSettled(benchmark::State& state,
                    const std::function<std::unique_ptr<QWidget>()>& open) {
  std::vector<double> paints;  // ms from the click to the first paint
  for (auto _ : state) {
    LastEvent events;
    std::unique_ptr<QWidget> window = open();
    PaintWatch painted({window.get()});
    window->show();
    // As the main window's area makes a new window the active one.
    window->activateWindow();
    painted.wait();
    paints.push_back(static_cast<double>(events.now()));
    state.SetIterationTime(static_cast<double>(events.waitQuiet(500)) / 1000.0);
    // Closed and gone before the next: the reader hears of that too.
    window.reset();
    events.waitQuiet(500);
  }
  std::sort(paints.begin(), paints.end());
  state.counters["first_paint_ms"] = paints[paints.size() / 2];
}

// "Моя статистика" of a learner with that many exams.
void BM_StatisticsSettled(benchmark::State& state) {
  const KeptStore& fixture = KeptExamsStore(static_cast<int>(state.range(0)));
  MeasureSettled(state, [&fixture]() -> std::unique_ptr<QWidget> {
    return std::make_unique<progress::StatisticsWindow>(
        QStringLiteral("Ученик"), StatisticsOf(*fixture.store, fixture.learners[0], Bank()));
  });
}
BENCHMARK(BM_StatisticsSettled)
    ->Arg(250)
    ->Arg(2500)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The same, the read alone.
void BM_StatisticsRead(benchmark::State& state) {
  const KeptStore fixture = ExamsStore(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(
        StatisticsOf(*fixture.store, fixture.learners[0], Bank()).exams.size());
}
BENCHMARK(BM_StatisticsRead)->Arg(25000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_StatisticsFirstPaint)->Arg(250)->Arg(2500)->Arg(25000)->Unit(benchmark::kMillisecond);

// The report from the click to its first paint, 99 learners of 10 000
// answers.
void BM_ReportFirstPaint(benchmark::State& state) {
  static const KeptStore fixture = LearnersStore(kLearners);
  for (auto _ : state) {
    progress::ReportWindow window(LearnersReport(*fixture.store, Bank()), {});
    PaintWatch painted({&window});
    window.show();
    painted.wait();
  }
}
BENCHMARK(BM_ReportFirstPaint)->Unit(benchmark::kMillisecond);

// The same report until the program is idle again (see MeasureSettled).
void BM_ReportSettled(benchmark::State& state) {
  static const KeptStore fixture = LearnersStore(kLearners);
  MeasureSettled(state, []() -> std::unique_ptr<QWidget> {
    return std::make_unique<progress::ReportWindow>(LearnersReport(*fixture.store, Bank()),
                                                    [](const ReportRow&) {});
  });
}
BENCHMARK(BM_ReportSettled)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The n-th answer of the write benchmarks, given now.
TicketAnswerEvent NthAnswer(int n) {
  return {QStringLiteral("q%1").arg(n % 800), 1, n % 3 != 0, tickets::StudyMode::Ticket,
          QDateTime::currentDateTime()};
}

// One answer as the window gives it: queued, the window goes on. Argument 1
// runs it while another program fills the disk.
void BM_RecordOneAnswer(benchmark::State& state) {
  ScratchStore scratch;
  ProgressStore& store = scratch.store;
  const DiskLoad load(state.range(0) != 0);
  std::vector<double> millis;
  int n = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    const bool queued = store.recordAnswer(scratch.learner, NthAnswer(++n));
    millis.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    if (!queued) state.SkipWithError("not queued");
    // A learner's next key comes after the question is read.
    if (n % 10 == 0) store.flush();
  }
  store.flush();
  CountLatencies(state, millis);
}
BENCHMARK(BM_RecordOneAnswer)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond);

// The same answer until it is on the disk (what the window waited for
// before the writer thread), quiet and under the disk load.
void BM_RecordOneAnswerDurably(benchmark::State& state) {
  ScratchStore scratch;
  ProgressStore& store = scratch.store;
  const DiskLoad load(state.range(0) != 0);
  std::vector<double> millis;
  int n = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    store.recordAnswer(scratch.learner, NthAnswer(++n));
    if (!store.flush()) state.SkipWithError("not written");
    millis.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  CountLatencies(state, millis);
}
BENCHMARK(BM_RecordOneAnswerDurably)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

void BM_LearnerStatistics(benchmark::State& state) {
  static const KeptStore fixture = LearnersStore(1);
  for (auto _ : state) {
    const LearnerStatistics statistics = StatisticsOf(*fixture.store, fixture.learners[0], Bank());
    const QStringList mistakes = MistakeQuestions(*fixture.store, fixture.learners[0], Bank());
    benchmark::DoNotOptimize(mistakes.size());
    // The window "Моя статистика" built on them.
    progress::StatisticsWindow window(QStringLiteral("Ученик"), statistics);
    benchmark::DoNotOptimize(window.examTable());
  }
}
BENCHMARK(BM_LearnerStatistics)->Unit(benchmark::kMillisecond);

void BM_InstructorReport(benchmark::State& state) {
  static const KeptStore fixture = LearnersStore(kLearners);
  for (auto _ : state) {
    std::vector<ReportRow> rows = LearnersReport(*fixture.store, Bank());
    if (rows.size() != static_cast<size_t>(kLearners)) state.SkipWithError("rows missing");
    progress::ReportWindow window(std::move(rows), {});
    benchmark::DoNotOptimize(window.table());
  }
}
BENCHMARK(BM_InstructorReport)->Unit(benchmark::kMillisecond);

}  // namespace
