// `check` on a small sound tree, then on the same tree with one fault of
// each kind, against the lines it must print; and on the sample tree.

#include "tools/zorban-content/checker.h"

#include "platform/gifwriter.h"
#include "tests/support/contentfixture.h"
#include "tools/zorban-content/contentrules.h"
#include "tools/zorban-content/importrules.h"
#include "training/leaderboard.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <iostream>

#include "tests/tools/printers.h"

#include <QHash>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace content_tool;

// A small GIF; each `shade` gives other bytes (signs with the same bytes
// share one picture).
QByteArray gifBytes(int shade = 0) {
  static QHash<int, QByteArray> made;
  if (!made.contains(shade)) {
    QTemporaryDir dir;
    QImage image(12, 12, QImage::Format_ARGB32);
    image.fill(QColor(255, shade % 256, shade / 256 % 256));
    const QString path = dir.filePath("p.gif");
    platform::WriteGif(path, image);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    made.insert(shade, file.readAll());
  }
  return made.value(shade);
}

QString code(int group, int middle, int tail) {
  return QStringLiteral("%1%2%3")
      .arg(group, 2, 10, QChar('0'))
      .arg(middle, 2, 10, QChar('0'))
      .arg(tail, 2, 10, QChar('0'));
}

QStringList page(const QString& title, const QString& body = {}) {
  return {"<html>",  "<head>", "<title>" + title + "</title>", "</head>", "<body>", body,
          "</body>", "</html>"};
}

QStringList numberQuestion(const QString& text, int option, const QString& filler) {
  return {text + "<br>1. Да<br>2. Нет<br>3. Не знаю", NumberKey(option), filler, filler};
}

// A tree every check passes: three names in every group, five sign rules
// and nine marking rules of different items in every group, banks of whole
// questions.
class SoundTree : public testing_support::ContentTree {
 public:
  SoundTree() {
    writeUserFiles();
    writeBytes("Base/result1.cds", leaderboard::Encode({}));
    for (const char* name :
         {"FILE/TrafficSigns/images/ts1.gif", "FILE/TrafficSigns/images/ts2.gif",
          "FILE/TrafficSigns/images/ts3.gif", "FILE/Marking/images/mark250101.gif",
          "FILE/Marking/images/mark250102.gif", "FILE/Marking/images/mark250103.gif",
          "Designe/fon.gif"})
      writeBytes(name, gifBytes());
    writeBytes("Designe/fon.jpg", "jpeg");
    writeBytes("Designe/start.wav", "wave");
    writeLines("Designe/help.html", page("Справка"));
    writeItems(true);
    writeItems(false);
    QStringList exam;
    for (int q = 1; q <= 18; ++q)
      exam << numberQuestion(QStringLiteral("Вопрос %1?").arg(q), q % 3 + 1, "0");
    exam << "Какой знак предупреждает о переезде?"
         << "ts010101"
         << "ts010201"
         << "ts010301";
    exam << "Какая линия обозначает край проезжей части?"
         << "mark010100"
         << "mark010200"
         << "mark010300";
    writeLines("lists/tsmarkexamen.html", exam);
    writeLines("lists/repair.html",
               numberQuestion("Тормоза?", 2, "0") + numberQuestion("Руль?", 1, "0"));
    writeLines("lists/med.html",
               numberQuestion("Жгут?", 3, "-") + numberQuestion("Пульс?", 1, "-"));
    writeLines("FILE/PDD/pdd001.html", page("1. Общие положения"));
    writeLines("FILE/PDD/pdd002.html", page("2. Обязанности водителей"));
    writeLines("FILE/TrafficSigns/ts001.html",
               page("Группа 1", "<img src=\"images/ts010101.gif\">"));
    writeLines("FILE/Marking/mrk001.html", page("Горизонтальная разметка"));
    writeLines("FILE/Disrepair/dsr001.html", page("Тормозные системы"));
    writeLines("FILE/Records/rec001.html", page("Штрафы"));
  }

 private:
  void writeItems(bool signs) {
    const int groups = signs ? 9 : 2;
    const QString picture = signs ? "FILE/TrafficSigns/images/ts" : "FILE/Marking/images/mark";
    QStringList names;
    QStringList rules;
    for (int g = 1; g <= groups; ++g) {
      for (int i = 1; i <= 3; ++i) {
        names << code(g, i, signs ? 1 : 0) + QStringLiteral(" %1.%2 Название").arg(g).arg(i);
        writeBytes(picture + code(g, i, signs ? 1 : 0) + ".gif", gifBytes(g * 10 + i));
      }
      for (int j = 0; j < (signs ? 5 : 9); ++j) {
        rules << code(g, j, 2) + QStringLiteral(" Правило %1.%2").arg(g).arg(j);
        writeBytes(picture + code(g, j, 2) + ".gif", gifBytes());
      }
    }
    writeLines(signs ? "lists/trafficslist.html" : "lists/markingslist.html", names);
    writeLines(signs ? "lists/trafficsingsplace.html" : "lists/markingplace.html", rules);
  }
};

// A folder outside every tree, for links that leave one.
QTemporaryDir& outside() {
  static QTemporaryDir dir;
  return dir;
}

QStringList findings(const QString& root) {
  QStringList lines;
  for (const Finding& finding : CheckTree(root).findings) lines << FormatFinding(finding);
  return lines;
}

TEST(CheckerTest, ASoundTreeHasNoFinding) {
  SoundTree tree;
  const CheckResult result = CheckTree(tree.root());
  EXPECT_TRUE(result.findings.empty()) << findings(tree.root()).join('\n').toStdString();
  EXPECT_TRUE(result.sound());
  EXPECT_EQ(result.summary(), "content tree is sound");
}

TEST(CheckerTest, MatchesNamesWithoutRegardToLetterCase) {
  SoundTree tree;
  QDir root(tree.root());
  ASSERT_TRUE(root.rename("FILE", "file"));
  ASSERT_TRUE(root.rename("Base", "BASE"));
  ASSERT_TRUE(root.rename("lists/trafficslist.html", "lists/TrafficsList.HTML"));
  EXPECT_TRUE(findings(tree.root()).isEmpty()) << findings(tree.root()).join('\n').toStdString();
}

struct FaultCase {
  const char* name;
  std::function<void(SoundTree&)> spoil;
  QStringList expected;
};

void makeFifo(SoundTree& tree, const QString& relative) {
  tree.remove(relative);
  ASSERT_EQ(testing_support::MakeFifo(tree.path(relative)), 0) << relative.toStdString();
}

// A sparse file of 6 GB: no disk, and no time unless it is read.
void makeHuge(SoundTree& tree, const QString& relative, const QByteArray& head = "GIF89a") {
  tree.writeBytes(relative, head);
  ASSERT_TRUE(QFile::resize(tree.path(relative), qint64{6} * 1024 * 1024 * 1024))
      << relative.toStdString();
}

const QString kHuge = QStringLiteral(
    "6442450944 bytes: the program reads no content file larger than 16777216 bytes");

void replaceLine(SoundTree& tree, const QString& file, int line, const QString& text) {
  QStringList lines = tree.readLines(file);
  lines[line - 1] = text;
  tree.writeLines(file, lines);
}

void keepLines(SoundTree& tree, const QString& file, int count) {
  tree.writeLines(file, tree.readLines(file).mid(0, count));
}

TEST(CheckerTest, ReportsEachKindOfFault) {
  const QString signGroup5 = QStringLiteral("group \"5. Знаки особых предписаний\"");
  const std::vector<FaultCase> cases = {
      {"missing file",
       [](SoundTree& t) { t.remove("lists/repair.html"); },
       {"lists/repair.html: missing file"}},
      {"missing folder",
       [](SoundTree& t) { QDir(t.path("FILE/Records")).removeRecursively(); },
       {"FILE/Records: missing folder"}},
      {"missing number picture",
       [](SoundTree& t) { t.remove("FILE/Marking/images/mark250102.gif"); },
       {"FILE/Marking/images/mark250102.gif: missing number picture"}},
      {"number picture not a GIF",
       [](SoundTree& t) { t.writeBytes("FILE/TrafficSigns/images/ts2.gif", "\x89PNG"); },
       {"FILE/TrafficSigns/images/ts2.gif: not a GIF picture"}},
      {"optional media",
       [](SoundTree& t) { t.remove("Designe/start.wav"); },
       {"Designe/start.wav: warning: missing (optional)"}},
      {"short number file",
       [](SoundTree& t) { t.writeBytes("Base/nomer.000", QByteArray(4, '\0')); },
       {"Base/nomer.000: holds 4 bytes; the number file needs two 32-bit integers (8 bytes)"}},
      {"numbers beyond the names list",
       [](SoundTree& t) { t.writeNumbers(0, 3); },
       {"Base/nomer.000: warning: LastUserNumber is 3 but the names list has only 1 lines; the "
        "next registration hands out number 1 again"}},
      {"record file of broken integers",
       [](SoundTree& t) { t.writeBytes("Base/base.000", QByteArray(6, '\0')); },
       {"Base/base.000: size 6 bytes is not a whole number of 32-bit integers"}},
      {"empty names list",
       [](SoundTree& t) { t.writeBytes("Base/spisok.000", {}); },
       {"Base/spisok.000: the names list has no line for the administrator",
        "Base/nomer.000: warning: LastUserNumber is 0 but the names list has only 0 lines; the "
        "next registration hands out number 1 again"}},
      {"unreadable leaderboard",
       [](SoundTree& t) { t.writeBytes("Base/result1.cds", "records 3\r\n"); },
       {}},  // the message comes from the table's reader; checked below
      {"administrator in the leaderboard",
       [](SoundTree& t) {
         t.writeBytes("Base/result1.cds",
                      leaderboard::Encode({leaderboard::MakeRecord("Иванов", 7),
                                           leaderboard::MakeRecord("Администратор", 3)}));
       },
       {"Base/result1.cds: warning: place 2 holds the administrator's name \"Администратор\" "
        "(line 0 of the names list); the administrator plays outside the table"}},
      {"byte without a Windows-1251 character",
       [](SoundTree& t) {
         t.writeBytes("FILE/PDD/pdd002.html", "<html>\r\n<title>2. \x98</title>\r\n");
       },
       {"FILE/PDD/pdd002.html:2: byte 0x98 is no Windows-1251 character"}},
      {"text saved as UTF-8",
       [](SoundTree& t) {
         t.writeBytes("lists/markingslist.html",
                      t.readLines("lists/markingslist.html").join("\r\n").toUtf8());
       },
       {"lists/markingslist.html:1: the text is UTF-8, not Windows-1251: the program shows its "
        "letters garbled"}},
      {"list text picture",
       [](SoundTree& t) {
         replaceLine(t, "lists/trafficslist.html", 2,
                     "010201 1.2 Название <img src=\"images/none.gif\">");
       },
       {"lists/trafficslist.html:2: missing picture FILE/images/none.gif"}},
      {"list line without group number",
       [](SoundTree& t) {
         t.writeLines("lists/markingslist.html", t.readLines("lists/markingslist.html")
                                                     << "x20100 Текст");
       },
       {"lists/markingslist.html:7: positions 1-2 are not a group number; the drill stops here "
        "with \"Ошибка в файле\""}},
      {"code that is no plain picture name",
       [](SoundTree& t) { replaceLine(t, "lists/trafficslist.html", 27, "09/..1 Знак"); },
       {"lists/trafficslist.html:27: code \"09/..1\" is not a plain picture name (letters and "
        "digits only)"}},
      {"no separator",
       [](SoundTree& t) { replaceLine(t, "lists/trafficslist.html", 27, "0903011Знак"); },
       {"lists/trafficslist.html:27: position 7 is \"1\", not a separator"}},
      {"no text",
       [](SoundTree& t) { replaceLine(t, "lists/trafficslist.html", 27, "090301  "); },
       {"lists/trafficslist.html:27: no text after the code"}},
      {"group out of order",
       [](SoundTree& t) {
         QStringList lines = t.readLines("lists/trafficslist.html");
         lines.insert(24, "010101 Знак");
         t.writeLines("lists/trafficslist.html", lines);
       },
       {"lists/trafficslist.html:25: group 1 after group 8: groups must ascend, the drill stops "
        "reading before "
        "this line"}},
      {"group the box does not offer",
       [](SoundTree& t) {
         t.writeLines("lists/markingslist.html", t.readLines("lists/markingslist.html")
                                                     << "030100 Разметка");
         t.writeBytes("FILE/Marking/images/mark030100.gif", gifBytes());
       },
       {"lists/markingslist.html:7: group 3 has no entry in the group box (1 to 2)"}},
      {"missing item picture",
       [](SoundTree& t) { t.remove("FILE/TrafficSigns/images/ts050201.gif"); },
       {"lists/trafficslist.html:14: missing picture FILE/TrafficSigns/images/ts050201.gif"}},
      // A FIFO is never opened: open() would wait for a writer for ever.
      {"item picture a FIFO",
       [](SoundTree& t) { makeFifo(t, "FILE/Marking/images/mark020100.gif"); },
       {"lists/markingslist.html:4: picture FILE/Marking/images/mark020100.gif: не обычный "
        "файл"}},
      {"page a FIFO",
       [](SoundTree& t) { makeFifo(t, "FILE/Records/rec001.html"); },
       {"FILE/Records/rec001.html: не обычный файл"}},
      {"page picture a FIFO",
       [](SoundTree& t) {
         makeFifo(t, "FILE/TrafficSigns/pipe.gif");
         t.writeLines("FILE/TrafficSigns/ts001.html", page("Группа 1", "<img src=\"pipe.gif\">"));
       },
       {"FILE/TrafficSigns/ts001.html:6: picture FILE/TrafficSigns/pipe.gif: не обычный файл"}},
      // Nor is a file too large for the program read: that would take all of
      // its size in memory.
      {"item picture too large",
       [](SoundTree& t) { makeHuge(t, "FILE/Marking/images/mark020100.gif"); },
       {"lists/markingslist.html:4: picture FILE/Marking/images/mark020100.gif: " + kHuge}},
      {"page too large",
       [](SoundTree& t) { makeHuge(t, "FILE/Records/rec001.html", "<html>"); },
       {"FILE/Records/rec001.html: " + kHuge}},
      {"a file no page names, too large or a FIFO",
       [](SoundTree& t) {
         makeHuge(t, "FILE/TrafficSigns/images/unused.gif");
         makeFifo(t, "Designe/pipe");
       },
       {"Designe/pipe: не обычный файл", "FILE/TrafficSigns/images/unused.gif: " + kHuge}},
      {"item picture not a GIF",
       [](SoundTree& t) { t.writeBytes("FILE/Marking/images/mark020100.gif", "BM"); },
       {"lists/markingslist.html:4: FILE/Marking/images/mark020100.gif is not a GIF picture"}},
      {"group too small for a turn",
       [](SoundTree& t) {
         QStringList lines = t.readLines("lists/trafficslist.html");
         lines.removeAt(13);
         t.writeLines("lists/trafficslist.html", lines);
       },
       {"lists/trafficslist.html: " + signGroup5 + " has 2 items; a turn needs at least 3"}},
      {"items that repeat",
       [](SoundTree& t) { replaceLine(t, "lists/trafficslist.html", 14, "050201 5.1 Название"); },
       {"lists/trafficslist.html: warning: " + signGroup5 +
        " has fewer than 3 items with different codes and names; turns show the same item twice"}},
      {"rules with two codes only",
       [](SoundTree& t) {
         QStringList lines = t.readLines("lists/markingplace.html");
         for (int i = 9; i < 18; ++i)
           lines[i] = code(2, i % 2, 2) + QStringLiteral(" Правило %1").arg(i);
         t.writeLines("lists/markingplace.html", lines);
       },
       {"lists/markingplace.html: group \"2. Вертикальная разметка\" has fewer than 3 items with "
        "different codes "
        "and names; a turn needs two wrong answers"}},
      {"rules that cannot get a second wrong answer",
       [](SoundTree& t) {
         QStringList lines = t.readLines("lists/markingplace.html").mid(0, 9);
         lines << code(2, 0, 2) + " Правило 1" << code(2, 1, 2) + " Правило 2"
               << code(2, 2, 2) + " Правило 2" << code(2, 1, 2) + " Правило 3";
         t.writeLines("lists/markingplace.html", lines);
       },
       {"lists/markingplace.html:10: with line 11 as the first wrong answer no line of group \"2. "
        "Вертикальная "
        "разметка\" can be the second; such turns show two texts",
        "lists/markingplace.html:11: with line 10 as the first wrong answer no line of group \"2. "
        "Вертикальная "
        "разметка\" can be the second; such turns show two texts"}},
      {"rules of too small a group",
       [](SoundTree& t) {
         QStringList lines = t.readLines("lists/trafficsingsplace.html");
         t.writeLines("lists/trafficsingsplace.html", lines.mid(0, lines.size() - 3));
       },
       {"lists/trafficsingsplace.html: group \"Опознавательные знаки ТС\" has 2 rules; a turn "
        "needs at least 3"}},
      {"blank line the exam drops",
       [](SoundTree& t) { replaceLine(t, "lists/repair.html", 3, "  "); },
       {"lists/repair.html:3: blank line: the exam leaves it out but the bank drill keeps it, so "
        "they group the "
        "questions differently"}},
      {"line \"0\" the exam drops",
       [](SoundTree& t) { replaceLine(t, "lists/med.html", 8, " 0"); },
       {"lists/med.html:8: line \"0\": the exam leaves it out but the bank drill keeps it, so they "
        "group the "
        "questions differently"}},
      {"bank of broken questions",
       [](SoundTree& t) {
         t.writeLines("lists/tsmarkexamen.html", t.readLines("lists/tsmarkexamen.html")
                                                     << "Вопрос");
       },
       {"lists/tsmarkexamen.html: 81 lines are not whole questions of four lines; the last 1 are "
        "never asked, "
        "and the exam, which joins the banks, shifts the questions after them"}},
      {"key without an option digit",
       [](SoundTree& t) { replaceLine(t, "lists/repair.html", 6, "MARK250104"); },
       {"lists/repair.html:6: key \"MARK250104\" has no digit 1 to 3 in its tenth place"}},
      {"picture question in a drill bank",
       [](SoundTree& t) { replaceLine(t, "lists/med.html", 2, "ts010101"); },
       {"lists/med.html:2: key \"ts010101\" is no number key (MARK2501, then the right option 1 to "
        "3 in the "
        "tenth place); the bank drill needs one"}},
      {"picture names",
       [](SoundTree& t) {
         replaceLine(t, "lists/tsmarkexamen.html", 74, "ts019999");
         replaceLine(t, "lists/tsmarkexamen.html", 75, "pic010201");
         replaceLine(t, "lists/tsmarkexamen.html", 76, "ts../../x");
       },
       {"lists/tsmarkexamen.html:74: missing picture FILE/TrafficSigns/images/ts019999.gif",
        "lists/tsmarkexamen.html:75: picture name \"pic010201\" is neither a sign (TS...) nor a "
        "marking (MA...) "
        "picture; no picture is shown",
        "lists/tsmarkexamen.html:76: picture name \"ts../../x\" is not a plain file name"}},
      {"question page picture",
       [](SoundTree& t) {
         replaceLine(t, "lists/med.html", 1, "Жгут?<br><img src=\"images/q1.gif\"><br>1. Да");
       },
       {"lists/med.html:1: missing picture FILE/images/q1.gif"}},
      {"too few questions for an exam",
       [](SoundTree& t) { keepLines(t, "lists/tsmarkexamen.html", 40); },
       {"lists/tsmarkexamen.html: warning: the three banks hold 14 questions; an exam asks 20"}},
      {"page after a gap",
       [](SoundTree& t) { t.writeLines("FILE/PDD/pdd004.html", page("4")); },
       {"FILE/PDD/pdd004.html: page 4 follows a gap after page 2; the reader never shows it"}},
      {"no page 1",
       [](SoundTree& t) {
         QDir(t.root()).rename("FILE/Disrepair/dsr001.html", "FILE/Disrepair/dsr002.html");
       },
       {"FILE/Disrepair/dsr001.html: missing: the collection has no page 1, the reader shows "
        "nothing",
        "FILE/Disrepair/dsr002.html: page 2 follows a gap after page 0; the reader never shows "
        "it"}},
      {"page name the reader does not look for",
       [](SoundTree& t) { t.writeLines("FILE/Records/rec02.html", page("2")); },
       {"FILE/Records/rec02.html: not a page name the reader looks for (rec002.html)"}},
      {"title over two lines",
       [](SoundTree& t) {
         t.writeLines("FILE/Marking/mrk001.html",
                      {"<html><head>", "<title>Горизонтальная", "разметка</title>"});
       },
       {"FILE/Marking/mrk001.html:2: the title's closing tag is not on this line; the chapter list "
        "would show "
        "the whole line"}},
      {"no title",
       [](SoundTree& t) {
         t.writeLines("FILE/PDD/pdd002.html", {"<html>", "<h1>2</h1>"});
       },
       {"FILE/PDD/pdd002.html: no title the chapter list can read (<title> on one line)"}},
      {"empty title",
       [](SoundTree& t) { t.writeLines("FILE/PDD/pdd002.html", page("  ")); },
       {"FILE/PDD/pdd002.html:3: empty title: the chapter list shows an empty entry"}},
      {"page picture",
       [](SoundTree& t) {
         t.writeLines("FILE/TrafficSigns/ts001.html",
                      page("Группа 1",
                           "<img src=\"images/TS010101.gif\"> "
                           "<img src=\"../../../x.gif\"><img src=\"none.gif\">"));
       },
       {"FILE/TrafficSigns/ts001.html:6: warning: picture \"images/TS010101.gif\" exists only as "
        "FILE/TrafficSigns/images/ts010101.gif; the HTML view matches letter case",
        "FILE/TrafficSigns/ts001.html:6: picture \"../../../x.gif\" lies outside the content tree",
        "FILE/TrafficSigns/ts001.html:6: missing picture FILE/TrafficSigns/none.gif"}},
      {"page the view refuses",
       [](SoundTree& t) {
         t.writeLines("FILE/PDD/pdd002.html",
                      page("2", QString("<table><tr><td>").repeated(9) + "x"));
       },
       {"FILE/PDD/pdd002.html:6: the HTML view refuses this page: таблицы, списки или блоки "
        "вложены глубже 8 уровней"}},
      {"Windows-1251 page behind a UTF-8 mark",
       [](SoundTree& t) {
         t.writeBytes("FILE/Records/rec001.html",
                      "\xEF\xBB\xBF" + platform::EncodeCp1251(page("Штрафы").join("\r\n")));
       },
       {"FILE/Records/rec001.html:1: the byte-order mark says UTF-8 but the text is not; the view "
        "ignores the mark and reads the page as windows-1251"}},
      {"links that leave the tree",
       [](SoundTree& t) {
         QFile(outside().filePath("x.html")).open(QIODevice::WriteOnly);
         t.remove("FILE/Records/rec001.html");
         QFile::link(outside().filePath("x.html"), t.path("FILE/Records/rec001.html"));
         QFile::link(outside().path(), t.path("FILE/away"));
         QFile::link(t.path("FILE/PDD/pdd001.html"), t.path("FILE/Records/rec001.htm"));
       },
       {"FILE/Records/rec001.html: symbolic link to " + outside().filePath("x.html") +
            " leads out of the content tree; the program neither reads nor writes through it",
        "FILE/away: symbolic link to " + outside().path() +
            " leads out of the content tree; the program neither reads nor writes through it"}},
      {"UTF-8 page behind its mark",
       [](SoundTree& t) {
         t.writeBytes("FILE/Records/rec001.html",
                      "\xEF\xBB\xBF" + page("Штрафы").join("\r\n").toUtf8());
       },
       {}},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList expected = c.expected;
#ifdef Q_OS_WIN
    if (QString::fromLatin1(c.name).endsWith(QLatin1String("a FIFO"))) {
      std::cout << "POSIX only: the case \"" << c.name << "\" (a FIFO)\n";
      continue;
    }
    if (QString::fromLatin1(c.name) == QLatin1String("links that leave the tree")) {
      std::cout << "POSIX only: the case \"" << c.name << "\" (symbolic links)\n";
      continue;
    }
    // Windows finds a file in any letter case, as the HTML view does there.
    expected.removeIf([](const QString& line) { return line.endsWith("matches letter case"); });
#endif
    SoundTree tree;
    c.spoil(tree);
    const QStringList found = findings(tree.root());
    if (QString::fromLatin1(c.name) == QLatin1String("unreadable leaderboard")) {
      ASSERT_EQ(found.size(), 1) << found.join('\n').toStdString();
      EXPECT_TRUE(found[0].startsWith("Base/result1.cds: the competition cannot read its table: "))
          << found[0].toStdString();
      continue;
    }
    EXPECT_EQ(found, expected) << found.join('\n').toStdString();
  }
}

TEST(CheckerTest, CountsProblemsAndWarnings) {
  CheckResult result;
  result.findings = {{"a", 1, "x", false}, {"b", 0, "y", true}, {"c", 2, "z", false}};
  EXPECT_EQ(result.problems(), 2);
  EXPECT_EQ(result.warnings(), 1);
  EXPECT_FALSE(result.sound());
  EXPECT_EQ(result.summary(), "2 problems, 1 warning");
  EXPECT_EQ(FormatFinding(result.findings[1]), "b: warning: y");
  EXPECT_EQ(FormatFinding(result.findings[0]), "a:1: x");
}

TEST(CheckerTest, TheSampleTreeIsSound) {
  const QString sample = QStringLiteral(ZORBAN_SOURCE_DIR "/content");
  const CheckResult result = CheckTree(sample);
  EXPECT_TRUE(result.sound()) << findings(sample).join('\n').toStdString();
}

}  // namespace
