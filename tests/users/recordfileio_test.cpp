#include "users/recordfileio.h"
#include "tests/support/contentfixture.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testing_support::ContentTree;
using users::RecordDirection;
using users::RecordFileIO;
using users::RecordMode;
constexpr auto kRead = RecordDirection::Read, kWrite = RecordDirection::Write,
               kNeither = RecordDirection::Neither;
constexpr auto kInts = RecordMode::Integers, kBytes = RecordMode::Bytes,
               kBytesFromStart = RecordMode::BytesFromStart;

class RecordFileIOTest : public ::testing::Test {
 protected:
  bool call(const QString& name, RecordDirection direction, int offset, int count,
            RecordMode mode) {
    return io->FileRecordIO(tree.root(), name, direction, offset, count, mode);
  }
  // The integer buffer holding `value` at element 0, as a read leaves it.
  void holdInBuffer(int value) {
    tree.writeBytes("Base/held.000", QByteArray(reinterpret_cast<const char*>(&value), 4));
    ASSERT_TRUE(call("Base\\held.000", kRead, 0, 1, kInts));
    ASSERT_EQ(io->IntBuf()[0], value);
  }
  QStringList boxes() { return tree.platform().boxTexts(); }
  ContentTree tree;
  std::unique_ptr<RecordFileIO> io = std::make_unique<RecordFileIO>();
};

TEST_F(RecordFileIOTest, MissingFileIsReportedAndNeverCreated) {
  for (RecordDirection direction : {kRead, kWrite, kNeither}) {
    tree.platform().clearBoxes();
    EXPECT_FALSE(call("Base\\nomer.000", direction, 0, 1, kInts));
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
  EXPECT_FALSE(call("Base\\nomer.000", kRead, 0, 1, kInts));
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].startsWith("Ошибка 0 "));
}

TEST_F(RecordFileIOTest, ReadingPastTheEndSucceedsAndKeepsTheBuffer) {
  tree.writeBytes("Base/base.000", {});
  holdInBuffer(42);
  EXPECT_EQ(io->ReadInt("Base\\base.000", 0), 42);
  EXPECT_EQ(io->IntBuf()[0], 42);
  EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(RecordFileIOTest, ReadsAndWritesIntegersAtTheirPositions) {
  tree.writeNumbers(3, 9);
  EXPECT_EQ(io->ReadInt("base\\NOMER.000", 1), 9);
  EXPECT_TRUE(io->WriteInt("Base\\nomer.000", 0, 12));
  EXPECT_EQ(tree.readInts("Base/nomer.000"), (QList<int>{12, 9}));
}

TEST_F(RecordFileIOTest, WritingBeyondTheEndExtendsWithZeros) {
  tree.writeBytes("Base/base.000", QByteArray(8, '\x11'));
  EXPECT_TRUE(io->WriteInt("Base\\base.000", 5, 0x01020304));
  const QByteArray bytes = tree.readBytes("Base/base.000");
  ASSERT_EQ(bytes.size(), 24);
  EXPECT_EQ(bytes.mid(8, 12), QByteArray(12, '\0'));
  EXPECT_EQ(bytes.mid(20), QByteArray("\x04\x03\x02\x01", 4));
}

TEST_F(RecordFileIOTest, ByteModesPositionOrNot) {
  tree.writeBytes("Base/base.000", "abcdef");
  EXPECT_TRUE(call("Base\\base.000", kRead, 2, 2, kBytes));
  EXPECT_EQ(io->ByteBuf()[0], 'c');
  EXPECT_TRUE(call("Base\\base.000", kRead, 4, 2, kBytesFromStart));  // from the start
  EXPECT_EQ(io->ByteBuf()[0], 'a');
}

TEST_F(RecordFileIOTest, NegativeOffsetFailsAtPositioning) {
  tree.writeNumbers(0, 0);
  EXPECT_FALSE(call("Base\\nomer.000", kRead, -1, 1, kInts));
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].startsWith("Ошибка 1 обнаружена при позиционировании файла "));
}

TEST_F(RecordFileIOTest, OtherDirectionsMoveNothing) {
  tree.writeNumbers(4, 4);
  holdInBuffer(99);
  EXPECT_TRUE(call("Base\\nomer.000", kNeither, 0, 1, kInts));
  EXPECT_EQ(io->IntBuf()[0], 99);
  EXPECT_EQ(tree.readInts("Base/nomer.000"), (QList<int>{4, 4}));
}

TEST_F(RecordFileIOTest, FailedWritesAndReadsNameTheirStepInBothModes) {
  // /dev/full refuses every write; reading /proc/self/mem at 0 fails.
  ZORBAN_POSIX_ONLY("/dev/full and /proc/self/mem");
  for (RecordMode mode : {kInts, kBytes}) {
    tree.platform().clearBoxes();
    EXPECT_FALSE(io->FileRecordIO("/dev", "full", kWrite, 0, 1, mode));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].startsWith("Ошибка 3 обнаружена при записи в файл "))
        << static_cast<int>(mode);

    tree.platform().clearBoxes();
    EXPECT_FALSE(io->FileRecordIO("/proc/self", "mem", kRead, 0, 1, mode));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].startsWith("Ошибка 2 обнаружена при чтении файла "))
        << boxes()[0].toStdString();
  }
}

TEST_F(RecordFileIOTest, RefusesCountsBeyondTheBuffer) {
  tree.writeNumbers(0, 0);
  EXPECT_FALSE(call("Base\\nomer.000", kRead, 0, RecordFileIO::kIntCount + 1, kInts));
  EXPECT_FALSE(call("Base\\nomer.000", kWrite, 0, RecordFileIO::kByteCount + 1, kBytes));
  EXPECT_EQ(tree.readInts("Base/nomer.000"), (QList<int>{0, 0}));
}

}  // namespace
