#include "instructor/instructordialog.h"

#include "accessibility/fieldnames.h"
#include "instructor/passwordhash.h"
#include "instructor/serverinstructor.h"
#include "instructor/systemsecret.h"
#include "platform/contenterror.h"
#include "platform/errorhandler.h"
#include "platform/platform.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Outcome = instructor::InstructorCheck::Outcome;

QLineEdit* PasswordField(QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setEchoMode(QLineEdit::Password);
  return field;
}

QString WaitText(int seconds) {
  return QStringLiteral("Три неверных пароля подряд. Следующая попытка — через %1 с.").arg(seconds);
}

}  // namespace

instructor::InstructorDialog::InstructorDialog(instructor::InstructorCheck& check, QWidget* parent)
    : instructor::InstructorDialog(check, classroom::ContentTreeServerSettings(), parent) {}

instructor::InstructorDialog::InstructorDialog(instructor::InstructorCheck& check,
                                               const classroom::ServerSettings& server,
                                               QWidget* parent,
                                               instructor::InstructorConnection* connection)
    : QDialog(parent),
      check_(check),
      setting_(!server.configured() && !check.passwordSet()),
      server_(server) {
  setWindowTitle(setting_ ? kSetInstructorTitle : kAskInstructorTitle);
  auto* column = new QVBoxLayout(this);
  auto* note = new QLabel(
      setting_ ? QStringLiteral("Отчет по ученикам защищен паролем преподавателя. Задайте его: "
                                "не короче %1 символов, дважды.")
                     .arg(instructor::kMinimumPasswordLength)
               : QStringLiteral("Отчет по ученикам открывается по паролю преподавателя."),
      this);
  note->setWordWrap(true);
  column->addWidget(note);
  auto* form = new QFormLayout();
  Password = PasswordField(this);
  auto* passwordLabel = new QLabel(QStringLiteral("Пароль:"), this);
  accessibility::TieLabel(*passwordLabel, *Password);
  form->addRow(passwordLabel, Password);
  if (setting_) {
    Repeat = PasswordField(this);
    auto* repeatLabel = new QLabel(QStringLiteral("Повторите пароль:"), this);
    accessibility::TieLabel(*repeatLabel, *Repeat);
    form->addRow(repeatLabel, Repeat);
  }
  column->addLayout(form);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  CancelBtn = new QPushButton(QStringLiteral("Отмена"), this);
  for (QPushButton* button : {OKBtn, CancelBtn}) {
    button->setAccessibleName(button->text());
    buttons->addWidget(button);
  }
  OKBtn->setDefault(true);
  column->addLayout(buttons);
  connect(OKBtn, &QPushButton::clicked, this,
          platform::Guard(this, &instructor::InstructorDialog::OKBtnClick));
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  if (server_.configured()) {
    note->setText(
        QStringLiteral("Отчет по ученикам открывается по паролю преподавателя; его "
                       "проверяет сервер класса."));
    serverCheck_ = connection ? connection : new instructor::InstructorConnection(this);
    connect(serverCheck_, &instructor::InstructorConnection::answered, this,
            [this](instructor::ServerVerdict verdict, const QString& reason) {
              platform::RunGuarded([&] { serverAnswered(verdict, reason); });
            });
  }
  Password->setFocus();
}

void instructor::InstructorDialog::OKBtnClick() {
  if (serverCheck_) return askServer();
  if (setting_) {
    switch (check_.setPassword(Password->text(), Repeat->text())) {
      case Outcome::TooShort:
        return refuse(QStringLiteral("Пароль преподавателя должен быть не короче %1 символов.")
                          .arg(instructor::kMinimumPasswordLength));
      case Outcome::Mismatch:
        return refuse(QStringLiteral("Пароли не совпадают. Введите пароль дважды одинаково."));
      default:
        break;
    }
  } else {
    const QDateTime now = platform::current().localTime();
    return settle(check_.tryPassword(Password->text(), now), now);
  }
  if (check_.admitted()) accept();
}

void instructor::InstructorDialog::settle(instructor::InstructorCheck::Outcome outcome,
                                          const QDateTime& now) {
  switch (outcome) {
    case Outcome::MustWait:
      return refuse(WaitText(check_.secondsToWait(now)));
    case Outcome::Wrong: {
      const int wait = check_.secondsToWait(now);
      return refuse(wait > 0 ? WaitText(wait) : QStringLiteral("Неверный пароль преподавателя."));
    }
    default:
      break;
  }
  if (check_.admitted()) accept();
}

void instructor::InstructorDialog::refuse(const QString& text) {
  platform::current().messageBox(this, windowTitle(), text, platform::Buttons::Ok);
  Password->clear();
  if (Repeat) Repeat->clear();
  Password->setFocus();
}

void instructor::InstructorDialog::askServer() {
  if (serverCheck_->running()) return;
  const QDateTime now = platform::current().localTime();
  if (const int wait = check_.secondsToWait(now); wait > 0) return refuse(WaitText(wait));
  OKBtn->setEnabled(false);
  serverCheck_->start(server_, Password->text());
}

void instructor::InstructorDialog::serverAnswered(instructor::ServerVerdict verdict,
                                                  const QString& reason) {
  OKBtn->setEnabled(true);
  if (verdict == instructor::ServerVerdict::Unreachable)
    return refuse(QStringLiteral("Пароль преподавателя не проверен: %1.").arg(reason));
  const QDateTime now = platform::current().localTime();
  settle(check_.recordVerdict(verdict == instructor::ServerVerdict::Admitted, now), now);
}

bool AdmitInstructor(instructor::InstructorCheck& check, QWidget* owner,
                     instructor::InstructorConnection* connection) {
  if (check.admitted()) return true;
  // On a classroom installation the server keeps the password: this
  // computer's file does not matter there.
  const classroom::ServerSettings server = classroom::ContentTreeServerSettings();
  try {
    if (!server.configured()) check.keeper();
  } catch (const platform::ContentError& error) {
    // Never the tree's password nor a new one in its place: that is the
    // door the system file closes.
    platform::current().messageBox(
        owner, kAskInstructorTitle,
        error.message() + QStringLiteral("\n\nОтчет по ученикам не откроется, пока администратор "
                                         "компьютера не задаст пароль преподавателя заново "
                                         "командой\n%1")
                              .arg(instructor::kSetSecretCommand),
        platform::Buttons::Ok);
    return false;
  }
  instructor::InstructorDialog dialog(check, server, owner, connection);
  platform::current().showModal(dialog);
  // A dialog left while the server was still asked lets nobody in: its
  // answer, should it let him in, opens no connection for him.
  if (connection && !check.admitted()) connection->close();
  return check.admitted();
}

QString TreeKeepsPasswordText(const instructor::InstructorCheck& check) {
  QString text =
      QStringLiteral(
          "Пароль преподавателя хранится в дереве содержимого, в файле %1. Любой, "
          "кто может изменять файлы этого дерева, может сбросить пароль и открыть "
          "отчет.\n\nЧтобы пароль нельзя было сбросить через дерево, администратор "
          "компьютера задает его командой\n%2")
          .arg(QDir::toNativeSeparators(check.settingsPath()), instructor::kSetSecretCommand);
  const QString system = check.systemFile();
  if (!system.isEmpty())
    text += QStringLiteral("\nТогда пароль хранится в %1, а пароль в дереве не используется.")
                .arg(QDir::toNativeSeparators(system));
  return text;
}

bool TellWhereThePasswordIsKept(const instructor::InstructorCheck& check, QWidget* owner,
                                const QString& caption) {
  if (classroom::ContentTreeServerSettings().configured()) return false;  // the server keeps it
  try {
    if (check.keeper() != instructor::InstructorCheck::Keeper::Tree) return false;
  } catch (const platform::ContentError&) {
    return false;  // the system's file is there; the next opening says what is wrong
  }
  platform::current().messageBox(owner, caption, TreeKeepsPasswordText(check),
                                 platform::Buttons::Ok);
  return true;
}
