#include "reading/HELP.h"

TAboutBox1::TAboutBox1(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Помощь"));
}
