/*
 * Builds the about box from absolute pixel positions inside a dialog of fixed size, so no layout
 * is involved. Each widget has a Qt parent and is deleted with the dialog; the OK button closes it
 * through accept.
 */
#include "reading/ABOUT.h"

#include "users/formstyle.h"
#include "widgets/glyphs.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// Sized in pixels, not points, so the text keeps its proportion to the pixel geometry at other
// screen resolutions.
QFont Arial(int pixels) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixels);
  return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text,
                  int pixels) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  // Keeps Qt from guessing that a text is rich text and reading markup in it.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setGeometry(geometry);
  label->setFont(Arial(pixels));
  // The label keeps its designed width: a wider font in place of Arial
  // would cut the text off at both ends.
  users::FitTextToWidth(label, pixels, text, geometry.width());
  return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About"));
  setFixedSize(519, 156);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(6, 8, 507, 105);
  // A raised inner bevel inside a lowered outer one.
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setLineWidth(1);
  auto* inner = new QFrame(Panel1);
  // One pixel in from each edge of Panel1 (507 - 2 = 505, 105 - 2 = 103), which leaves the outer
  // line uncovered.
  inner->setGeometry(1, 1, 505, 103);
  inner->setFrameStyle(QFrame::Panel | QFrame::Raised);
  inner->setLineWidth(1);

  ProgramIcon = new QLabel(Panel1);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProgramIcon->setGeometry(12, 10, 33, 37);
  // The pixmap is stretched to the label's 33 by 37 pixels, so its proportions are not kept.
  ProgramIcon->setScaledContents(true);
  ProgramIcon->setPixmap(WindowIcon().pixmap(64, 64));

  ProductName = MakeLabel(Panel1, "ProductName", QRect(50, 16, 407, 33),
                          QStringLiteral("Zorban-дорознай"), 16);
  Version =
      MakeLabel(Panel1, "Version", QRect(53, 40, 372, 17), QStringLiteral("  Версия     1.6"), 11);
  StaticText2 = MakeLabel(
      Panel1, "StaticText2", QRect(4, 55, 501, 24),
      QStringLiteral(
          "(В 6й версии все о знаках ,  разметке, допуске ТС, медицине, соревнование и экзамен)"),
      11);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setGeometry(231, 120, 77, 27);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}
