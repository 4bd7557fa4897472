#pragma once
// A training window over a small content tree: the user files, the number
// pictures, a picture for every code the test's lists name, and the main
// window the training window reads its font size and key setting from.

#include "shell/Ralv1.h"
#include "tests/support/contentfixture.h"
#include "training/BILET.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace training_tests {

class DrillTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sets the clock second of the test platform (and so the seed).
  void setSecond(int second);
  // Writes a list file and a picture for every code it names.
  void writeList(const QString& name, const QStringList& lines, QSize pictureSize = {40, 30});
  // A picture of the given size; `relative` with "/" under the tree.
  void writeGif(const QString& relative, QSize size);
  // A new training window in `mode`, shown at the given size.
  TBil& open(int mode, QSize size = {1000, 760});
  // Picks group `index` as the learner does.
  void choose(int index);
  // Types text into the group chooser.
  void type(const QString& text);
  // The body line (line 9) of question page "t<n>".
  QString pageBody(int n) const;
  QStringList boxTexts() { return tree.platform().boxTexts(); }

  testing_support::ContentTree tree;
  std::unique_ptr<TRalver> ralver;
  std::unique_ptr<TBil> bil;
};

// The file name of a picture control's picture, without the folder.
QString PictureName(const class TRxGIFAnimator* picture);

}  // namespace training_tests
