#include "users/Password.h"

#include "accessibility/fieldnames.h"
#include "classroom/serversettings.h"
#include "platform/colors.h"
#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "platform/errorhandler.h"
#include "platform/platform.h"
#include "users/accountsteps.h"
#include "users/formstyle.h"
#include "users/serverfollow.h"
#include "users/userfiles.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace platform;

namespace {

// Both steps make the dialog 450 x 150 from the outside; the client area is
// what the classic dialog frame (3-pixel borders, 19-pixel caption) leaves.
constexpr int kStepOuterWidth = 450;
constexpr int kStepOuterHeight = 150;
constexpr int kFrameWidth = 2 * 3;
constexpr int kFrameHeight = 19 + 2 * 3;

bool IsDecimalDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

std::optional<int> ReadTwoDigitNumber(const QString& text) {
  if (text.isEmpty() || !IsDecimalDigit(text.at(0))) return std::nullopt;
  const int first = text.at(0).unicode() - u'0';
  if (text.size() < 2 || !IsDecimalDigit(text.at(1))) return first;
  return 10 * first + (text.at(1).unicode() - u'0');
}

TPasswordDlg::TPasswordDlg(users::RecordFileIO& records, QWidget* parent)
    : QDialog(parent), FRecords(records) {
  setWindowTitle(QStringLiteral("Вход в систему"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(385, 199);
  SetBackground(this, clLime);

  // The two labels are aligned to the top, one under the other; a hidden
  // one takes no room.
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);

  Label1 = new QLabel(QStringLiteral(" Введите свой номер в системе: "), this);
  Label1->setTextFormat(Qt::PlainText);  // it shows a learner's name later
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setFixedHeight(20);
  Label1->setFont(users::DesignedFont(16));
  SetBackground(Label1, clWhite);
  users::SetTextColor(Label1, clNavy);
  top->addWidget(Label1);

  Label2 = new QLabel(QStringLiteral("Если это ВЫ-введите пароль, иначе Отмена."), this);
  Label2->setAlignment(Qt::AlignCenter);
  Label2->setFixedHeight(16);
  Label2->setFont(users::DesignedFont(15));
  SetBackground(Label2, clLime);
  users::SetTextColor(Label2, users::clRed);
  top->addWidget(Label2);
  top->addStretch(1);
  SetLabel1(Label1->text());
  FitLabel2();

  Password = new QLineEdit(this);
  Password->setGeometry(168, 47, 51, 28);
  Password->setFont(users::DesignedFont(16));
  Password->setEchoMode(QLineEdit::Password);
  Password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

  OKBtn = new QPushButton(QStringLiteral("Принять"), this);
  OKBtn->setGeometry(10, 166, 75, 25);
  OKBtn->setFont(users::DesignedFont(11));
  OKBtn->setDefault(true);

  CancelBtn = new QPushButton(QStringLiteral("Отмена"), this);
  CancelBtn->setGeometry(200, 166, 75, 25);
  CancelBtn->setFont(users::DesignedFont(11));

  ComboBox1 = new QComboBox(this);
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->setCompleter(nullptr);
  ComboBox1->setGeometry(38, 131, 213, 21);
  users::SetItemHeight(ComboBox1, 13);
  // It lies below the client area in the check step: Tab does not stop in
  // a field nobody can see.
  ComboBox1->setFocusPolicy(Qt::NoFocus);
  accessibility::NameField(*ComboBox1, QStringLiteral("Список пользователей"));
  accessibility::TieLabel(*Label1, *Password);

  connect(OKBtn, &QPushButton::clicked, this, Guard(this, &TPasswordDlg::OKBtnClick));
  connect(CancelBtn, &QPushButton::clicked, this, Guard(this, &TPasswordDlg::CancelBtnClick));
}

void TPasswordDlg::SetStepSize() {
  setFixedSize(kStepOuterWidth - kFrameWidth, kStepOuterHeight - kFrameHeight);
}

void TPasswordDlg::SetLabel1(const QString& text) {
  Label1->setText(text);
  users::FitTextToWidth(Label1, 16, text, width());
}

void TPasswordDlg::FitLabel2() { users::FitTextToWidth(Label2, 15, Label2->text(), width()); }

void TPasswordDlg::PlaceButtons() {
  OKBtn->move(12, OKBtn->y());
  CancelBtn->move(width() - CancelBtn->width() - 12, CancelBtn->y());
  const int buttonsTop = height() - OKBtn->height() - 10;
  OKBtn->move(OKBtn->x(), buttonsTop);
  CancelBtn->move(CancelBtn->x(), buttonsTop);
}

void TPasswordDlg::PrepareNumberStep(OwnerWnd handle) {
  FOwnerWnd = handle;
  ComboBox1->hide();
  Label2->hide();
  SetStepSize();
  Password->setGeometry(width() / 2 - 30, Label2->height() + 20, 40, Password->height());
  PlaceButtons();
  setWindowTitle(QStringLiteral("Вход в систему - ввод регистрационного номера."));
  SetLabel1(QStringLiteral("Введите Ваш номер в системе:"));
  FCheckStep = false;
}

void TPasswordDlg::PrepareCheckStep(OwnerWnd handle) {
  FOwnerWnd = handle;
  SetStepSize();
  Label2->show();
  FitLabel2();
  Password->setGeometry(width() / 2 - 20, 2 * Label2->height() + 20, 40, Password->height());
  PlaceButtons();
  // It keeps its designed place, which now lies below the client area.
  ComboBox1->show();
  setWindowTitle(QStringLiteral("Вход в систему - проверка прав доступа."));
  // Label1 shows the learner's name now; the password is asked by Label2.
  Label1->setBuddy(nullptr);
  accessibility::TieLabel(*Label2, *Password);

  // On a failure below the dialog is still shown, with FCheckStep false: its
  // buttons then act as in the number step and report for themselves. The
  // number step's lock goes once the files are read, before any notice.
  const std::optional<int> current = users::ReadCurrentUserNumber(FRecords);
  if (!current) {
    FLock.reset();
    SendNotice(FOwnerWnd, UM_LOGINFAILED);
    return;
  }
  // A names list that cannot be read is shown by the default error handler
  // and ends the check like a failed file access: the main window hears of
  // it and its log-in command becomes usable again.
  QStringList names;
  const bool read = RunGuarded([&names] { names = ReadUserNames(); });
  FLock.reset();
  if (!read) {
    SendNotice(FOwnerWnd, UM_LOGINFAILED);
    return;
  }
  const int number = *current;
  ComboBox1->clear();
  ComboBox1->addItems(names);
  ComboBox1->setCurrentIndex(number >= 0 && number < names.size() ? number : -1);
  FUserNumber = number;
  SetLabel1(UserNameOf(names, number));
  FCheckStep = true;
}

void TPasswordDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  users::CentreOnScreen(this);
  FormActivate();
}

void TPasswordDlg::FormActivate() {
  Password->setFocus();
  Password->selectAll();
}

void TPasswordDlg::Finish(int message) {
  FFinished = true;
  // A log-in names the number whose password was checked.
  if (message == UM_LOGINOK)
    SendNotice(FOwnerWnd, message, NoticeLearner{.number = FUserNumber, .name = {}});
  else
    SendNotice(FOwnerWnd, message);
}

void TPasswordDlg::OKBtnClick() {
  if (FFinished || Busy()) return;
  SetLabel1(QStringLiteral(" "));
  const QString typed = Password->text() + QLatin1Char(' ');
  // Each file step under the lock of the user files; the number step keeps
  // it for the check step's reads (TakeUserFilesLock).
  if (!FCheckStep) {
    if (!LookUpOnServer(typed)) AcceptTypedNumber(typed);
    return;
  }
  int message = UM_LOGINFAILED;
  {
    const std::optional<users::UserFilesLock> lock = users::UserFilesLock::Take();
    if (lock && users::CheckPasswordAndClearRecord(FRecords, FUserNumber, typed))
      message = UM_LOGINOK;
  }
  // Never held while the main window answers (it may show a box).
  FLock.reset();
  Finish(message);
  accept();
}

void TPasswordDlg::AcceptTypedNumber(const QString& typed) {
  int message = UM_LOGINFAILED;
  FLock = users::UserFilesLock::Take();
  if (FLock && users::AcceptUserNumber(FRecords, typed)) message = UM_NUMBERACCEPTED;
  if (message != UM_NUMBERACCEPTED) FLock.reset();
  Finish(message);
  accept();
}

bool TPasswordDlg::LookUpOnServer(const QString& typed) {
  const std::optional<int> number = ReadTwoDigitNumber(typed);
  if (!number || *number == 0 || !IsUserNumber(*number)) return false;
  const classroom::ServerSettings server = classroom::ContentTreeServerSettings();
  if (!server.configured()) return false;
  // A list that cannot be read is the check step's to show.
  try {
    if (!UserNameOf(ReadUserNames(), *number).isEmpty()) return false;
  } catch (const ContentError&) {
    return false;
  }
  OKBtn->setEnabled(false);
  CancelBtn->setEnabled(false);
  Password->setEnabled(false);
  SetLabel1(QStringLiteral("обновляется…"));
  FLookUp = new users::LearnersLookUp(this);
  connect(FLookUp, &users::LearnersLookUp::answered, this,
          [this, number = *number, typed] { LookedUp(number, typed); });
  FLookUp->start(server);
  return true;
}

void TPasswordDlg::LookedUp(int number, const QString& typed) {
  const std::optional<classroom::ServerLearners> learners = FLookUp->learners();
  const QString reason = FLookUp->reason();
  FLookUp->deleteLater();
  FLookUp = nullptr;
  OKBtn->setEnabled(true);
  CancelBtn->setEnabled(true);
  Password->setEnabled(true);
  SetLabel1(QStringLiteral(" "));
  // The session takes the name from this PC's list: the log-in goes on only
  // once the list holds it, never under an empty name.
  QString name;
  if (learners && users::FollowServerLearners(*learners)) {
    try {
      name = UserNameOf(ReadUserNames(), number);
    } catch (const ContentError&) {
    }
  }
  if (!name.isEmpty()) {
    AcceptTypedNumber(typed);
    return;
  }
  QString refusal;
  if (!learners)
    refusal = QStringLiteral(
                  "Нет связи с сервером класса (%1).\nНомера %2 нет в списке учеников этого "
                  "компьютера, а проверить его на сервере сейчас нельзя. Повторите вход позже.")
                  .arg(reason)
                  .arg(number);
  else if (learners->names.count(number) == 0 || learners->names.at(number).isEmpty())
    refusal = QStringLiteral("Номер %1 не зарегистрирован.").arg(number);
  else
    refusal = QStringLiteral(
        "Список учеников этого компьютера не удалось обновить с сервера класса.\n"
        "Повторите вход.");
  showMessage(QStringLiteral("Вход в систему"), refusal);
  Finish(UM_LOGINFAILED);
  accept();
}

void TPasswordDlg::CancelBtnClick() { reject(); }

void TPasswordDlg::reject() {
  // The server's answer ends a look-up soon, by itself.
  if (Busy()) return;
  if (!FFinished) Finish(UM_LOGINFAILED);
  QDialog::reject();
}

void TPasswordDlg::closeEvent(QCloseEvent* event) {
  if (Busy()) {
    event->ignore();
    return;
  }
  // A close through the frame of a dialog that has not ended yet is a Cancel.
  if (!FFinished) Finish(UM_LOGINFAILED);
  QDialog::closeEvent(event);
}
