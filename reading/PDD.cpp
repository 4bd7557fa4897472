#include "reading/PDD.h"

#include <QCloseEvent>

TFormPdd::TFormPdd(QWidget* parent) : QMdiSubWindow(parent) {
  setWindowTitle(QStringLiteral("Правила дорожного движения"));
  resize(926, 502);
}

void TFormPdd::ShowKind(platform::OwnerWnd handle, int kind) {
  FOwnerWnd = handle;
  FKind = kind;
}

void TFormPdd::CloseReader() { close(); }

void TFormPdd::closeEvent(QCloseEvent* event) {
  platform::SendNotice(FOwnerWnd, platform::UM_DOCCLOSED);
  QMdiSubWindow::closeEvent(event);
}
