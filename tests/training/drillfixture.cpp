#include "tests/training/drillfixture.h"

#include "platform/contentpaths.h"
#include "platform/gifwriter.h"
#include "platform/keylatch.h"
#include "platform/rxgifanimator.h"
#include "training/listfile.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>

namespace training_tests {

void DrillTest::SetUp() {
  testing_support::ClearSettings();
  tree.writeUserFiles({QStringLiteral("Администратор"), QStringLiteral("Петров Пётр")}, 1, 1);
  QDir().mkpath(tree.path("FILE"));
  for (int n = 1; n <= 3; ++n)
    writeGif(QStringLiteral("FILE/TrafficSigns/images/ts%1.gif").arg(n), {30, 30});
  setSecond(0);
  platform::DigitKeys().Reset();
  ralver = std::make_unique<TRalver>();
  ralver->FontSize = 8;
}

void DrillTest::TearDown() {
  bil.reset();
  ralver.reset();
  platform::DigitKeys().Reset();
  testing_support::ClearSettings();
}

void DrillTest::setSecond(int second) {
  tree.platform().now = QDateTime(QDate(2026, 1, 1), QTime(12, 0, second));
}

void DrillTest::writeGif(const QString& relative, QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  // A colour of its own for each file: pictures with the same bytes are
  // one picture to the name drill.
  image.fill(QColor::fromHsv(static_cast<int>(qHash(relative) % 360), 200, 200));
  const QString full = tree.path(relative);
  QDir().mkpath(QFileInfo(full).path());
  QString error;
  ASSERT_TRUE(platform::WriteGif(full, image, &error)) << error.toStdString();
}

void DrillTest::writeList(const QString& name, const QStringList& lines, QSize pictureSize) {
  tree.writeLines("lists/" + name, lines);
  const bool signs = name.startsWith("traffic");
  for (const QString& line : lines) {
    const QString code = training::ItemCode(line);
    if (!platform::IsSafeFileName(code)) continue;
    writeGif(signs ? "FILE/TrafficSigns/images/ts" + code + ".gif"
                   : "FILE/Marking/images/mark" + code + ".gif",
             pictureSize);
  }
}

TBil& DrillTest::open(int mode, QSize size) {
  bil = std::make_unique<TBil>(ralver->LinksForTraining());
  bil->SetupMode(static_cast<TrainingMode>(mode), ralver.get());
  bil->FFontSize = ralver->FontSize;
  bil->resize(size);
  bil->show();
  return *bil;
}

void DrillTest::choose(int index) {
  bil->ComboBox1->setCurrentIndex(index);
  emit bil->ComboBox1->activated(index);
}

void DrillTest::type(const QString& text) {
  bil->ComboBox1->setEditText(text);
  emit bil->ComboBox1->lineEdit()->textEdited(text);
}

QString DrillTest::pageBody(int n) const {
  const QStringList lines = tree.readLines(QStringLiteral("FILE/t%1.html").arg(n));
  return lines.size() > 8 ? lines.at(8) : QString();
}

QString PictureName(const TRxGIFAnimator* picture) {
  return QFileInfo(picture->FileName()).fileName();
}

}  // namespace training_tests
