#include "platform/contenttext.h"
#include "platform/contenterror.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ContentTextTest, SplitsAtCrLfLoneCrAndLoneLf) {
  struct Case {
    const char* text;
    QStringList lines;
  };
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\rtwo\nthree", {"one", "two", "three"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\r", {"a", ""}},  // LF then a lone CR: two line ends
      {"\n", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::SplitContentLines(c.text), c.lines) << c.text;
}

TEST(ContentTextTest, Windows1251RoundTripAndUnrepresentableText) {
  const QString russian = QStringLiteral("Правила дорожного движения №1 €");
  bool ok = false;
  const QByteArray bytes = platform::EncodeCp1251(russian, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(bytes.size(), russian.size());                   // one byte a character
  EXPECT_EQ(static_cast<unsigned char>(bytes.at(0)), 0xCF);  // П
  EXPECT_EQ(platform::DecodeCp1251(bytes), russian);

  EXPECT_FALSE(platform::IsCp1251Representable(QStringLiteral("漢字")));
  EXPECT_TRUE(platform::IsCp1251Representable(QStringLiteral("Иванов Иван")));
}

// The table agrees with the system's converter on every byte and every
// character of the Basic Multilingual Plane.
TEST(ContentTextTest, Windows1251TableAgreesWithTheSystemConverter) {
  QStringDecoder decoder("windows-1251");
#ifdef Q_OS_WIN
  // Qt on Windows without ICU converts only UTF and the system's code page.
  if (!decoder.isValid()) GTEST_SKIP() << "no windows-1251 converter in this Qt (no ICU)";
#endif
  ASSERT_TRUE(decoder.isValid());
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    EXPECT_EQ(platform::DecodeCp1251(QByteArrayView(&byte, 1)),
              QString(decoder.decode(QByteArrayView(&byte, 1))))
        << b;
  }
  for (char16_t c = 0; c < 0xFFFF; ++c) {
    if (QChar::isSurrogate(c)) continue;
    const QChar character(c);
    QStringEncoder encoder("windows-1251", QStringConverter::Flag::Stateless);
    const QByteArray expected = encoder.encode(QStringView(&character, 1));
    bool ok = false;
    const QByteArray got = platform::EncodeCp1251(QStringView(&character, 1), &ok);
    ASSERT_EQ(ok, !encoder.hasError()) << int(c);
    if (ok) {
      ASSERT_EQ(got, expected) << int(c);
    }
  }
  // Past the plane, and a half of a pair alone: one "?" a character.
  bool ok = true;
  EXPECT_EQ(platform::EncodeCp1251(QStringLiteral("а😀б"), &ok), QByteArray("\xE0?\xE1"));
  EXPECT_FALSE(ok);
  const QChar lone[] = {QChar(0xD83D), QChar('x')};
  EXPECT_EQ(platform::EncodeCp1251(QStringView(lone, 2), &ok), QByteArray("?x"));
  EXPECT_FALSE(ok);
}

TEST(ContentTextTest, WritesCrLfAfterEveryLineAndReadsBack) {
  QTemporaryDir dir;
  const QString path = dir.filePath("list.txt");
  platform::WriteContentLines(path, {QStringLiteral("Администратор"), "", "x"});
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.endsWith("\r\n\r\nx\r\n"));
  EXPECT_EQ(platform::ReadContentLines(path),
            (QStringList{QStringLiteral("Администратор"), "", "x"}));
}

TEST(ContentTextTest, FailuresNameTheFile) {
  QTemporaryDir dir;
  const QString missing = dir.filePath("missing.html");
  try {
    platform::ReadContentLines(missing);
    FAIL() << "no error";
  } catch (const platform::ContentError& error) {
    EXPECT_TRUE(error.message().contains(QDir::toNativeSeparators(missing)));
  }
  EXPECT_THROW(platform::WriteContentLines(dir.filePath("no/such/dir/x.txt"), {"a"}),
               platform::ContentError);
}

TEST(ContentTextTest, StrToIntAcceptsDecimalOnly) {
  EXPECT_EQ(platform::StrToInt("07"), 7);
  EXPECT_EQ(platform::StrToInt("-3"), -3);
  EXPECT_THROW(platform::StrToInt("7a"), platform::ContentError);
  EXPECT_THROW(platform::StrToInt(""), platform::ContentError);
}

}  // namespace

#include "tests/support/contentfixture.h"

namespace {

TEST(ContentTextTest, AWriteCutShortKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("spisok.000");
  platform::WriteContentLines(path, {"old"});

  // A disk that fills up during the write: every byte past 16 is refused.
  ZORBAN_POSIX_ONLY("a limit of file sizes");
  QString message;
  {
    testing_support::FileSizeLimit full(16);
    message = testing_support::ContentErrorOf(
        [&] { platform::WriteContentLines(path, {QString(100, 'x')}); });
  }
  EXPECT_TRUE(message.contains(path)) << message.toStdString();
  // Said plainly, not "Unknown error".
  EXPECT_TRUE(message.contains(QStringLiteral("больше предельного размера файлов")))
      << message.toStdString();
  EXPECT_EQ(platform::ReadContentLines(path), QStringList{"old"});
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"spisok.000"});
}

TEST(ContentTextTest, AReplacedFileKeepsItsMode) {
  ZORBAN_POSIX_ONLY("file modes");
  QTemporaryDir dir;
  const QString path = dir.filePath("result1.cds");
  platform::WriteContentBytes(path, "old");
  const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
  ASSERT_TRUE(QFile::setPermissions(path, mode));
  platform::WriteContentBytes(path, "new");
  EXPECT_EQ(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            mode);
}

TEST(ContentTextTest, StaleNewFilesOfCutSavesAreRemoved) {
  QTemporaryDir dir;
  const QDateTime now = QDateTime::currentDateTime();
  const auto make = [&](const QString& name, int ageSeconds) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.flush();
    ASSERT_TRUE(file.setFileTime(now.addSecs(-ageSeconds), QFileDevice::FileModificationTime));
  };
  make("spisok.000", 3600);
  make("spisok.000.aB3xQz", 120);   // a save cut short: removed
  make("spisok.000.Qw12Er", 10);    // a save perhaps still running: kept
  make("notes.txt.backup", 3600);   // no "notes.txt" beside it: not ours
  make("result1.cds.kept", 3600);   // not our pattern
  make("spisok.000.aB3-Qz", 3600);  // not six letters or digits
  platform::RemoveStaleTemporaryFiles(dir.path(), now);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
            (QStringList{"notes.txt.backup", "result1.cds.kept", "spisok.000", "spisok.000.aB3-Qz",
                         "spisok.000.Qw12Er"}));
}

}  // namespace
