#include "learning/hardestwindow.h"

#include "learning/learningstore.h"
#include "widgets/glyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

learning::HardestWindow::HardestWindow(List everyone, List own, Drill drill, QWidget* parent)
    : QMdiSubWindow(parent),
      everyone_(std::move(everyone)),
      own_(std::move(own)),
      drill_(std::move(drill)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("HardestWindow"));
  setWindowIcon(WindowIcon());
  setWindowTitle(kHardestTitle);
  auto* body = new QWidget(this);
  auto* columns = new QHBoxLayout(body);
  columns->addWidget(buildColumn(
      QStringLiteral("Чаще всего ошибаются ученики (не меньше %1 ответов на вопрос):")
          .arg(learning::kHardestMinAnswers),
      everyone_, QStringLiteral("Решать сложные вопросы всех"), &everyoneList_, &everyoneButton_));
  columns->addWidget(buildColumn(QStringLiteral("Ваши ошибки чаще всего:"), own_,
                                 QStringLiteral("Решать мои сложные вопросы"), &ownList_,
                                 &ownButton_));
  setWidget(body);
  textScale_.add(body, 1.1);
  connect(everyoneButton_, &QPushButton::clicked, this,
          [this] { drill_(everyone_.ids, QStringLiteral("Сложные вопросы всех")); });
  connect(ownButton_, &QPushButton::clicked, this,
          [this] { drill_(own_.ids, QStringLiteral("Мои сложные вопросы")); });
  resize(900, 600);
  textScale_.apply(width());
}

void learning::HardestWindow::SetFontSize(int points) { textScale_.setViewFontSize(points); }

void learning::HardestWindow::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  textScale_.apply(width());
}

QWidget* learning::HardestWindow::buildColumn(const QString& heading, const List& list,
                                              const QString& button, QListWidget** shown,
                                              QPushButton** drill) {
  auto* column = new QWidget(this);
  auto* layout = new QVBoxLayout(column);
  auto* label = new QLabel(heading, column);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  *shown = new QListWidget(column);
  (*shown)->setAccessibleName(heading);
  (*shown)->setWordWrap(true);
  // Long rows wrap at the list's width rather than run past it.
  (*shown)->setTextElideMode(Qt::ElideNone);
  (*shown)->setResizeMode(QListView::Adjust);
  (*shown)->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  label->setBuddy(*shown);
  for (const QString& line : list.lines) (*shown)->addItem(line);
  if (list.ids.isEmpty()) (*shown)->addItem(QStringLiteral("Таких вопросов пока нет."));
  *drill = new QPushButton(button, column);
  (*drill)->setAccessibleName(button);
  (*drill)->setEnabled(!list.ids.isEmpty());
  layout->addWidget(label);
  layout->addWidget(*shown, 1);
  layout->addWidget(*drill, 0, Qt::AlignLeft);
  return column;
}
