// Timing of the exam's bank loading and draw on combined banks of three
// sizes (so that growth worse than linear shows), and of entering a result
// into a full leaderboard (read, enter, save through a new file, read back):
// the rules alone and through the training window. The leaderboard is timed
// on the wall clock beside the CPU time; the part that is the table file
// alone (read, write, read back) is timed on its own, so the rest is rules.

#include "platform/contentpaths.h"
#include "platform/contenttext.h"
#include "platform/testplatform.h"
#include "tests/support/drillstate.h"
#include "training/BILET.h"
#include "training/clientdataset.h"
#include "training/exambank.h"
#include "training/leaderboard.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kBankQuestions = 800;

// A content tree with the three banks, `questions` questions together: half
// sign and marking questions with pictures, half number questions.
class BenchTree {
 public:
  explicit BenchTree(int questions = kBankQuestions) {
    platform_->contentRoot = dir_.path();
    QDir(dir_.path()).mkpath("lists");
    QDir(dir_.path()).mkpath("Base");
    QDir(dir_.path()).mkpath("FILE");
    QStringList signs, repair, med;
    for (int k = 0; k < questions / 2; ++k)
      signs << QStringLiteral("Какой знак запрещает въезд? Вопрос %1").arg(k)
            << QStringLiteral("ts3_%1").arg(k % 30) << QStringLiteral("ts3_%1").arg(k % 30 + 1)
            << QStringLiteral("mark1_%1").arg(k % 20);
    for (int k = 0; k < questions / 4; ++k) {
      repair << QStringLiteral("Неисправность %1?<br>1. Да<br>2. Нет<br>3. Иногда").arg(k)
             << QStringLiteral("MARK25010%1").arg(k % 3 + 1) << "0"
             << "0";
      med << QStringLiteral("Первая помощь %1?<br>1. Так<br>2. Иначе<br>3. Никак").arg(k)
          << QStringLiteral("mark25010%1").arg(k % 3 + 1) << ""
          << "";
    }
    // The pictures the sign questions name (their content is never read here).
    QDir(dir_.path()).mkpath("file/trafficsigns/images");
    QDir(dir_.path()).mkpath("file/marking/images");
    for (int n = 0; n <= 30; ++n)
      platform::WriteContentLines(
          dir_.filePath(QStringLiteral("file/trafficsigns/images/ts3_%1.gif").arg(n)), {});
    for (int n = 0; n < 20; ++n)
      platform::WriteContentLines(
          dir_.filePath(QStringLiteral("file/marking/images/mark1_%1.gif").arg(n)), {});
    platform::WriteContentLines(dir_.filePath("lists/tsmarkexamen.html"), signs);
    platform::WriteContentLines(dir_.filePath("lists/repair.html"), repair);
    platform::WriteContentLines(dir_.filePath("lists/med.html"), med);
    leaderboard::Table full;
    for (int i = 0; i < leaderboard::kPlaces; ++i)
      full.push_back(leaderboard::MakeRecord(QStringLiteral("Игрок номер %1").arg(i), 40 - i));
    leaderboard::WriteTableFile(dir_.filePath("Base/result1.cds"), full);
  }

  QString root() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  platform::ScopedTestPlatform platform_;
};

void BM_LoadAndDrawExam(benchmark::State& state) {
  const int questions = static_cast<int>(state.range(0));
  BenchTree tree(questions);
  std::mt19937 generator(1);
  const auto randomBelow = [&generator](int n) {
    return n == 0 ? 0 : static_cast<int>(generator() % 2147483648u) % n;
  };
  for (auto _ : state) {
    const QStringList bank = exam::BankTexts(exam::LoadCombinedExamBank());
    const QStringList drawn =
        exam::TakeQuestions(bank, exam::DrawQuestions(bank.size(), 37, randomBelow));
    benchmark::DoNotOptimize(drawn);
    if (bank.size() / 4 != questions) state.SkipWithError("bank size");
  }
  state.SetComplexityN(questions);
}
BENCHMARK(BM_LoadAndDrawExam)
    ->Unit(benchmark::kMillisecond)
    ->Arg(200)
    ->Arg(800)
    ->Arg(3200)
    ->Complexity();

void BM_EnterIntoFullLeaderboard(benchmark::State& state) {
  BenchTree tree;
  const QString path = platform::ContentPath(leaderboard::kTableFile);
  int points = 100;
  for (auto _ : state) {
    const leaderboard::Table table = leaderboard::ReadTableFile(path);
    const leaderboard::Outcome outcome =
        leaderboard::EnterResult(table, points++, QStringLiteral("Иванов Иван"), false);
    leaderboard::WriteTableFile(path, outcome.table);
    benchmark::DoNotOptimize(leaderboard::ReadTableFile(path));
    benchmark::DoNotOptimize(outcome.message);
  }
}
BENCHMARK(BM_EnterIntoFullLeaderboard)->Unit(benchmark::kMillisecond)->UseRealTime();

// The disk part of the one above: the same reads and write, no rules.
void BM_FullLeaderboardFileOnly(benchmark::State& state) {
  BenchTree tree;
  const QString path = platform::ContentPath(leaderboard::kTableFile);
  const leaderboard::Table table = leaderboard::ReadTableFile(path);
  for (auto _ : state) {
    benchmark::DoNotOptimize(leaderboard::ReadTableFile(path));
    leaderboard::WriteTableFile(path, table);
    benchmark::DoNotOptimize(leaderboard::ReadTableFile(path));
  }
}
BENCHMARK(BM_FullLeaderboardFileOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WindowLoadExamBankAndDraw(benchmark::State& state) {
  const int questions = static_cast<int>(state.range(0));
  BenchTree tree(questions);
  platform::ScopedTestPlatform platform;
  platform->contentRoot = tree.root();
  TBil window;
  for (auto _ : state) {
    // The exam's set-up: the bank loaded and checked, twenty drawn, the
    // first one shown.
    window.SetupMode(tmExam, nullptr);
    if (testing_support::WorkListOf(window).size() != 80) state.SkipWithError("draw size");
  }
  state.SetComplexityN(questions);
}
BENCHMARK(BM_WindowLoadExamBankAndDraw)
    ->Unit(benchmark::kMillisecond)
    ->Arg(200)
    ->Arg(800)
    ->Arg(3200)
    ->Complexity();

void BM_WindowShowLeaderboard(benchmark::State& state) {
  BenchTree tree;
  platform::ScopedTestPlatform platform;
  platform->contentRoot = tree.root();
  TBil window;
  window.FPlayerNumber = 1;  // a learner, not the administrator: every result enters
  window.resize(1000, 760);
  window.SetupMode(tmCompetition, nullptr);
  window.CurrentUserName = QStringLiteral("Иванов Иван Иванович");
  for (auto _ : state) {
    // One more right answer: every result is a new best.
    state.PauseTiming();
    const int right = window.Drill().RightPosition();
    (right == 0   ? window.RxGIFAnimator1Click()
     : right == 1 ? window.RxGIFAnimator2Click()
                  : window.RxGIFAnimator3Click());
    window.Button1Click();
    state.ResumeTiming();
    window.ShowLeaderboard();
    if (window.ClientDataSet1->RecordCount() != leaderboard::kPlaces) state.SkipWithError("table");
  }
}
BENCHMARK(BM_WindowShowLeaderboard)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
