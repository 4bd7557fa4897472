#include "reading/Zast.h"

#include "platform/rxgifanimator.h"

#include <QCloseEvent>

TZastavka::TZastavka(QWidget* parent) : QMdiSubWindow(parent) {
  setWindowTitle(QStringLiteral("Заставка"));
  resize(544, 375);
  RxGIFAnimator1 = new TRxGIFAnimator(this);
  Image1 = new TRxGIFAnimator(this);
  FormCreate();
}

void TZastavka::FormCreate() {}

void TZastavka::CloseSplash() { close(); }

void TZastavka::closeEvent(QCloseEvent* event) {
  platform::SendNotice(FOwnerWnd, platform::UM_SPLASHCLOSED);
  QMdiSubWindow::closeEvent(event);
}
