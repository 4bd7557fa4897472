// The anchor for whole-process measurements: a bare Qt program that loads the
// modules the program loads (Widgets, Sql with SQLite, Charts, PrintSupport)
// and opens, one after another, bare windows of the kinds the measurement
// run opens: a splash picture, a page with a GIF, a drill of three pages and
// a combo box, a leaderboard table (the three closed again, as in the run),
// a chart over 250 exams read from an SQLite file, a report table with a
// printer, and an exam with its strip of 20 buttons.
// Nothing of ours is in it. "--quit-after-start" quits once the main
// window has painted; with ZORBAN_OPEN_FOR_MEASUREMENT set, it first opens the
// windows a step apart, as the program's measurement run does, and
// prints the resident set and the peak in the program's own line
// (bench/measure-memory.sh reads both alike).

#include "furniture.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace {

constexpr int kStepMs = 400;
constexpr int kExams = 250;

QString Status(const QByteArray& field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field))
      return QString::fromLatin1(line.mid(field.size()).trimmed().split(' ').first());
  return {};
}

void Report(const QString& line) { QTextStream(stderr) << "zorban: " << line << '\n'; }

QTextBrowser* Page(const QString& text) {
  auto* page = new QTextBrowser;
  page->setSearchPaths({QCoreApplication::applicationDirPath()});
  page->setHtml(QStringLiteral("<html><body><h3>Предупреждающие знаки</h3>"
                               "<p><img src=\"FILE/TrafficSigns/images/ts010101.gif\"></p>"
                               "<p>%1</p></body></html>")
                    .arg(text));
  return page;
}

// The splash's background, still.
QWidget* Splash() {
  auto* splash = new QLabel;
  splash->setPixmap(QPixmap(QCoreApplication::applicationDirPath() + "/Designe/fon.gif"));
  splash->setScaledContents(true);
  return splash;
}

QWidget* Drill() {
  auto* drill = new QWidget;
  auto* column = new QVBoxLayout(drill);
  auto* topics = new QComboBox;
  for (int i = 1; i <= 12; ++i) topics->addItem(QStringLiteral("Тема %1").arg(i));
  column->addWidget(topics);
  for (int i = 1; i <= 3; ++i) column->addWidget(Page(QStringLiteral("Вопрос %1").arg(i)));
  return drill;
}

QTableWidget* Table(int rows, int columns) {
  auto* table = new QTableWidget(rows, columns);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      table->setItem(row, column, new QTableWidgetItem(QString::number(row * columns + column)));
  return table;
}

// The exams, written to and read back from an SQLite file, as a chart.
QWidget* Chart(const QString& databaseFile) {
  QSqlDatabase base = QSqlDatabase::database(QStringLiteral("exams"), false);
  if (!base.isValid()) {
    base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("exams"));
    base.setDatabaseName(databaseFile);
    base.open();
    QSqlQuery make(base);
    make.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS exams(n INTEGER, mistakes INTEGER)"));
    base.transaction();
    QSqlQuery add(base);
    add.prepare(QStringLiteral("INSERT INTO exams VALUES(?, ?)"));
    for (int i = 0; i < kExams; ++i) {
      add.addBindValue(i);
      add.addBindValue(i % 4);
      add.exec();
    }
    base.commit();
  }
  auto* series = new QLineSeries;
  QSqlQuery read(QStringLiteral("SELECT n, mistakes FROM exams ORDER BY n"), base);
  while (read.next()) series->append(read.value(0).toInt(), read.value(1).toInt());
  auto* chart = new QChart;
  chart->addSeries(series);
  chart->createDefaultAxes();
  return new QChartView(chart);
}

QWidget* ReportWindow() {
  auto* report = new QWidget;
  auto* column = new QVBoxLayout(report);
  column->addWidget(Table(1, 6));  // the run's one learner
  // The report prints through a printer of its own.
  static QPrinter printer;
  column->addWidget(new QLabel(printer.pageLayout().pageSize().name()));
  return report;
}

QWidget* Exam() {
  auto* exam = new QWidget;
  auto* grid = new QGridLayout(exam);
  for (int n = 1; n <= 20; ++n) grid->addWidget(new QPushButton(QString::number(n)), 0, n - 1);
  grid->addWidget(Page(QStringLiteral("Вопрос билета")), 1, 0, 1, 20);
  return exam;
}

class QuitAfterPaint : public QObject {
 public:
  explicit QuitAfterPaint(std::function<void()> then) : FThen(std::move(then)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, qApp, FThen);
    }
    return false;
  }

 private:
  std::function<void()> FThen;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  QTemporaryDir scratch;
  const QString databaseFile = scratch.filePath(QStringLiteral("exams.sqlite"));
  QMainWindow window;
  QMdiArea* area = anchor::Furnish(window);

  const auto open = [area](QWidget* client) {
    QMdiSubWindow* child = area->addSubWindow(client);
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->show();
    return child;
  };
  // As in the program's run: the page, the drill and its leaderboard are
  // closed before the progress windows open; the splash stays behind.
  std::vector<QMdiSubWindow*> passing;
  const std::vector<std::function<void()>> steps = {
      [&] { open(Splash()); },
      [&] {
        passing.push_back(
            open(Page(QStringLiteral("Знак предупреждает о приближении к опасному участку."))));
      },
      [&] { passing.push_back(open(Drill())); },
      [&] { passing.push_back(open(Table(20, 4))); },
      [&] {
        for (QMdiSubWindow* child : passing) child->close();
        open(Chart(databaseFile));
      },
      [&] { open(ReportWindow()); },
      [&] { open(Exam()); },
  };
  // The kinds the program's cycles open: the reader, a drill, a chart and
  // an exam.
  const std::vector<std::function<QWidget*()>> cycled = {
      [] { return Page(QStringLiteral("Знак предупреждает о приближении к опасному участку.")); },
      [] { return Drill(); },
      [databaseFile] { return Chart(databaseFile); },
      [] { return Exam(); },
  };
  std::function<void()> then = [] { QApplication::quit(); };
  if (!qEnvironmentVariableIsEmpty("ZORBAN_OPEN_FOR_MEASUREMENT")) {
    then = [&] {
      for (size_t i = 0; i < steps.size(); ++i)
        QTimer::singleShot(static_cast<int>(i + 1) * kStepMs, &window, steps[i]);
      QTimer::singleShot(static_cast<int>(steps.size() + 1) * kStepMs, &window, [&] {
        Report(QStringLiteral("windows open: %1").arg(area->subWindowList().size()));
        Report(QStringLiteral("resident %1 KiB, peak %2 KiB, %2 KiB without the password's key")
                   .arg(Status("VmRSS:"), Status("VmHWM:")));
        const int cycles = qEnvironmentVariableIntValue("ZORBAN_OPEN_CLOSE_CYCLES");
        // As the program's cycles: each window opened, painted and closed in
        // turn, after one cycle more to warm up.
        int before = 0;
        int opened = 0;
        for (int cycle = 0; cycle <= cycles && cycles > 0; ++cycle) {
          if (cycle == 1) before = Status("VmRSS:").toInt();
          for (const auto& make : cycled) {
            QMdiSubWindow* child = open(make());
            QCoreApplication::processEvents();
            child->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ++opened;
          }
        }
        if (cycles > 0)
          Report(QStringLiteral("after %1 cycles (%2 windows): resident %3 KiB, kept %4 KiB")
                     .arg(cycles)
                     .arg(opened - 4)
                     .arg(Status("VmRSS:"))
                     .arg(Status("VmRSS:").toInt() - before));
        QApplication::quit();
      });
    };
  } else {
    open(Page(QStringLiteral("Знак предупреждает о приближении к опасному участку.")));
  }
  if (arguments.contains(QLatin1String("--quit-after-start")))
    window.installEventFilter(new QuitAfterPaint(then));
  window.show();
  return QApplication::exec();
}
