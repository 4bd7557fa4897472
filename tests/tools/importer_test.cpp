// `import`: a small data set written here shows what is taken, skipped and
// kept; the open exam data set, where it is present, must give a tree that
// passes `check` and that the program's own readers take as intended.

#include "tools/zorban-content/importer.h"

#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "platform/contenttext.h"
#include "tests/support/contentfixture.h"
#include "tools/zorban-content/checker.h"
#include "training/exambank.h"
#include "training/leaderboard.h"
#include "training/listfile.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <iostream>
#include <map>

#include "tests/support/opendataset.h"
#include "tests/tools/printers.h"

#include <gtest/gtest.h>

namespace {

using namespace content_tool;

const QString kSample = QStringLiteral(ZORBAN_SOURCE_DIR "/content");
const QString kOpenDataSet = testing_support::OpenDataSet();

// The Windows build has no Qt SVG, and its tool refuses a data set with SVG
// pictures, as these are.
#define SKIP_WITHOUT_SVG_READER()                             \
  if (!QImageReader::supportedImageFormats().contains("svg")) \
  GTEST_SKIP() << "no SVG reader in this Qt (the Windows build has no Qt SVG)"

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char kSvg[] =
    "<svg width=\"100\" height=\"86\" xmlns=\"http://www.w3.org/2000/svg\">"
    "<path d=\"M50 2 L98 84 L2 84 Z\" fill=\"#fff\" stroke=\"#c00\" stroke-width=\"6\"/></svg>";

QByteArray question(const char* id, const char* topic, const char* image,
                    const QStringList& answers, int right) {
  QByteArray list;
  for (int i = 0; i < answers.size(); ++i) {
    if (i) list += ',';
    list += "{\"answer_text\":\"" + answers[i].toUtf8() +
            "\",\"is_correct\":" + (i + 1 == right ? "true" : "false") + "}";
  }
  return QByteArray("{\"id\":\"") + id + "\",\"question\":\"Вопрос " + id + "?\",\"image\":\"" +
         image + "\",\"topic\":[\"" + topic + "\"],\"answers\":[" + list + "]}";
}

// A data set in the open set's layout, one of each kind of entry.
class SmallDataSet {
 public:
  SmallDataSet() {
    const QString root = dir_.path();
    writeFile(root + "/images/signs/a.svg", kSvg);
    writeFile(root + "/images/markup/m.svg", kSvg);
    QImage photo(800, 300, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
      for (int x = 0; x < photo.width(); ++x)
        photo.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    QDir().mkpath(root + "/images/A_B");
    photo.save(root + "/images/A_B/p.jpg", "JPG");
    writeFile(root + "/signs/signs.json", R"({
      "Предупреждающие знаки": {
        "1.1": {"number": "1.1", "title": "Переезд со шлагбаумом", "image": "./images/signs/a.svg",
                "description": "Предупреждает о переезде. Ставится за 150-300 м. Наказание за нарушение: штраф."},
        "1.2": {"number": "1.2", "title": "Без картинки", "image": "./images/signs/none.svg", "description": null}
      },
      "Непонятные знаки": {"0.1": {"number": "0.1", "title": "?", "image": "./images/signs/a.svg"}}
    })");
    writeFile(root + "/markup/markup.json", R"({
      "Горизонтальная разметка": {
        "1.1": {"number": "1.1", "image": "./images/markup/m.svg", "description": "Разделяет потоки; запрещается пересекать."}
      }
    })");
    writeFile(root + "/penalties/penalties.json",
              "{\"article_part\":\"12.9 ч. 2\",\"text\":\"Превышение на 20-40 "
              "км/ч\",\"penalty\":\"штраф 500 руб.\"}\n"
              "{\"article_part\":\"264.1 УК РФ\",\"text\":\"Управление <в "
              "опьянении>\",\"penalty\":\"арест\"}\n"
              "{broken\n");
    const QStringList three = {"A < B", "Два", "Три"};
    writeFile(
        root + "/questions/A_B/tickets/Билет 1.json",
        "[" + question("s1", "Дорожные знаки", "./tmp/images/A_B/p.jpg", three, 2) + "," +
            question("s4", "Дорожные знаки", "./images/no_image.jpg", {"1", "2", "3", "4"}, 1) +
            "," +
            question("r1", "Неисправности и условия допуска транспортных средств к эксплуатации",
                     "./images/no_image.jpg", {"Да", "Нет"}, 2) +
            "," + question("m1", "Оказание доврачебной медицинской помощи", "", three, 3) + "," +
            question("o1", "Скорость движения", "", three, 1) + "]");
    // The same question again under its topic: read once.
    writeFile(root + "/questions/A_B/topics/Дорожные знаки.json",
              "[" + question("s1", "Дорожные знаки", "./tmp/images/A_B/p.jpg", three, 2) + "]");
  }
  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

ImportReport import(const QString& dataset, const QString& target, bool allTopics = false) {
  ImportOptions options;
  options.dataset = dataset;
  options.target = target;
  options.sample = kSample;
  options.allTopics = allTopics;
  return ImportDataset(options);
}

QStringList lines(const QString& root, const QString& relative) {
  return platform::ReadContentLines(platform::ResolveContentPath(root, relative));
}

TEST(ImporterTest, TakesSkipsAndCountsByReason) {
  SKIP_WITHOUT_SVG_READER();
  SmallDataSet data;
  QTemporaryDir target;
  const ImportReport report = import(data.path(), target.path());
  EXPECT_EQ(report.importedCount("signs with pictures and names"),
            1 + 9);  // group 9 from the sample
  EXPECT_EQ(report.importedCount("markings with pictures and names"), 1);
  EXPECT_EQ(report.skippedCount("signs and markings whose picture the data set lacks"), 1);
  EXPECT_EQ(report.skippedCount("signs and markings of an unknown category"), 1);
  EXPECT_EQ(report.skippedCount("questions with more than three answers"), 1);
  EXPECT_EQ(report.skippedCount("questions of other topics (--all-topics takes them)"), 1);
  EXPECT_EQ(report.skippedCount("penalty entries that cannot be read"), 1);
  EXPECT_TRUE(report.text().contains("questions with more than three answers: 1"));

  const QString root = target.path();
  EXPECT_EQ(lines(root, "lists/trafficslist.html").first(), "010101 1.1 Переезд со шлагбаумом");
  EXPECT_EQ(lines(root, "lists/trafficsingsplace.html").mid(0, 2),
            (QStringList{"010101 Предупреждает о переезде.", "010101 Ставится за 150-300 м."}));
  EXPECT_EQ(lines(root, "lists/markingslist.html"), (QStringList{"010100 1.1 Разделяет потоки"}));
  EXPECT_EQ(
      lines(root, "lists/tsmarkexamen.html"),
      (QStringList{"Вопрос s1?<br><img src=\"images/qp.gif\"><br>1. A &lt; B<br>2. Два<br>3. Три",
                   "MARK250102", "0", "0"}));
  EXPECT_EQ(lines(root, "lists/repair.html"),
            (QStringList{"Вопрос r1?<br>1. Да<br>2. Нет", "MARK250102", "0", "0"}));
  EXPECT_EQ(lines(root, "lists/med.html"),
            (QStringList{"Вопрос m1?<br>1. A &lt; B<br>2. Два<br>3. Три", "MARK250103", "-", "-"}));

  // Real GIF files: the sign drawn to the picture size of the drills, the
  // photograph kept within the question page.
  QImageReader sign(root + "/FILE/TrafficSigns/images/ts010101.gif");
  EXPECT_EQ(sign.format(), "gif");
  EXPECT_EQ(sign.read().size(), QSize(139, 120));
  QImageReader photo(root + "/FILE/images/qp.gif");
  EXPECT_EQ(photo.format(), "gif");
  EXPECT_EQ(photo.read().size(), QSize(640, 240));

  const QStringList records = lines(root, "FILE/Records/rec002.html");
  EXPECT_TRUE(records.contains("<title>УК РФ, статья 264.1</title>"));
  EXPECT_TRUE(records.join('\n').contains("Управление &lt;в опьянении&gt;"));
  EXPECT_TRUE(QFileInfo::exists(root + "/FILE/PDD/pdd001.html"));
  EXPECT_TRUE(QFileInfo::exists(root + "/Base/result1.cds"));

  const ImportReport everything = import(data.path(), target.path(), true);
  EXPECT_EQ(everything.skippedCount("questions of other topics (--all-topics takes them)"), 0);
  EXPECT_EQ(lines(root, "lists/tsmarkexamen.html").size(), 8);
}

TEST(ImporterTest, KeepsTheLearnersFilesAndTheInstallationsOwnPages) {
  SKIP_WITHOUT_SVG_READER();
  SmallDataSet data;
  testing_support::ContentTree tree;
  tree.writeUserFiles({"Администратор", "Иванов Иван"}, 1, 1);
  tree.writeBytes("Base/base.000", QByteArray(160, '\x07'));
  tree.writeBytes("Base/result1.cds",
                  leaderboard::Encode({leaderboard::MakeRecord("Иванов Иван", 12)}));
  tree.writeBytes("Base/settings.ini", "[General]\nPasswordMultiplier=3\nPasswordAddend=5\n");
  tree.writeLines("FILE/PDD/pdd001.html", {"<title>Свои правила</title>"});
  tree.writeLines("FILE/Records/rec007.html", {"<title>Старая страница</title>"});
  QStringList kept;
  for (const char* file : {"Base/spisok.000", "Base/nomer.000", "Base/base.000", "Base/result1.cds",
                           "Base/settings.ini", "FILE/PDD/pdd001.html"})
    kept << QString::fromLatin1(file);
  std::vector<QByteArray> before;
  for (const QString& file : kept) before.push_back(tree.readBytes(file));

  const ImportReport report = import(data.path(), tree.root());
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(tree.readBytes(kept[static_cast<int>(i)]), before[i])
        << kept[static_cast<int>(i)].toStdString();
  EXPECT_TRUE(report.notes.contains("Base/nomer.000 kept as it is"));
  // Pages after the new penalties would join the collection; missing pages
  // of the rules come from the sample.
  EXPECT_FALSE(QFileInfo::exists(tree.path("FILE/Records/rec007.html")));
  EXPECT_TRUE(QFileInfo::exists(tree.path("FILE/Records/rec002.html")));
  EXPECT_EQ(tree.readBytes("FILE/PDD/pdd002.html"), readFile(kSample + "/FILE/PDD/pdd002.html"));
}

TEST(ImporterTest, ImportsIntoTheTreeBesideTheProgramThatIsItsOwnSample) {
  SKIP_WITHOUT_SVG_READER();
  SmallDataSet data;
  testing_support::ContentTree tree;
  tree.copySampleTree();
  const QByteArray names = tree.readBytes("Base/spisok.000");
  const QByteArray rules = tree.readBytes("FILE/PDD/pdd001.html");
  ImportOptions options;
  options.dataset = data.path();
  options.target = tree.root();
  options.sample = tree.root();
  const ImportReport report = ImportDataset(options);
  EXPECT_EQ(tree.readBytes("Base/spisok.000"), names);
  EXPECT_EQ(tree.readBytes("FILE/PDD/pdd001.html"), rules);
  // The identification signs come from the tree's own lists before they
  // are rewritten.
  const QStringList signs = tree.readLines("lists/trafficslist.html");
  EXPECT_EQ(training::SelectGroup(signs, 8, 9).lines.size(), 9);
  EXPECT_EQ(report.importedCount("signs with pictures and names"), 1 + 9);
}

TEST(ImporterTest, RefusesWhatItCannotUse) {
  QTemporaryDir empty;
  QTemporaryDir target;
  EXPECT_THROW(import(empty.path(), target.path()), platform::ContentError);
  SmallDataSet data;
  EXPECT_THROW(import(data.path(), data.path() + "/tree"), platform::ContentError);
  ImportOptions options;
  options.dataset = data.path();
  options.target = target.path();
  options.sample = empty.path();
  EXPECT_THROW(ImportDataset(options), platform::ContentError);
}

// Every file of a tree by its path inside the tree.
std::map<QString, QByteArray> filesOf(const QString& root) {
  std::map<QString, QByteArray> files;
  QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files[QDir(root).relativeFilePath(path)] = readFile(path);
  }
  return files;
}

TEST(ImporterTest, OnSeveralThreadsItWritesWhatOneThreadWritesAndNamesEveryDamagedPicture) {
  SKIP_WITHOUT_SVG_READER();
  SmallDataSet data;
  // A ticket of pictured sign questions, whose pictures both the question
  // pages and the tickets take; two of them are cut short behind a sound head.
  QByteArray ticket = "[";
  for (int i = 0; i < 12; ++i) {
    QImage picture(200 + 10 * i, 100, QImage::Format_RGB32);
    picture.fill(qRgb(20 * i, 255 - 20 * i, 128));
    const QString name =
        QStringLiteral("%1/images/A_B/t%2.%3").arg(data.path()).arg(i).arg(i == 7 ? "png" : "jpg");
    picture.save(name, i == 7 ? "PNG" : "JPG");
    if (i == 3 || i == 7) {
      const QByteArray whole = readFile(name);
      writeFile(name, whole.left(whole.size() * 3 / 5));
    }
    if (i) ticket += ',';
    ticket +=
        question(QByteArray("t" + QByteArray::number(i)).constData(), "Дорожные знаки",
                 QByteArray("./images/A_B/t" + QByteArray::number(i) + (i == 7 ? ".png" : ".jpg"))
                     .constData(),
                 {"Да", "Нет"}, 1);
  }
  writeFile(data.path() + "/questions/A_B/tickets/Билет 2.json", ticket + "]");

  QTemporaryDir serial;
  QTemporaryDir parallel;
  ImportOptions options;
  options.dataset = data.path();
  options.sample = kSample;
  options.target = serial.path();
  options.threads = 1;
  const ImportReport one = ImportDataset(options);
  options.target = parallel.path();
  options.threads = 0;
  const ImportReport many = ImportDataset(options);

  EXPECT_EQ(many.text(), one.text());
  const auto files = filesOf(serial.path());
  EXPECT_TRUE(filesOf(parallel.path()) == files);
  EXPECT_EQ(one.skippedCount("questions whose picture cannot be read"), 2);
  for (const char* damaged : {"t3.jpg", "t7.png"}) {
    const QString source = data.path() + "/images/A_B/" + damaged;
    // Named twice: for the question pages and for the tickets.
    EXPECT_EQ(one.notes.filter(source).size(), 2) << one.text().toStdString();
    const QString base = QFileInfo(source).completeBaseName();
    for (const auto& [path, bytes] : files)
      EXPECT_FALSE(QFileInfo(path).completeBaseName().endsWith(base)) << path.toStdString();
  }
  // A sound picture of both is kept byte for byte.
  EXPECT_EQ(files.at("FILE/tickets/t5.jpg"), readFile(data.path() + "/images/A_B/t5.jpg"));
  EXPECT_EQ(files.at("FILE/images/qt5.jpg"), readFile(data.path() + "/images/A_B/t5.jpg"));
}

// ---- The open exam data set ------------------------------------------------

// Index of the question whose text begins with `start`, or -1.
int findQuestion(const exam::Bank& bank, const QString& start) {
  for (size_t i = 0; i + 3 < bank.size(); i += 4)
    if (bank[i].text.startsWith(start)) return static_cast<int>(i);
  return -1;
}

TEST(ImporterTest, TheOpenDataSetGivesASoundTreeTheProgramReads) {
  SKIP_WITHOUT_SVG_READER();
  if (!QFileInfo(kOpenDataSet + "/signs/signs.json").isFile())
    GTEST_SKIP() << "the open exam data set is not at " << kOpenDataSet.toStdString();
  // ProgramDir for the program's readers. Paths are written as the tree
  // spells them: the tree is new, and a folder listed within the same
  // millisecond as it changed may be looked up from a stale listing.
  testing_support::ContentTree tree;
  QElapsedTimer timer;
  timer.start();
  const ImportReport report = import(kOpenDataSet, tree.root());
  std::cout << "import: " << timer.elapsed() << " ms\n" << report.text().toStdString();
  EXPECT_GT(report.skippedCount("questions with more than three answers"), 0);

  const CheckResult check = CheckTree(tree.root());
  QStringList found;
  int sharing = 0;  // the data set gives 35 sign codes 12 pictures
  for (const Finding& finding : check.findings) {
    if (finding.warning && finding.message.contains("share one picture")) {
      sharing += static_cast<int>(finding.message.count(',')) + 1;
      continue;
    }
    // The sample's rules pages summarise: not every point cited has an anchor.
    if (finding.warning && finding.message.contains("ссылок пояснений на пункты правил")) continue;
    found << FormatFinding(finding);
  }
  EXPECT_TRUE(found.empty()) << found.join('\n').toStdString();
  EXPECT_EQ(sharing, 35);

  // A known sign: in its group of the name drill, with its picture.
  const QStringList signs =
      platform::ReadContentLines(platform::ContentPath("\\lists\\trafficslist.html"));
  const training::GroupSelection warning = training::SelectGroup(signs, 0, 9);
  ASSERT_FALSE(warning.lines.isEmpty());
  EXPECT_EQ(training::ItemCode(warning.lines.first()), "010101");
  EXPECT_EQ(training::ItemName(warning.lines.first()), "1.1 Железнодорожный переезд со шлагбаумом");
  QImageReader signPicture(platform::ContentPath("\\FILE\\TrafficSigns\\images\\ts010101.gif"));
  EXPECT_EQ(signPicture.format(), "gif");
  EXPECT_FALSE(signPicture.read().isNull());
  for (int group = 0; group < 9; ++group)
    EXPECT_GE(training::SelectGroup(signs, group, 9).lines.size(), 3) << group;

  // A known marking, and its rules in the rule drill.
  const QStringList markings =
      platform::ReadContentLines(platform::ContentPath("\\lists\\markingslist.html"));
  const training::GroupSelection horizontal = training::SelectGroup(markings, 0, 2);
  ASSERT_FALSE(horizontal.lines.isEmpty());
  EXPECT_EQ(training::ItemCode(horizontal.lines.first()), "010100");
  EXPECT_TRUE(
      training::ItemName(horizontal.lines.first()).startsWith("1.1 Разделяет транспортные потоки"));
  QImageReader markingPicture(platform::ContentPath("\\FILE\\Marking\\images\\mark010100.gif"));
  EXPECT_EQ(markingPicture.format(), "gif") << markingPicture.errorString().toStdString();
  const QStringList rules =
      platform::ReadContentLines(platform::ContentPath("\\lists\\markingplace.html"));
  EXPECT_EQ(training::ItemCode(rules.first()), "010100");

  // A known sign question with its picture, and a first-aid question, as the
  // exam and the bank drill group them.
  const exam::Bank combined = exam::LoadCombinedExamBank();
  EXPECT_NO_THROW(exam::CheckExamBank(combined));
  const int turn =
      findQuestion(combined, "Разрешен ли Вам поворот на дорогу с грунтовым покрытием?");
  ASSERT_GE(turn, 0);
  EXPECT_TRUE(combined[static_cast<size_t>(turn)].text.contains(
      "<img src=\"images/q19601bf8458507c77d5b9882271cff59.jpg\">"));
  EXPECT_TRUE(exam::IsNumberQuestion(combined[static_cast<size_t>(turn) + 1].text));
  EXPECT_EQ(exam::NumberKeySlot(combined[static_cast<size_t>(turn) + 1].text), 0);
  // The data set's WebP (named ".jpg") kept byte for byte, as the page
  // views read it.
  const QString kept =
      platform::ContentPath("\\FILE\\images\\q19601bf8458507c77d5b9882271cff59.jpg");
  EXPECT_EQ(QImageReader(kept).format(), "webp");
  EXPECT_EQ(readFile(kept),
            readFile(kOpenDataSet + "/images/A_B/19601bf8458507c77d5b9882271cff59.jpg"));
  // So are the ticket pictures.
  const QString ticketPicture =
      platform::ContentPath("\\FILE\\tickets\\19601bf8458507c77d5b9882271cff59.jpg");
  EXPECT_EQ(readFile(ticketPicture),
            readFile(kOpenDataSet + "/images/A_B/19601bf8458507c77d5b9882271cff59.jpg"));
  const QString firstAid =
      "В каких случаях следует начинать сердечно-легочную реанимацию пострадавшего?";
  const exam::Bank drill = exam::LoadDrillBank(exam::kFirstAidBankFile);
  EXPECT_NO_THROW(exam::CheckDrillBank(drill));
  const int drillTurn = findQuestion(drill, firstAid);
  ASSERT_GE(drillTurn, 0);
  EXPECT_EQ(exam::NumberKeySlot(drill[static_cast<size_t>(drillTurn) + 1].text), 2);
  const int examTurn = findQuestion(combined, firstAid);
  ASSERT_GE(examTurn, 0);
  EXPECT_EQ(exam::NumberKeySlot(combined[static_cast<size_t>(examTurn) + 1].text), 2);
}

}  // namespace
