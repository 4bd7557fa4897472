#pragma once
// The pictures of the button bar and the window icon, drawn here.

#include <QIcon>

QIcon ButtonGlyph(int buttonNumber);
QIcon WindowIcon();
