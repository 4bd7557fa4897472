#include "users/Password.h"

TPasswordDlg::TPasswordDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Вход в систему"));
}

void TPasswordDlg::PrepareNumberStep(platform::OwnerWnd handle) { FOwnerWnd = handle; }

void TPasswordDlg::PrepareCheckStep(platform::OwnerWnd handle) { FOwnerWnd = handle; }
