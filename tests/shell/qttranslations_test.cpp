#include "shell/qttranslations.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(QtTranslations, StandardButtonsAndFileDialogsSpeakRussian) {
  std::unique_ptr<QTranslator> translator(
      shell::InstallQtTranslations(*QCoreApplication::instance()));
  ASSERT_TRUE(translator) << "qtbase_ru.qm of qt6-translations-l10n is missing";
  QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                           QDialogButtonBox::Save);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
  EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Сохранить"));
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Сохранить как"));
  // The other tests keep Qt's English.
  QCoreApplication::removeTranslator(translator.get());
}

}  // namespace
