#pragma once
// An answer picture of the training window that works from the keyboard
// and for a screen reader: Tab reaches it, Space or Enter answers as a
// click does (the same clicked signal, so the same gate), the focus is
// drawn over it, and it is exposed as a button named by its position
// ("Ответ 1") whose press action answers too.

#include "platform/rxgifanimator.h"

namespace training {

class AnswerPicture : public TRxGIFAnimator {
  Q_OBJECT
 public:
  explicit AnswerPicture(QWidget* parent = nullptr);

  // Answers as a click on the picture does.
  void Press() { emit clicked(Tag); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace training
