// The competition's table: how a result enters, the place and the three
// texts, the table file and its faults, and the model the grid shows.

#include "platform/contenterror.h"
#include "tests/support/contentfixture.h"
#include "training/clientdataset.h"
#include "training/leaderboard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using leaderboard::MakeRecord;
using leaderboard::Table;

// A table in index order with the given points, players "P1", "P2", ...
Table TableOf(const std::vector<int>& points) {
  Table table;
  for (size_t i = 0; i < points.size(); ++i)
    table.push_back(MakeRecord(QStringLiteral("P%1").arg(i + 1), points[i]));
  leaderboard::SortByIndex(table);
  return table;
}

std::vector<int> Points(const Table& table) {
  std::vector<int> points;
  for (const auto& record : table) points.push_back(record.plusMinus);
  return points;
}

std::vector<int> Descending(int count, int last) {
  std::vector<int> points;
  for (int i = count - 1; i >= 0; --i) points.push_back(last + i);
  return points;
}

using testing_support::ContentErrorOf;

enum class Text { Congratulations, Administrator, Unlucky };

TEST(LeaderboardRulesTest, HowAResultEntersTheTable) {
  struct Case {
    const char* what;
    std::vector<int> table;
    int points;
    bool administrator;
    bool enters;
    bool removesLast;
    int place;
    Text text;
    size_t sizeAfter;
  };
  const Case cases[] = {
      {"empty table, negative result", {}, -3, false, true, false, 1, Text::Congratulations, 1},
      {"empty table, early stop", {}, 0, false, true, false, 1, Text::Congratulations, 1},
      {"full table, equal to the last", Descending(20, 5), 5, false, false, false, 20,
       Text::Unlucky, 20},
      {"full table, one above the last", Descending(20, 5), 6, false, true, true, 19,
       Text::Congratulations, 20},
      {"full table, below the last", Descending(20, 5), 4, false, false, false, 0, Text::Unlucky,
       20},
      {"equal points share the place",
       {10, 7, 3},
       7,
       false,
       true,
       false,
       2,
       Text::Congratulations,
       4},
      {"administrator who would rank",
       {10, 8, 6, 4, 2},
       7,
       true,
       false,
       false,
       3,
       Text::Administrator,
       5},
      {"administrator beating a full table", Descending(20, 5), 30, true, false, false, 1,
       Text::Administrator, 20},
      {"administrator below every record", {10, 8}, 1, true, false, false, 0, Text::Unlucky, 2},
      {"administrator, empty table", {}, 4, true, false, false, 0, Text::Unlucky, 0},
      {"more than twenty, result enters", Descending(25, 0), 1, false, true, true, 24,
       Text::Congratulations, 25},
      {"more than twenty, result equal to the last", Descending(25, 0), 0, false, false, false, 25,
       Text::Unlucky, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Table before = TableOf(c.table);
    const auto outcome = leaderboard::EnterResult(before, c.points, "Иванов", c.administrator);
    EXPECT_EQ(outcome.enters, c.enters);
    EXPECT_EQ(outcome.removesLast, c.removesLast);
    EXPECT_EQ(outcome.place, c.place);
    EXPECT_EQ(outcome.table.size(), c.sizeAfter);
    switch (c.text) {
      case Text::Congratulations:
        EXPECT_TRUE(outcome.message.startsWith("Иванов! Поздравляю!"))
            << outcome.message.toStdString();
        break;
      case Text::Administrator:
        EXPECT_TRUE(outcome.message.endsWith("Но администратор вне игры!!!!"))
            << outcome.message.toStdString();
        break;
      case Text::Unlucky:
        EXPECT_TRUE(outcome.message.contains("Увы!")) << outcome.message.toStdString();
        break;
    }
    if (!c.enters) {
      EXPECT_EQ(outcome.table, before);
    }
    if (c.removesLast) {
      // Exactly the last record left; the new one stands in its place by points.
      Table expected(before.begin(), before.end() - 1);
      const auto record = MakeRecord("Иванов", c.points);
      expected.insert(expected.begin() + leaderboard::InsertPosition(expected, record), record);
      EXPECT_EQ(outcome.table, expected);
    }
  }
}

TEST(LeaderboardRulesTest, EqualPointsKeepTheOrderOfEntering) {
  Table table = TableOf({9, 4});
  for (const char* name : {"A", "B", "C"})
    table = leaderboard::EnterResult(table, 4, name, false).table;
  std::vector<QString> names;
  for (const auto& record : table) names.push_back(record.fio);
  EXPECT_EQ(names, (std::vector<QString>{"P1", "P2", "A", "B", "C"}));
  // On a full table the last to enter among the fewest points leaves first.
  Table full = TableOf(Descending(18, 10));
  full = leaderboard::EnterResult(full, 1, "X", false).table;
  full = leaderboard::EnterResult(full, 1, "Y", false).table;
  ASSERT_EQ(full.size(), 20u);
  full = leaderboard::EnterResult(full, 2, "Z", false).table;
  EXPECT_EQ(full.back().fio, "X");
  EXPECT_EQ(full[18].fio, "Z");
}

TEST(LeaderboardRulesTest, TheThreeTextsExactly) {
  EXPECT_EQ(leaderboard::ResultMessage("Петров П.П.", 12, 3, true, false),
            QStringLiteral("Петров П.П.! Поздравляю! Вы вошли в двадцатку сильнейших, заняв 3 "
                           "место c 12 баллами!"));
  EXPECT_EQ(leaderboard::ResultMessage("Администратор", -2, 1, true, true),
            QStringLiteral("Администратор! Вы вошли в двадцатку сильнейших, заняв 1 место c -2 "
                           "баллами! Но администратор вне игры!!!!"));
  EXPECT_EQ(leaderboard::ResultMessage("", 0, 20, false, false),
            QStringLiteral("! Ваш результат = 0. Увы! Вы не вошли в двадцатку сильнейших, "
                           "попробуйте еще раз! "));
  // The c of " место c " is the Latin letter.
  EXPECT_TRUE(leaderboard::ResultMessage("x", 1, 1, true, false).contains(" место c "));
  EXPECT_FALSE(
      leaderboard::ResultMessage("x", 1, 1, true, false).contains(QStringLiteral(" место с ")));
}

TEST(LeaderboardRulesTest, LongNamesAreCutAndTheKeyFollowsThePoints) {
  const auto record = MakeRecord(QString(50, QChar(0x0416)), -7);
  EXPECT_EQ(record.fio.size(), 40);
  EXPECT_EQ(record.millionMinusPM, 10000007);
  EXPECT_FALSE(record.type.has_value());
}

TEST(LeaderboardFileTest, RoundTripKeepsFieldsOrderAndAwkwardNames) {
  Table table = TableOf({5, 5, -2});
  table[0].fio = QStringLiteral("Tab\there \\ back<b>slash</b>");
  table[1].fio = QStringLiteral("Иванов\r\nИван");
  table[2].type = 42;
  const QByteArray bytes = leaderboard::Encode(table);
  EXPECT_EQ(leaderboard::Decode(bytes, "t.cds"), table);
}

TEST(LeaderboardFileTest, TheFormatAsDocumented) {
  Table table = {MakeRecord(QStringLiteral("Петров"), 7)};
  const QByteArray expected =
      "ZORBAN LEADERBOARD\r\nversion 1\r\nfields Type FIO PlusMinus MillionMinusPM\r\n"
      "records 1\r\n\t" +
      QStringLiteral("Петров").toUtf8() + "\t7\t9999993\r\nend\r\n";
  EXPECT_EQ(leaderboard::Encode(table), expected);
  EXPECT_EQ(leaderboard::Encode({}),
            "ZORBAN LEADERBOARD\r\nversion 1\r\nfields Type FIO PlusMinus MillionMinusPM\r\n"
            "records 0\r\nend\r\n");
}

TEST(LeaderboardFileTest, TheSampleTreeShipsAnEmptyTable) {
  EXPECT_TRUE(
      leaderboard::ReadTableFile(QStringLiteral(ZORBAN_SOURCE_DIR "/content/Base/result1.cds"))
          .empty());
}

TEST(LeaderboardFileTest, RecordsOutOfOrderAreIndexedOnLoad) {
  const QByteArray bytes =
      "ZORBAN LEADERBOARD\nversion 1\nfields Type FIO PlusMinus MillionMinusPM\nrecords 3\n"
      "\tA\t1\t9999999\n\tB\t3\t9999997\n\tC\t1\t9999999\nend\n";
  const Table table = leaderboard::Decode(bytes, "t.cds");
  EXPECT_EQ(Points(table), (std::vector<int>{3, 1, 1}));
  EXPECT_EQ(table[1].fio, "A");
  EXPECT_EQ(table[2].fio, "C");
}

TEST(LeaderboardFileTest, MoreThanTwentyRecordsAreAllKept) {
  const Table table = TableOf(Descending(27, -3));
  EXPECT_EQ(leaderboard::Decode(leaderboard::Encode(table), "t.cds"), table);
}

TEST(LeaderboardFileTest, FilesThatAreNoTableAreRefusedWithTheirName) {
  const QByteArray good = leaderboard::Encode(TableOf({4, 2}));
  const QByteArray head =
      "ZORBAN LEADERBOARD\r\nversion 1\r\nfields Type FIO PlusMinus MillionMinusPM\r\n";
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"not a table", "PK\x03\x04 some archive"},
      {"cut inside the header", good.left(10)},
      {"cut after the header", good.left(head.size())},
      {"cut inside a record", good.left(good.indexOf("\t2\t") + 2)},
      {"cut before the end line", good.left(good.size() - 5)},
      {"cut inside the end line", good.left(good.size() - 3)},
      {"no line end after end", good.left(good.size() - 2)},
      {"unknown version", QByteArray(good).replace("version 1", "version 2")},
      {"no version", QByteArray(good).replace("version 1", "release 1")},
      {"other fields", QByteArray(good).replace("PlusMinus Million", "Points Million")},
      {"fewer records than counted", QByteArray(good).replace("records 2", "records 3")},
      {"more records than counted", QByteArray(good).replace("records 2", "records 1")},
      {"a bad count", QByteArray(good).replace("records 2", "records two")},
      {"a negative count", QByteArray(good).replace("records 2", "records -1")},
      {"points not a number", QByteArray(good).replace("\t4\t", "\tfour\t")},
      {"points with a space", QByteArray(good).replace("\t4\t", "\t 4\t")},
      {"key not following the points", QByteArray(good).replace("9999996", "9999995")},
      {"three fields", QByteArray(good).replace("\t4\t9999996", "\t9999996")},
      {"a bad escape", QByteArray(good).replace("P1", "P\\x1")},
      {"a name of 41 characters", QByteArray(good).replace("P1", QByteArray(41, 'n'))},
      {"a bad type", QByteArray(good).replace("\tP1", "x\tP1")},
      {"lines after the end", good + "\r\n"},
      {"not UTF-8", QByteArray(good).replace("P1", "P\xff")},
  };
  for (const Case& c : cases) {
    const QString message =
        ContentErrorOf([&] { leaderboard::Decode(c.bytes, "/x/base/result1.cds"); });
    EXPECT_TRUE(message.contains("/x/base/result1.cds")) << c.what << ": " << message.toStdString();
  }
  EXPECT_EQ(leaderboard::Decode(good, "t").size(), 2u);
}

// Integers exactly as the format document writes them, and no mark before
// the first line.
TEST(LeaderboardFileTest, FieldsAndMarksExactlyAsDocumented) {
  const QByteArray good = leaderboard::Encode(TableOf({4, 0, -3}));
  const QByteArray utf8Mark("\xEF\xBB\xBF");
  const struct {
    const char* what;
    QByteArray bytes;
    bool read;
  } cases[] = {
      {"as written", good, true},
      {"zero and negative points", good, true},
      {"a type", QByteArray(good).replace("\tP1", "7\tP1"), true},
      {"a negative type", QByteArray(good).replace("\tP1", "-7\tP1"), true},
      {"leading zero in the points", QByteArray(good).replace("\t4\t", "\t04\t"), false},
      {"leading zeros in the type", QByteArray(good).replace("\tP1", "007\tP1"), false},
      {"a type of zero", QByteArray(good).replace("\tP1", "0\tP1"), true},
      {"minus zero", QByteArray(good).replace("\t0\t10000000", "\t-0\t10000000"), false},
      {"minus zero type", QByteArray(good).replace("\tP1", "-0\tP1"), false},
      {"a plus sign", QByteArray(good).replace("\t4\t", "\t+4\t"), false},
      {"a lone minus", QByteArray(good).replace("\tP1", "-\tP1"), false},
      {"leading zero in the count", QByteArray(good).replace("records 3", "records 03"), false},
      {"a space after the points", QByteArray(good).replace("\t4\t", "\t4 \t"), false},
      {"a space in the count", QByteArray(good).replace("records 3", "records  3"), false},
      {"a space after the version", QByteArray(good).replace("version 1", "version 1 "), false},
      {"a UTF-8 mark", utf8Mark + good, false},
      {"a UTF-16 mark", QByteArray("\xFF\xFE") + good, false},
      {"a mark inside the first line", QByteArray(good).replace("ZORBAN", "\xEF\xBB\xBFZORBAN"),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString message = ContentErrorOf([&] { leaderboard::Decode(c.bytes, "result1.cds"); });
    EXPECT_EQ(message.isEmpty(), c.read) << message.toStdString();
  }
}

class LeaderboardSaveTest : public ::testing::Test {
 protected:
  QString path() const { return dir.filePath("result1.cds"); }
  QByteArray bytes() const {
    QFile file(path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QTemporaryDir dir;
};

TEST_F(LeaderboardSaveTest, WritesAndReadsTheFile) {
  const Table table = TableOf({3, 1});
  leaderboard::WriteTableFile(path(), table);
  EXPECT_EQ(leaderboard::ReadTableFile(path()), table);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"result1.cds"});
  const QString missing = dir.filePath("none.cds");
  EXPECT_TRUE(ContentErrorOf([&] {
                leaderboard::ReadTableFile(missing);
              }).contains(QDir::toNativeSeparators(missing)));
}

TEST_F(LeaderboardSaveTest, AWriteThatFailsLeavesTheOldFileWhole) {
  const Table old = TableOf(Descending(20, 1));
  leaderboard::WriteTableFile(path(), old);
  const QByteArray before = bytes();

  // A disk that fills up while the new table is written: the file size limit
  // makes every write past 64 bytes fail.
  ZORBAN_POSIX_ONLY("a limit of file sizes");
  QString message;
  {
    testing_support::FileSizeLimit full(64);
    message =
        ContentErrorOf([&] { leaderboard::WriteTableFile(path(), TableOf(Descending(20, 2))); });
  }

  EXPECT_TRUE(message.contains(path())) << message.toStdString();
  EXPECT_EQ(bytes(), before);
  EXPECT_EQ(leaderboard::ReadTableFile(path()), old);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"result1.cds"});
}

TEST_F(LeaderboardSaveTest, AReadOnlyTableIsRefusedAndKept) {
  leaderboard::WriteTableFile(path(), TableOf({8, 3}));
  const QByteArray before = bytes();
  const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther;
  ASSERT_TRUE(QFile::setPermissions(path(), readOnly));
  const QString message = ContentErrorOf([&] {
    leaderboard::WriteTableFile(path(), TableOf({9, 8, 3}));
  });
  EXPECT_EQ(message,
            QStringLiteral("Не удается записать файл %1: файл только для чтения").arg(path()));
  EXPECT_EQ(bytes(), before);
  EXPECT_EQ(QFileInfo(path()).permissions() & ~QFileDevice::WriteUser, readOnly);
}

TEST_F(LeaderboardSaveTest, AStrayNewFileFromAnInterruptedSaveIsIgnored) {
  // A crash between writing the new file and replacing the old one leaves
  // the new file beside the old: the table read is the old one.
  const Table old = TableOf({8, 3});
  leaderboard::WriteTableFile(path(), old);
  QFile stray(dir.filePath("result1.cds.aB3xQz"));
  ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
  stray.write(leaderboard::Encode(TableOf({99})).left(30));
  stray.close();
  EXPECT_EQ(leaderboard::ReadTableFile(path()), old);
}

TEST(ClientDataSetTest, KeepsIndexOrderAndShowsPlainFields) {
  TClientDataSet dataSet;
  dataSet.SetIndexFieldNames("MillionMinusPM");
  dataSet.SetRecords(TableOf({1, 9}));
  dataSet.Append(MakeRecord("<b>Bold</b>", 9));
  dataSet.Append(MakeRecord("Last", -4));
  ASSERT_EQ(dataSet.RecordCount(), 4);
  EXPECT_EQ(Points(dataSet.Records()), (std::vector<int>{9, 9, 1, -4}));
  EXPECT_EQ(dataSet.RecordAt(1).fio, "<b>Bold</b>");

  EXPECT_EQ(dataSet.columnCount(), 4);
  for (int field = 0; field < 4; ++field)
    EXPECT_EQ(dataSet.headerData(field, Qt::Horizontal, Qt::DisplayRole).toString(),
              (QStringList{"Type", "Игрок", "Набрано очков", "MillionMinusPM"}[field]));
  EXPECT_EQ(TClientDataSet::FieldName(TClientDataSet::FieldFIO), "FIO");
  EXPECT_EQ(dataSet.data(dataSet.index(1, TClientDataSet::FieldFIO)).toString(), "<b>Bold</b>");
  EXPECT_EQ(dataSet.data(dataSet.index(3, TClientDataSet::FieldPlusMinus)).toInt(), -4);
  EXPECT_EQ(dataSet.data(dataSet.index(3, TClientDataSet::FieldMillionMinusPM)).toInt(), 10000004);
  EXPECT_FALSE(dataSet.data(dataSet.index(0, TClientDataSet::FieldType)).isValid());
  EXPECT_EQ(dataSet.data(dataSet.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::Alignment(Qt::AlignCenter));

  dataSet.Delete(dataSet.RecordCount() - 1);
  EXPECT_EQ(Points(dataSet.Records()), (std::vector<int>{9, 9, 1}));
}

TEST(ClientDataSetTest, ABadFileLeavesTheRecords) {
  QTemporaryDir dir;
  const QString path = dir.filePath("result1.cds");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();  // zero length: not a table
  TClientDataSet dataSet;
  dataSet.SetRecords(TableOf({2}));
  EXPECT_TRUE(ContentErrorOf([&] { dataSet.LoadFromFile(path); }).contains(path));
  EXPECT_EQ(dataSet.RecordCount(), 1);
  EXPECT_EQ(QFile(path).size(), 0);
}

TEST(ClientDataSetTest, TheGridShowsNameAndPointsCentred) {
  TClientDataSet dataSet;
  QTableView grid;
  ConfigureLeaderboardGrid(&grid, &dataSet);
  EXPECT_EQ(grid.model(), &dataSet);
  EXPECT_TRUE(grid.isColumnHidden(TClientDataSet::FieldType));
  EXPECT_FALSE(grid.isColumnHidden(TClientDataSet::FieldFIO));
  EXPECT_FALSE(grid.isColumnHidden(TClientDataSet::FieldPlusMinus));
  EXPECT_TRUE(grid.isColumnHidden(TClientDataSet::FieldMillionMinusPM));
  EXPECT_EQ(grid.horizontalHeader()->defaultAlignment(), Qt::Alignment(Qt::AlignCenter));
  EXPECT_TRUE(grid.horizontalHeader()->font().bold());
  EXPECT_EQ(grid.font().pixelSize(), 15);
  EXPECT_EQ(grid.palette().color(QPalette::Base), QColor(217, 255, 255));
  EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
  // The stock delegate: a model's text is drawn as plain text.
  EXPECT_EQ(grid.itemDelegate()->metaObject(), &QStyledItemDelegate::staticMetaObject);
  EXPECT_GT(grid.columnWidth(TClientDataSet::FieldFIO),
            grid.columnWidth(TClientDataSet::FieldPlusMinus));
}

}  // namespace
