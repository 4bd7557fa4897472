#include "users/formstyle.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QWidget>

namespace users {

namespace {

class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }

 private:
  int height_;
};

}  // namespace

QFont DesignedFont(int pixels, bool bold) {
  QFont font;
  // The narrow sans serifs first: their widths come closest to the designed font.
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"),
                    QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                    QStringLiteral("Helvetica")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

void FitTextToWidth(QWidget* widget, int designedPixels, const QString& text, int width) {
  constexpr int kSmallestPixels = 8;
  QFont font = widget->font();
  font.setPixelSize(designedPixels);
  while (font.pixelSize() > kSmallestPixels && QFontMetrics(font).horizontalAdvance(text) > width)
    font.setPixelSize(font.pixelSize() - 1);
  widget->setFont(font);
}

void SetTextColor(QWidget* widget, platform::ColorNumber number) {
  const QColor color = platform::ColorFromNumber(number);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::Text, color);
  palette.setColor(QPalette::ButtonText, color);
  widget->setPalette(palette);
}

void SetItemHeight(QComboBox* box, int height) {
  box->setItemDelegate(new FixedHeightDelegate(height, box));
}

void CentreOnScreen(QWidget* window) {
  if (const QScreen* shown = window->screen())
    window->move(shown->geometry().center() -
                 QPoint(window->frameGeometry().width() / 2, window->frameGeometry().height() / 2));
}

}  // namespace users
