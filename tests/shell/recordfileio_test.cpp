#include "shell/recordfileio.h"
#include "tests/support/contentfixture.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testing_support::ContentTree;

class RecordFileIOTest : public ::testing::Test {
 protected:
  int call(const QString& name, int direction, int offset, int count, int mode) {
    return io->FileRecordIO(tree.root(), name, direction, offset, count, mode);
  }
  QStringList boxes() { return tree.platform().boxTexts(); }
  ContentTree tree;
  std::unique_ptr<RecordFileIO> io = std::make_unique<RecordFileIO>();
};

TEST_F(RecordFileIOTest, MissingFileIsReportedAndNeverCreated) {
  for (int direction : {0, 1, 2}) {
    tree.platform().clearBoxes();
    EXPECT_EQ(call("Base\\nomer.000", direction, 0, 1, 0), 1);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].startsWith("Ошибка 0 обнаружена при открытии файла \n"));
    EXPECT_TRUE(boxes()[0].contains("nomer.000"));
    EXPECT_EQ(tree.platform().boxes[0].caption, "Ошибка");
    EXPECT_FALSE(tree.platform().boxes[0].hasOwner);
  }
  EXPECT_FALSE(QFileInfo::exists(tree.path("Base/nomer.000")));
}

TEST_F(RecordFileIOTest, ReadOnlyFileFailsAtOpeningEvenForARead) {
  tree.writeNumbers(5, 7);
  QFile::setPermissions(tree.path("Base/nomer.000"),
                        QFileDevice::ReadOwner | QFileDevice::ReadUser);
  EXPECT_EQ(call("Base\\nomer.000", 0, 0, 1, 0), 1);
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].startsWith("Ошибка 0 "));
}

TEST_F(RecordFileIOTest, ReadingPastTheEndSucceedsAndKeepsTheBuffer) {
  tree.writeBytes("Base/base.000", {});
  io->IntBuf[0] = 42;
  EXPECT_EQ(call("Base\\base.000", 0, 0, 1, 0), 0);
  EXPECT_EQ(io->IntBuf[0], 42);
  EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(RecordFileIOTest, ReadsAndWritesIntegersAtTheirPositions) {
  tree.writeNumbers(3, 9);
  EXPECT_EQ(call("base\\NOMER.000", 0, 1, 1, 0), 0);
  EXPECT_EQ(io->IntBuf[0], 9);
  io->IntBuf[0] = 12;
  EXPECT_EQ(call("Base\\nomer.000", 1, 0, 1, 0), 0);
  EXPECT_EQ(tree.readInts("Base/nomer.000"), (QList<int>{12, 9}));
}

TEST_F(RecordFileIOTest, WritingBeyondTheEndExtendsWithZeros) {
  tree.writeBytes("Base/base.000", QByteArray(8, '\x11'));
  io->IntBuf[0] = 0x01020304;
  EXPECT_EQ(call("Base\\base.000", 1, 5, 1, 0), 0);
  const QByteArray bytes = tree.readBytes("Base/base.000");
  ASSERT_EQ(bytes.size(), 24);
  EXPECT_EQ(bytes.mid(8, 12), QByteArray(12, '\0'));
  EXPECT_EQ(bytes.mid(20), QByteArray("\x04\x03\x02\x01", 4));
}

TEST_F(RecordFileIOTest, ByteModesPositionOrNot) {
  tree.writeBytes("Base/base.000", "abcdef");
  EXPECT_EQ(call("Base\\base.000", 0, 2, 2, 1), 0);
  EXPECT_EQ(io->ByteBuf[0], 'c');
  EXPECT_EQ(call("Base\\base.000", 0, 4, 2, 7), 0);  // no positioning: from the start
  EXPECT_EQ(io->ByteBuf[0], 'a');
}

TEST_F(RecordFileIOTest, NegativeOffsetFailsAtPositioning) {
  tree.writeNumbers(0, 0);
  EXPECT_EQ(call("Base\\nomer.000", 0, -1, 1, 0), 1);
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].startsWith("Ошибка 1 обнаружена при позиционировании файла "));
}

TEST_F(RecordFileIOTest, OtherDirectionsMoveNothing) {
  tree.writeNumbers(4, 4);
  io->IntBuf[0] = 99;
  EXPECT_EQ(call("Base\\nomer.000", 2, 0, 1, 0), 0);
  EXPECT_EQ(io->IntBuf[0], 99);
  EXPECT_EQ(tree.readInts("Base/nomer.000"), (QList<int>{4, 4}));
}

TEST_F(RecordFileIOTest, FailedWritesAndReadsNameTheirStepInBothModes) {
  // /dev/full refuses every write; reading /proc/self/mem at 0 fails.
  for (int mode : {0, 1}) {
    tree.platform().clearBoxes();
    EXPECT_EQ(io->FileRecordIO("/dev", "full", 1, 0, 1, mode), 1);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].startsWith("Ошибка 3 обнаружена при записи в файл ")) << mode;

    tree.platform().clearBoxes();
    EXPECT_EQ(io->FileRecordIO("/proc/self", "mem", 0, 0, 1, mode), 1);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].startsWith("Ошибка 2 обнаружена при чтении файла "))
        << boxes()[0].toStdString();
  }
}

TEST_F(RecordFileIOTest, RefusesCountsBeyondTheBuffer) {
  tree.writeNumbers(0, 0);
  EXPECT_EQ(call("Base\\nomer.000", 0, 0, RecordFileIO::kIntCount + 1, 0), 1);
  EXPECT_EQ(call("Base\\nomer.000", 1, 0, RecordFileIO::kByteCount + 1, 1), 1);
  EXPECT_EQ(tree.readInts("Base/nomer.000"), (QList<int>{0, 0}));
}

}  // namespace
