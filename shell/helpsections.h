#pragma once
// The section of the help page ("\Designe\help.html") that F1 opens for a
// window, by the window's class: the windows of the menu "Билеты" each have
// their own. Pure.

#include <QString>

// The anchor of the window's section; empty for a window without one, for
// which F1 does nothing.
QString HelpSectionOf(const QString& windowClass);
