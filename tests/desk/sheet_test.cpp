// "Лист ученика" through the report window: its PDF read back with
// poppler's pdftotext (every field) and drawn with pdftoppm (nothing runs
// into the margins, the picture keeps its shape), and the same sheet
// printed through the print dialog.

#include "platform/notices.h"
#include "progress/progresshub.h"
#include "progress/reportwindow.h"
#include "shell/Ralv1.h"
#include "tests/support/contentfixture.h"
#include "tests/support/dialogscripts.h"
#include "tests/tickets/ticketfixture.h"
#include "tickets/ticketswindow.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A name of one word longer than any line: it must wrap, not run off.
const QString kLongName =
    QStringLiteral("Иванов") + QString(90, QChar(0x0439)) + QStringLiteral(" Иван");

// The output of a poppler tool; fails the test when it cannot be run.
QByteArray Run(const QString& tool, const QStringList& arguments) {
  // findExecutable gives an empty string when the tool is not on the PATH. EXPECT does not end the
  // function, so the return below keeps an empty program from being started, and the caller goes
  // on with empty output.
  const QString program = QStandardPaths::findExecutable(tool);
  EXPECT_FALSE(program.isEmpty()) << tool.toStdString()
                                  << " is missing (poppler-utils, scripts/install-deps.sh)";
  if (program.isEmpty()) return {};
  QProcess process;
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(60000)) << tool.toStdString();
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return process.readAllStandardOutput();
}

// The lone dash makes pdftotext write to its standard output, which Run collects, and the encoding
// asked for is the one decoded here.
QString PdfText(const QString& pdf) {
  return QString::fromUtf8(
      Run(QStringLiteral("pdftotext"),
          {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")}));
}

// Every page drawn at 50 dots per inch.
std::vector<QImage> PdfPages(const QString& pdf, const QString& dir) {
  // pdftoppm adds the page number and ".png" to this prefix. The folder holds the PDF too, so the
  // listing below takes only names that match. A picture that cannot be loaded comes back null,
  // with width 0, and fails the caller's check of the page width.
  const QString prefix = dir + QStringLiteral("/page");
  Run(QStringLiteral("pdftoppm"),
      {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), pdf, prefix});
  std::vector<QImage> pages;
  for (const QString& name :
       QDir(dir).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name))
    pages.push_back(QImage(dir + QLatin1Char('/') + name).convertToFormat(QImage::Format_RGB32));
  return pages;
}

// Pure red counts as dark as well: qGray weighs it 255 * 11 / 32 = 87, below 160. The red picture
// is therefore caught in the margins just as text is.
bool Dark(QRgb pixel) { return qGray(pixel) < 160; }

// Dark pixels nearer to an edge than `margin` pixels.
int DarkInMargins(const QImage& page, int margin) {
  int dark = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      // The four edges are joined by "or", so a pixel in a corner is counted once. With a margin
      // of 20 on a page 413 wide, columns 0 to 19 and 393 to 412 belong to it.
      const bool inMargin =
          x < margin || y < margin || x >= page.width() - margin || y >= page.height() - margin;
      if (inMargin && Dark(page.pixel(x, y))) ++dark;
    }
  return dark;
}

// The bounding box of the pure red of the picture.
QRect RedBox(const QImage& page) {
  // Starts null, and uniting a null rectangle with a pixel gives that pixel. The box thus stays
  // null on a page without red, which the caller tests for.
  QRect box;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QColor c = QColor::fromRgb(page.pixel(x, y));
      // An edge pixel blended half with white, about (255, 128, 128), fails the green and blue
      // limits, so soft edges do not widen the box.
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60) box |= QRect(x, y, 1, 1);
    }
  return box;
}

// User 0 is the administrator and user 1 the learner with the long name. Users, tickets and the
// picture are written before the window is built.
class LearnerSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ClearSettings();
    tree.writeUserFiles({QStringLiteral("Администратор"), kLongName}, 1, 1);
    tickets::TicketBank bank = tickets_test::MakeBank(2);
    // A wide picture, 4 : 1, for question 4 of ticket 1.
    QImage picture(1600, 400, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    tree.writeBytes("FILE/tickets/wide.png", png);
    // The list is flat and counts from 0, so index 3 is question 4. The explanation ends in one
    // word of 60 letters, a second text that can only be wrapped inside a word.
    bank.questions[3].picture = QStringLiteral("FILE/tickets/wide.png");
    bank.questions[3].explanation = QStringLiteral("Пункт 8.1 ПДД: ") + QString(60, QChar(0x44F));
    tree.writeBytes("lists/tickets.json", tickets::TicketBankJson(bank));
    window = std::make_unique<TRalver>();
  }
  void TearDown() override {
    window.reset();
    testing_support::ClearSettings();
  }
  // Skips the log-in dialogs: the number goes into the tree's files first, then the window gets
  // the two notices, accepted before OK.
  void logIn(int number) {
    tree.writeNumbers(number, 1);
    window->receiveNotice(platform::UM_NUMBERACCEPTED);
    window->receiveNotice(platform::UM_LOGINOK);
  }
  // Changes the session to the administrator and queues the password dialog before the trigger
  // that opens it. The newest subwindow is last in the list; when it is no report window, the
  // result is null and the caller must check it.
  progress::ReportWindow* openReport() {
    logIn(0);
    tree.platform().dialogs.push_back(
        testing_support::EnterInstructorPassword({QStringLiteral("пароль учителя")}));
    window->LearnersReport1->trigger();
    auto* report = qobject_cast<progress::ReportWindow*>(window->MdiArea()->subWindowList().last());
    if (report) report->table()->setCurrentIndex(report->table()->model()->index(0, 0));
    return report;
  }

  // Declared before the window so that it outlives it.
  testing_support::ContentTree tree;
  std::unique_ptr<TRalver> window;
  QTemporaryDir out;
};

TEST_F(LearnerSheet, TheSheetHoldsEveryFieldAndStaysInsideItsPages) {
  ZORBAN_POSIX_ONLY("the sheet is read back with poppler-utils (pdftotext, pdftoppm)");
  logIn(1);
  window->TicketByNumber1->trigger();
  tickets::TicketsWindow* tickets = window->TicketsWindow;
  tickets->startTicket(1);
  for (int number = 1; number <= 20; ++number) {
    // Answer 1 is the right one, so questions 4 and 9 are the two mistakes that the sheet must
    // list.
    tickets->answer(number == 4 || number == 9 ? 2 : 1);
    tickets->goOn();
  }
  window->TicketExam1->trigger();
  tickets->answer(1);
  // Queued before the trigger, because leaving a running exam asks for a confirmation. The exam
  // then counts as taken and not passed, "0 из 1".
  tree.platform().answers = {platform::Answer::Yes};
  window->TicketTopics1->trigger();  // "экзамен прерван"

  progress::ReportWindow* report = openReport();
  ASSERT_TRUE(report);
  report->groupEdit()->setText(QStringLiteral("Группа 12, весна"));
  report->groupButton()->click();
  report->periodBox()->setChecked(true);
  report->fromEdit()->setDate(QDate(2025, 12, 1));
  report->toEdit()->setDate(QDate(2026, 1, 31));
  const QString pdf = out.filePath(QStringLiteral("лист.pdf"));
  tree.platform().saveFiles = {pdf};
  report->table()->setCurrentIndex(report->table()->model()->index(0, 0));
  window->Progress->finishBackgroundReads();  // the chance of passing has come
  // The chance is read from the table, not written down here: the sheet must show the same figure.
  const QString chance = report->table()->model()->index(0, 8).data().toString();
  ASSERT_FALSE(chance.isEmpty());
  report->sheetButton()->click();
  ASSERT_TRUE(QFile::exists(pdf)) << tree.platform().boxTexts().join('\n').toStdString();

  const QString text = PdfText(pdf);
  // The long name is broken over several lines, so it is compared with the white space taken out
  // of both sides.
  QString flat = text;
  flat.remove(QRegularExpression(QStringLiteral("\\s")));
  EXPECT_TRUE(flat.contains(QString(kLongName).remove(' '))) << text.toStdString();
  // Twenty answers in the ticket and one in the exam make 21. Two are wrong, and 19 / 21 is 90,5
  // %.
  for (const char* field :
       {"Лист ученика", "(№ 1)", "Группа: Группа 12, весна", "Период: с 01.12.2025 по 31.01.2026",
        "Составлен: 01.01.2026 12:00", "Вопросов пройдено: 20", "Ответов: 21, верных 19 (90,5 %)",
        "Экзамены: сдано 0 из 1", "Повторить сегодня: 2",
        "Задания: выполнено 0, просрочено 0, открыто 0", "Попытки экзамена", "экзамен прерван",
        "Вопросы с ошибками", "Билет 1, вопрос 4", "Билет 1, вопрос 9", "Ваш ответ: 2. Ответ 2",
        "Правильный ответ: 1. Ответ 1", "Пояснение: Пункт 8.1 ПДД", "Страница 1 из"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(field))) << field << "\n" << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Вероятность сдать экзамен сегодня: %1 %").arg(chance)))
      << chance.toStdString();

  const std::vector<QImage> pages = PdfPages(pdf, out.path());
  ASSERT_FALSE(pages.empty());
  QRect picture;
  for (const QImage& page : pages) {
    // A4 at 50 dpi is 413 x 585; the margin of 15 mm is 29 dots, 20 are kept clear.
    EXPECT_NEAR(page.width(), 413, 2);
    EXPECT_EQ(DarkInMargins(page, 20), 0);
    // Only question 4 has a picture, so pages without red must not overwrite the box found.
    if (const QRect red = RedBox(page); !red.isNull()) picture = red;
  }
  ASSERT_FALSE(picture.isNull());
  // The tolerance covers rounding to whole dots: 200 by 51 instead of 200 by 50 gives 3.92, still
  // within 0.2 of 4.
  EXPECT_NEAR(double(picture.width()) / picture.height(), 4.0, 0.2);
}

// The learner has answered nothing here, so the sheet says there were no exams and fits on one
// page.
TEST_F(LearnerSheet, TheSheetIsPrintedThroughThePrintDialog) {
  ZORBAN_POSIX_ONLY("the sheet is read back with poppler-utils (pdftotext)");
  logIn(1);
  progress::ReportWindow* report = openReport();
  ASSERT_TRUE(report);
  const QString printed = out.filePath(QStringLiteral("printed.pdf"));
  // The scripted dialog stands for the printer chosen: it prints to a file.
  tree.platform().dialogs.push_back([printed](QDialog& dialog) {
    auto* print = qobject_cast<QPrintDialog*>(&dialog);
    EXPECT_TRUE(print);
    // Both returns are cast to int because a lambda without a declared return type needs the same
    // type from each.
    if (!print) return int(QDialog::Rejected);
    print->printer()->setOutputFormat(QPrinter::PdfFormat);
    print->printer()->setOutputFileName(printed);
    return int(QDialog::Accepted);
  });
  report->printButton()->click();
  ASSERT_TRUE(QFile::exists(printed));
  const QString text = PdfText(printed);
  EXPECT_TRUE(text.contains(QStringLiteral("Лист ученика"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Экзаменов не было.")));
  EXPECT_TRUE(text.contains(QStringLiteral("Страница 1 из 1")));

  // Cancelled: nothing is printed.
  QFile::remove(printed);
  report->printButton()->click();  // no scripted step: the dialog is rejected
  EXPECT_FALSE(QFile::exists(printed));
}

}  // namespace
