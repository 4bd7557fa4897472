#include "users/REGISTR.h"

TRegist::TRegist(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Регистрация - Ввод ФИО:"));
}
