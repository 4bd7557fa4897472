#include "users/REGISTR.h"

#include "accessibility/fieldnames.h"
#include "platform/colors.h"
#include "platform/contentpaths.h"
#include "platform/errorhandler.h"
#include "platform/platform.h"
#include "users/formstyle.h"
#include "users/registration.h"
#include "users/userfiles.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace platform;

TRegist::TRegist(users::RecordFileIO& records, QWidget* parent)
    : QDialog(parent), FRecords(records) {
  setWindowTitle(QStringLiteral("Регистрация - Ввод ФИО:"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(466, 135);
  SetBackground(this, clBlue);

  Label1 = new QLabel(QStringLiteral("Введите Ваши фамилию имя и отчество:"), this);
  Label1->setGeometry(10, 20, 429, 25);
  Label1->setFont(users::DesignedFont(20));
  users::FitTextToWidth(Label1, 20, Label1->text(), Label1->width());
  users::SetTextColor(Label1, clLime);

  // The simple style of the designed box: an edit field only; its list part
  // holds the names list once OK has loaded it.
  ComboBox1 = new QComboBox(this);
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->setCompleter(nullptr);
  ComboBox1->setGeometry(7, 54, 437, 26);
  ComboBox1->setFont(users::DesignedFont(18));
  users::SetTextColor(ComboBox1, users::clMaroon);
  users::SetTextColor(ComboBox1->lineEdit(), users::clMaroon);
  users::SetItemHeight(ComboBox1, 24);
  // No drop-down button: the designed box is an edit field only.
  ComboBox1->setStyleSheet(
      QStringLiteral("QComboBox { border: 2px inset #808080; background: white; color: #800000; }"
                     "QComboBox::drop-down { width: 0px; border: none; }"
                     "QComboBox::down-arrow { image: none; width: 0px; }"));

  accessibility::TieLabel(*Label1, *ComboBox1);

  OKBtn = new QPushButton(QStringLiteral("Ввести"), this);
  OKBtn->setGeometry(11, 91, 92, 31);
  OKBtn->setFont(users::DesignedFont(15));
  OKBtn->setDefault(true);

  CancelBtn = new QPushButton(QStringLiteral("Отменить"), this);
  CancelBtn->setGeometry(351, 94, 92, 30);
  CancelBtn->setFont(users::DesignedFont(15));

  BusyLabel = new QLabel(QStringLiteral("обновляется…"), this);
  BusyLabel->setGeometry(110, 96, 234, 25);
  BusyLabel->setAlignment(Qt::AlignCenter);
  users::SetTextColor(BusyLabel, clLime);
  BusyLabel->hide();

  connect(OKBtn, &QPushButton::clicked, this, Guard(this, &TRegist::OKBtnClick));
  connect(CancelBtn, &QPushButton::clicked, this, Guard(this, &TRegist::CancelBtnClick));
  for (QObject* control :
       {static_cast<QObject*>(ComboBox1), static_cast<QObject*>(ComboBox1->lineEdit()),
        static_cast<QObject*>(OKBtn), static_cast<QObject*>(CancelBtn)})
    control->installEventFilter(this);
}

void TRegist::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  users::CentreOnScreen(this);
  FormActivate();
}

void TRegist::FormActivate() {
  ComboBox1->setFocus();
  ComboBox1->lineEdit()->selectAll();
}

void TRegist::FormKeyUp(int key) {
  if (key != Qt::Key_Escape || FFinished) return;
  reject();
}

void TRegist::keyReleaseEvent(QKeyEvent* event) {
  FormKeyUp(event->key());
  QDialog::keyReleaseEvent(event);
}

bool TRegist::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      FormKeyUp(key->key());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TRegist::SendCancelledOnce() {
  if (FFinished) return;
  FFinished = true;
  SendNotice(FOwnerWnd, UM_REGCANCELLED);
}

void TRegist::CancelBtnClick() { reject(); }

void TRegist::reject() {
  // A registration the server is answering ends by itself, soon.
  if (Busy()) return;
  SendCancelledOnce();
  QDialog::reject();
}

void TRegist::closeEvent(QCloseEvent* event) {
  if (Busy()) {
    event->ignore();
    return;
  }
  // A close through the frame of a dialog that has not ended yet is a Cancel.
  SendCancelledOnce();
  QDialog::closeEvent(event);
}

void TRegist::LoadListPart(const QStringList& names) {
  // Filling the list part must leave the typed name in the edit field.
  const QString typed = ComboBox1->currentText();
  ComboBox1->clear();
  ComboBox1->addItems(names);
  ComboBox1->setEditText(typed);
}

void TRegist::OKBtnClick() {
  if (FFinished) return;
  // A name that would break the list is refused before anything is written:
  // the learner corrects it in the still open dialog.
  const QString problem = UserNameProblem(ComboBox1->currentText());
  if (!problem.isEmpty()) {
    showMessage(QStringLiteral("Ошибка"), problem);
    FormActivate();
    return;
  }
  FFinished = true;
  if (users::RegistersThroughServer()) {
    RegisterThroughServer();
    return;
  }
  RunGuarded([this] { RegisterTypedName(); });
  accept();
}

void TRegist::RegisterThroughServer() {
  // The window stays live while the server answers: a quiet busy state,
  // and the outcome as a queued call back on this thread.
  OKBtn->setEnabled(false);
  CancelBtn->setEnabled(false);
  ComboBox1->setEnabled(false);
  BusyLabel->show();
  auto* registration = new users::ServerRegistration(FRecords, ComboBox1->currentText(), this);
  FServerRegistration = registration;
  connect(registration, &users::ServerRegistration::finished, this, [this, registration] {
    FServerRegistration = nullptr;
    BusyLabel->hide();
    OKBtn->setEnabled(true);
    CancelBtn->setEnabled(true);
    ComboBox1->setEnabled(true);
    registration->deleteLater();
    // As without a server: a names list that failed is shown by the error
    // handler, in place of the outcome.
    RunGuarded([this, registration] {
      if (registration->failure()) std::rethrow_exception(registration->failure());
      ShowOutcome(registration->registered());
    });
    accept();
  });
  registration->start();
}

void TRegist::RegisterTypedName() {
  // Names list, number, record and name as one step under the lock of the
  // user files: a number is used up only once its name is stored, and no
  // other program on the tree registers in between. The box below comes
  // after the lock has gone.
  ShowOutcome(users::RegisterUnderLock(FRecords, ComboBox1->currentText()));
}

void TRegist::ShowOutcome(const users::Registered& registered) {
  // The names list, into the list part of the box.
  LoadListPart(registered.names);
  if (registered.number == 0) {
    SendNotice(FOwnerWnd, UM_REGFAILED);
    return;
  }
  const int n = registered.number;
  FUserNumber = n;
  FUserName = ComboBox1->currentText();
  // The learner notes his number and password.
  showMessage(QStringLiteral("Запомните !!"),
              QStringLiteral("Ваш номер в системе - %1.\nВаш номер - пароль  - %2.\n")
                  .arg(n)
                  .arg(UserPassword(n)));
  SendNotice(FOwnerWnd, UM_REGDONE, NoticeLearner{.number = n, .name = FUserName});
}
