#pragma once
// The pictures of the button bar, of the reader's buttons and the window
// icon: the drawings of glyphpainting.h at 1x and 2x, each with a greyed
// form for a disabled button.

#include <QIcon>

QIcon ButtonGlyph(int buttonNumber);
// The reader's buttons 1 to 6: first page, back, forward, leaf back, leaf
// forward, close.
QIcon ReaderGlyph(int buttonNumber);
QIcon WindowIcon();
