#include "training/BILET.h"

#include <QCloseEvent>
#include <QStackedWidget>

QString CurrentUserName;

TBil::TBil(QWidget* parent) : QMdiSubWindow(parent) {
  setWindowTitle(QStringLiteral("Экзаменационные билеты"));
  Notebook1 = new QStackedWidget(this);
  Page1 = new QWidget(Notebook1);
  Page2 = new QWidget(Notebook1);
  Panel1 = new QWidget(Page1);
  Panel2 = new QWidget(Page2);
  Notebook1->addWidget(Page1);
  Notebook1->addWidget(Page2);
  setWidget(Notebook1);
  FormCreate();
}

TBil::~TBil() = default;

void TBil::FormCreate() {}

void TBil::SetupMode(TrainingMode mode, platform::OwnerWnd owner) {
  FMode = mode;
  FOwnerWnd = owner;
}

void TBil::Panel1Resize() {}

void TBil::closeEvent(QCloseEvent* event) {
  platform::SendNotice(FOwnerWnd, platform::UM_TRAININGCLOSED);
  QMdiSubWindow::closeEvent(event);
}
