#include "reading/CppWebBrowser.h"

TCppWebBrowser::TCppWebBrowser(QWidget* parent) : QTextBrowser(parent) {}

void TCppWebBrowser::Navigate(const QString& path) { Q_UNUSED(path); }

void TCppWebBrowser::GoBack() { backward(); }

void TCppWebBrowser::GoForward() { forward(); }
