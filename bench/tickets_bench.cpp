// Timing of the ticket bank: loading the 800-question file, refusing
// hostile files at the size limit, showing one question in the "Билеты ПДД"
// window (picture decoded and scaled, texts set), setting up an exam, and an
// answer key in the exam until the next question is painted, beside a bare
// Qt question page doing the same, quiet and while another program fills the
// disk. The bank is the open data set imported into a scratch tree when it is
// beside the project, else 800 made-up questions with full-colour pictures of
// the data set's size.

#include "bench/support/diskload.h"
#include "bench/support/latencies.h"
#include "bench/support/paintwatch.h"
#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "platform/testplatform.h"
#include "progress/progresshub.h"
#include "tickets/examrules.h"
#include "tickets/examview.h"
#include "tickets/ticketbank.h"
#include "tickets/ticketimport.h"
#include "tickets/ticketswindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "bench/support/latencies.h"
#include "bench/support/paintwatch.h"
#include "tests/support/opendataset.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>

namespace {

const QString kOpenDataSet = testing_support::OpenDataSet();

class BenchTree {
 public:
  BenchTree() {
    if (QFileInfo(kOpenDataSet + "/questions/A_B/tickets").isDir()) {
      tickets::ImportTickets(kOpenDataSet, "A_B", dir_.path());
      source_ = "open data set";
      return;
    }
    QDir(dir_.path()).mkpath("lists");
    QDir(dir_.path()).mkpath("FILE/tickets");
    tickets::TicketBank bank;
    bank.category = "A,B";
    QImage picture(800, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 800; ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    for (int t = 1; t <= 40; ++t)
      for (int n = 1; n <= 20; ++n) {
        tickets::TicketQuestion q;
        q.id = QStringLiteral("%1-%2").arg(t).arg(n);
        q.ticket = t;
        q.number = n;
        q.topics = {QStringLiteral("Тема %1").arg(n % 7)};
        q.text =
            QStringLiteral("В каком случае водитель совершит вынужденную остановку? %1").arg(q.id);
        for (int a = 1; a <= 2 + n % 4; ++a)
          q.answers << QStringLiteral(
                           "Остановившись на проезжей части из-за неисправности, ответ %1")
                           .arg(a);
        q.right = 1;
        q.explanation = QString(400, QChar(0x0436));
        if (n % 3 != 0) {
          q.picture = QStringLiteral("FILE/tickets/%1.jpg").arg(q.id);
          picture.save(dir_.path() + '/' + q.picture, "JPG", 90);
        }
        bank.questions.push_back(q);
      }
    QSaveFile file(dir_.path() + "/lists/tickets.json");
    file.open(QIODevice::WriteOnly);
    file.write(tickets::TicketBankJson(bank));
    file.commit();
    source_ = "made-up bank";
  }
  QString root() const { return dir_.path(); }
  const char* source() const { return source_; }

 private:
  QTemporaryDir dir_;
  const char* source_ = "";
};

BenchTree& Tree() {
  static BenchTree tree;
  return tree;
}

void BM_LoadTicketBank(benchmark::State& state) {
  const QString root = Tree().root();
  size_t questions = 0;
  for (auto _ : state) questions = tickets::LoadTicketBank(root).questions.size();
  state.SetLabel(
      QStringLiteral("%1 questions, %2").arg(questions).arg(Tree().source()).toStdString());
}
BENCHMARK(BM_LoadTicketBank)->Unit(benchmark::kMillisecond);

// The window on the bench tree's bank, at the size of a learner's screen.
void ShowWithTheBank(tickets::TicketsWindow& window) {
  window.setBank(tickets::LoadTicketBank(Tree().root()));
  window.resize(1280, 1000);
  window.show();
}

// One question after another of the bank, those with pictures first; the
// median is the figure to hold to.
void BM_ShowQuestion(benchmark::State& state) {
  platform::ScopedTestPlatform platform;
  platform->contentRoot = Tree().root();
  tickets::TicketsWindow window;
  ShowWithTheBank(window);
  QStringList ids;
  for (const auto& q : window.bank().questions)
    if (!q.picture.isEmpty()) ids << q.id;
  std::vector<double> times;
  int next = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    window.startQuestions({ids[next++ % ids.size()]}, QStringLiteral("Вопрос"),
                          tickets::StudyMode::Ticket);
    times.push_back(timer.nsecsElapsed() / 1e6);
  }
  CountLatencies(state, times);
  state.SetLabel("questions with pictures");
}
BENCHMARK(BM_ShowQuestion)->Unit(benchmark::kMillisecond)->Iterations(400);

// Hostile banks at the size limit (32 MB), each of one shape no real bank
// has; the figure to hold to: refused (or, the largest sound shape, loaded)
// in under a second.
QByteArray HostileBank(int shape) {
  const QByteArray head = R"({"version": 1, "category": "A,B", "questions": [)";
  const QByteArray entry =
      R"({"id": "q%1", "ticket": %2, "number": %3, "topics": [%4], "text": "%5", "picture": "",
      "answers": [%6], "right": 1, "explanation": "%7"})";
  const auto question = [&](int i, const QByteArray& topics, const QByteArray& text,
                            const QByteArray& answers, const QByteArray& explanation) {
    return QByteArray(entry)
        .replace("%1", QByteArray::number(i))
        .replace("%2", QByteArray::number(1 + i % 40))
        .replace("%3", QByteArray::number(1 + i / 40 % 20))
        .replace("%4", topics)
        .replace("%5", text)
        .replace("%6", answers)
        .replace("%7", explanation);
  };
  const qsizetype room = tickets::kMaxBankBytes - 4096;
  const QByteArray yesNo = R"("Да", "Нет")";
  QByteArray body;
  switch (shape) {
    case 0: {  // one question with millions of topics
      QByteArray topics = QByteArray(room, 'x').replace("xxxx", R"("a",)");
      topics.chop(topics.size() - topics.lastIndexOf(','));
      body = question(0, topics, "?", yesNo, "");
      break;
    }
    case 1:  // one text of 32 MB
      body = question(0, "", QByteArray(room, 'x'), yesNo, "");
      break;
    case 2:  // hundreds of thousands of small questions
      for (int i = 0; body.size() < room - 300; ++i)
        body += (i ? "," : "") + question(i, "", "?", yesNo, "");
      break;
    default: {  // the largest sound bank: 800 questions, texts near the limit
      const QByteArray answer = '"' + QByteArray(4000, 'x') + '"';
      const QByteArray answers = answer + ',' + answer + ',' + answer + ',' + answer;
      for (int i = 0; i < 800; ++i)
        body += (i ? "," : "") +
                question(i, R"("Знаки")", QByteArray(10000, 'x'), answers, QByteArray(9000, 'x'));
    }
  }
  return head + body + "]}";
}

void BM_RefuseHostileBank(benchmark::State& state) {
  static const char* const kShapes[] = {"millions of topics", "a 32 MB text", "200 000 questions",
                                        "800 long questions"};
  QTemporaryDir tree;
  QDir(tree.path()).mkpath("lists");
  QFile file(tree.path() + "/lists/tickets.json");
  file.open(QIODevice::WriteOnly);
  const QByteArray bytes = HostileBank(static_cast<int>(state.range(0)));
  file.write(bytes);
  file.close();
  QString outcome;
  for (auto _ : state) {
    try {
      outcome =
          QStringLiteral("%1 questions").arg(tickets::LoadTicketBank(tree.path()).questions.size());
    } catch (const platform::ContentError& error) {
      outcome = error.message().left(60);
    }
  }
  state.SetLabel(QStringLiteral("%1, %2 MB: %3")
                     .arg(kShapes[state.range(0)])
                     .arg(bytes.size() / (1024.0 * 1024.0), 0, 'f', 1)
                     .arg(outcome)
                     .toStdString());
}
BENCHMARK(BM_RefuseHostileBank)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExamSetUp(benchmark::State& state) {
  const tickets::TicketBank bank = tickets::LoadTicketBank(Tree().root());
  std::mt19937 random(7);
  const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const QDateTime now = QDateTime::currentDateTime();
  for (auto _ : state) {
    auto exam = tickets::ExamSession::Start(bank, below, now, nullptr);
    benchmark::DoNotOptimize(exam);
  }
}
BENCHMARK(BM_ExamSetUp)->Unit(benchmark::kMicrosecond);

// The exam as the learner starts it: the draw, the page and its first
// question with its picture. Each start leaves the one before by its box.
void BM_ExamStartInWindow(benchmark::State& state) {
  platform::ScopedTestPlatform platform;
  platform->contentRoot = Tree().root();
  tickets::TicketsWindow window;
  ShowWithTheBank(window);
  for (auto _ : state) {
    platform->answers = {platform::Answer::Yes};
    platform->now = platform->now.addMSecs(1);  // another draw each time
    window.startExam();
  }
}
BENCHMARK(BM_ExamStartInWindow)->Unit(benchmark::kMillisecond);

// The learner presses `key` where the focus is; the time until `shown` has
// painted again, in milliseconds.
double KeyToPaint(Qt::Key key, PaintWatch& shown) {
  QElapsedTimer timer;
  timer.start();
  shown.arm();
  QTest::keyClick(QApplication::focusWidget(), key);
  shown.wait();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The same question page in plain Qt: the picture (read and scaled as the
// window does, or none), the text and one push button per answer; a digit
// shows the next question.
class BareQuestionPage : public QWidget {
 public:
  BareQuestionPage(const tickets::TicketBank& bank, bool pictures)
      : bank_(bank), pictures_(pictures) {
    auto* layout = new QVBoxLayout(this);
    picture_ = new QLabel(this);
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    layout->addWidget(picture_);
    layout->addWidget(text_);
    for (int i = 0; i < tickets::kMaxAnswers; ++i) {
      auto* answer = new QPushButton(this);
      layout->addWidget(answer);
      answers_.push_back(answer);
      auto* key = new QShortcut(QKeySequence(Qt::Key_1 + i), this);
      connect(key, &QShortcut::activated, this, [this] { show(next_ + 1); });
    }
    layout->addStretch();
    show(0);
  }
  QLabel* text() const { return text_; }
  const tickets::TicketQuestion& current() const { return question(next_); }

 private:
  const tickets::TicketQuestion& question(int n) const {
    return bank_.questions[static_cast<size_t>(n) % bank_.questions.size()];
  }
  void show(int n) {
    next_ = n;
    const tickets::TicketQuestion& q = question(n);
    QImage image;
    if (pictures_ && !q.picture.isEmpty())
      image = QImageReader(Tree().root() + '/' + q.picture).read();
    picture_->setVisible(!image.isNull());
    if (!image.isNull()) {
      const double scale =
          std::min({2.0, (width() - 24.0) / image.width(), 0.4 * height() / image.height()});
      picture_->setPixmap(QPixmap::fromImage(
          image.scaled(image.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    text_->setText(q.text);
    for (int i = 0; i < tickets::kMaxAnswers; ++i) {
      answers_[static_cast<size_t>(i)]->setVisible(i < q.answers.size());
      if (i < q.answers.size()) answers_[static_cast<size_t>(i)]->setText(q.answers[i]);
    }
    answers_.front()->setFocus();
  }

  const tickets::TicketBank& bank_;
  const bool pictures_;
  QLabel* picture_ = nullptr;
  QLabel* text_ = nullptr;
  std::vector<QPushButton*> answers_;
  int next_ = 0;
};

constexpr int kAnswers = 300;

// The bare page: argument 0 quiet, 1 under the disk load; second argument 1
// with the pictures.
void BM_BarePageAnswerToNext(benchmark::State& state) {
  const tickets::TicketBank bank = tickets::LoadTicketBank(Tree().root());
  BareQuestionPage page(bank, state.range(1) != 0);
  page.resize(1280, 1000);
  page.QWidget::show();
  QApplication::setActiveWindow(&page);
  PaintWatch shown({page.text()});
  shown.wait();
  const DiskLoad load(state.range(0) != 0);
  std::vector<double> millis;
  for (auto _ : state) millis.push_back(KeyToPaint(Qt::Key_1, shown));
  CountLatencies(state, millis);
}
BENCHMARK(BM_BarePageAnswerToNext)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"disk_load", "pictures"})
    ->Iterations(kAnswers)
    ->Unit(benchmark::kMillisecond);

// An answer key in the exam of the "Билеты ПДД" window until the next
// question is painted, recorded for a learner logged in through the
// progress hub into the store of the scratch tree: argument 0 quiet, 1
// under the disk load. Exams that end are started again outside the timing.
void BM_ExamAnswerToNext(benchmark::State& state) {
  platform::ScopedTestPlatform platform;
  platform->contentRoot = Tree().root();
  QDir(Tree().root()).mkpath(QStringLiteral("Base"));
  ProgressHub hub(nullptr, [](QMdiSubWindow*) {});
  hub.learnerLoggedIn(1, QStringLiteral("Ученик"));
  if (!hub.recording()) return state.SkipWithError("no store");
  tickets::TicketsWindow window;
  window.setBank(tickets::LoadTicketBank(Tree().root()));
  window.setEventSink(&hub);
  window.resize(1280, 1000);
  window.show();
  QApplication::setActiveWindow(&window);
  // The last answer of an exam shows its result instead.
  PaintWatch shown({window.examView()->questionView()->questionLabel(), window.summaryLabel()});
  const auto start = [&] {
    platform->now = platform->now.addSecs(3600);  // another draw each time
    window.startExam();
    shown.arm();
    shown.wait();
  };
  start();
  const DiskLoad load(state.range(0) != 0);
  std::vector<double> millis;
  for (auto _ : state) {
    const tickets::ExamSession& exam = *window.examView()->exam();
    const int question = exam.items()[static_cast<size_t>(exam.current())].question;
    const int right = window.bank().questions[static_cast<size_t>(question)].right;
    const double ms = KeyToPaint(static_cast<Qt::Key>(Qt::Key_0 + right), shown);
    if (window.examView()->running()) {
      millis.push_back(ms);
      continue;
    }
    state.PauseTiming();
    start();
    state.ResumeTiming();
  }
  if (!hub.store() || !hub.store()->flush()) state.SkipWithError("answers not written");
  CountLatencies(state, millis);
}
BENCHMARK(BM_ExamAnswerToNext)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("disk_load")
    ->Iterations(kAnswers)
    ->Unit(benchmark::kMillisecond);

}  // namespace
