// The pictures of the bar and of the reader: every one drawn, sharp on a
// 2x screen, greyed when disabled, and no two alike at the 26 px of a
// button.

#include "widgets/glyphs.h"
#include "widgets/glyphpainting.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <vector>

namespace accessibility_tests {
namespace {

constexpr int kButtonSide = 26;

QImage Draw(bool (*paint)(QPainter&, int), int number) {
  QImage image(kButtonSide, kButtonSide, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.scale(double(kButtonSide) / glyphs::kGrid, double(kButtonSide) / glyphs::kGrid);
  EXPECT_TRUE(paint(painter, number)) << number;
  return image;
}

bool Inked(QRgb pixel) { return qAlpha(pixel) > 64; }

// The grey a pixel shows on the light bar: a picture that differs from
// another only in its colours looks alike here.
int GreyOnBar(QRgb pixel) {
  const int alpha = qAlpha(pixel);
  const int bar = 245;
  return (qGray(pixel) * alpha + bar * (255 - alpha)) / 255;
}

// Of the pixels either picture marks, the share where their greys plainly
// differ.
double Difference(const QImage& a, const QImage& b) {
  int either = 0;
  int differ = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const int p = GreyOnBar(a.pixel(x, y));
      const int q = GreyOnBar(b.pixel(x, y));
      if (std::abs(p - 245) < 30 && std::abs(q - 245) < 30) continue;
      ++either;
      if (std::abs(p - q) > 60) ++differ;
    }
  return either ? double(differ) / either : 0;
}

double InkedShare(const QImage& image) {
  int inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) inked += Inked(image.pixel(x, y));
  return double(inked) / (image.width() * image.height());
}

struct GlyphSet {
  const char* name;
  bool (*paint)(QPainter&, int);
  QIcon (*icon)(int);
  std::vector<int> numbers;
};

const GlyphSet kSets[] = {
    {"bar",
     glyphs::PaintBarGlyph,
     ButtonGlyph,
     {std::begin(glyphs::kBarGlyphs), std::end(glyphs::kBarGlyphs)}},
    {"reader",
     glyphs::PaintReaderGlyph,
     ReaderGlyph,
     {std::begin(glyphs::kReaderGlyphs), std::end(glyphs::kReaderGlyphs)}},
};

TEST(GlyphsTest, NoTwoPicturesOfABarAreAlikeAtButtonSize) {
  for (const GlyphSet& set : kSets) {
    SCOPED_TRACE(set.name);
    std::vector<QImage> images;
    for (int number : set.numbers) {
      images.push_back(Draw(set.paint, number));
      EXPECT_GT(InkedShare(images.back()), 0.12) << "hardly visible: " << number;
    }
    for (size_t i = 0; i < images.size(); ++i)
      for (size_t j = i + 1; j < images.size(); ++j)
        EXPECT_GT(Difference(images[i], images[j]), 0.25)
            << set.numbers[i] << " and " << set.numbers[j] << " look alike";
  }
  // The bar holds the twenty buttons, the reader its six.
  EXPECT_EQ(kSets[0].numbers.size(), 20u);
  EXPECT_EQ(kSets[1].numbers.size(), 6u);
}

TEST(GlyphsTest, IconsComeAtOneAndTwoTimesAndGreyWhenDisabled) {
  for (const GlyphSet& set : kSets)
    for (int number : set.numbers) {
      SCOPED_TRACE(std::string(set.name) + std::to_string(number));
      const QIcon icon = set.icon(number);
      ASSERT_FALSE(icon.isNull());
      const QList<QSize> sizes = icon.availableSizes();
      EXPECT_TRUE(sizes.contains(QSize(20, 20)));
      EXPECT_TRUE(sizes.contains(QSize(40, 40)));
      const QImage normal = icon.pixmap(QSize(20, 20), 2.0).toImage();
      EXPECT_EQ(normal.size(), QSize(40, 40));
      const QImage disabled = icon.pixmap(QSize(20, 20), 2.0, QIcon::Disabled).toImage();
      EXPECT_NE(normal, disabled);
    }
  EXPECT_TRUE(ButtonGlyph(21).isNull());
  EXPECT_TRUE(ReaderGlyph(7).isNull());
}

}  // namespace
}  // namespace accessibility_tests
