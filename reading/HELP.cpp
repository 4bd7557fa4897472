/*
 * Builds the help window: a browser panel above a coloured strip, with an OK button that closes
 * the dialog. The constructor does all the work, loading the page last, once the view and its
 * layout exist.
 */
#include "reading/HELP.h"

#include "platform/colors.h"
#include "platform/contentpaths.h"
#include "reading/CppWebBrowser.h"
#include "reading/pagezoom.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TAboutBox1::TAboutBox1(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Помощь"));
  // A dialog border: the size is fixed.
  setFixedSize(792, 514);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  // A lowered outer bevel around a raised inner one: an etched groove.
  Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Panel1->setLineWidth(1);
  platform::SetBackground(Panel1, platform::clInfoBk);
  auto* fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(Panel1);

  CppWebBrowser1 = new TCppWebBrowser(Panel1);
  CppWebBrowser1->setObjectName(QStringLiteral("CppWebBrowser1"));
  CppWebBrowser1->setAccessibleName(windowTitle());
  new reading::PageZoom(CppWebBrowser1);
  Panel2 = new QFrame(Panel1);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFixedHeight(31);
  platform::SetBackground(Panel2, platform::RgbNumber(255, 128, 128));
  auto* column = new QVBoxLayout(Panel1);
  column->setContentsMargins(2, 2, 2, 2);
  column->setSpacing(0);
  column->addWidget(CppWebBrowser1, 1);
  column->addWidget(Panel2);

  // The button sits over Panel2 but belongs to the form.
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  // Placed by hand, outside the layouts, which works because the form cannot be resized: the
  // button spans 485 to 510 of the 514 pixels, over the strip at the bottom.
  OKButton->setGeometry(352, 485, 75, 25);
  OKButton->setDefault(true);
  OKButton->raise();
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

  // Centres the form on the area free of taskbars; without a screen the position is left to the
  // system.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  // Backslashes are fine here, since Navigate turns them into forward slashes.
  CppWebBrowser1->Navigate(ProgramDir() + QStringLiteral("\\Designe\\help.html"));
}
