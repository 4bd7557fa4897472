#pragma once
// The pictures of the button bar and of the reader's buttons as drawings
// on a 20 x 20 grid, each drawn to fit its button's hint, so that they
// come out sharp at any scale (1x and 2x screens) and can be exported by
// the picture tool. Painting only: no widget is involved.

class QPainter;

namespace glyphs {

// The grid the drawings are made on; scale the painter to draw larger.
inline constexpr int kGrid = 20;

// The bar buttons by their number (SpeedButton1 to SpeedButton20) and the
// reader's six; false for a number without a picture.
bool PaintBarGlyph(QPainter& painter, int number);
bool PaintReaderGlyph(QPainter& painter, int number);

inline constexpr int kBarGlyphs[] = {7,  5,  3,  1,  17, 12, 8, 11, 13, 9,
                                     18, 20, 16, 19, 10, 6,  2, 15, 4,  14};
inline constexpr int kReaderGlyphs[] = {1, 2, 3, 4, 5, 6};

}  // namespace glyphs
