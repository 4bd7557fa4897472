#include "tickets/questionview.h"

#include "platform/contenterror.h"
#include "platform/contentfile.h"
#include "platform/contentpaths.h"
#include "platform/platform.h"
#include "rules/citations.h"
#include "rules/rulesindex.h"
#include "rules/rulespanel.h"
#include "widgets/textscale.h"

#include <QBuffer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A picture is never blown up beyond twice its size, nor taller than this
// share of the window, so the answers stay in view.
constexpr double kMaxEnlarge = 2.0;
constexpr double kMaxPictureHeight = 0.4;

// The view keeps a picture's file bytes, a few dozen kilobytes, rather than
// the decoded picture beside the scaled one it shows, and decodes them again
// when the size shown changes.
QImage DecodedPicture(const QByteArray& bytes) {
  if (bytes.isEmpty()) return {};
  QBuffer buffer;
  buffer.setData(bytes);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  return reader.read();
}

// The explanation as rich text: every citation of a point the rules pages
// hold is a link to it, everything else escaped, so the bank's text is
// never read as markup.
QString LinkedExplanation(const QString& text, const rules::RulesIndex& index) {
  QString html;
  int at = 0;
  for (const rules::Citation& citation : rules::FindCitations(text)) {
    if (!index.find(citation.keys.front())) continue;
    html += text.mid(at, citation.start - at).toHtmlEscaped();
    html += QStringLiteral("<a href=\"rule:%1\">%2</a>")
                .arg(citation.keys.front().toHtmlEscaped(),
                     text.mid(citation.start, citation.length).toHtmlEscaped());
    at = citation.start + citation.length;
  }
  html += text.mid(at).toHtmlEscaped();
  return html;
}

}  // namespace

QString tickets_view::Tinted(const QString& tint) {
  return QStringLiteral("background-color: %1; color: #000000;").arg(tint);
}

namespace {

// The marks of an answer once the verdict is shown.
QString VerdictSheet() {
  using namespace tickets_view;
  const QString rule = QStringLiteral(
      "QPushButton[verdict=\"%1\"] { %2 border: 2px solid %3; border-radius: 3px; }\n");
  return rule.arg(QStringLiteral("right"), Tinted(kRightTint), kRightEdge) +
         rule.arg(QStringLiteral("wrong"), Tinted(kWrongTint), kWrongEdge);
}

// The feedback's colour follows the verdict.
QString FeedbackSheet() {
  using namespace tickets_view;
  return QStringLiteral(
             "QLabel[verdict=\"right\"] { color: %1; }\n"
             "QLabel[verdict=\"wrong\"] { color: %2; }")
      .arg(kRightEdge, kWrongEdge);
}

}  // namespace

void tickets_view::SetMark(QWidget* widget, const char* property, const QVariant& value) {
  if (widget->property(property) == value) return;
  widget->setProperty(property, value);
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
  widget->update();
}

// A full-width push button whose text wraps. Space or Enter presses it
// when it has the focus, which only Tab or a click gives it: a question
// opens with the focus on its text, so that Space pressed to go on never
// answers the next question.
class AnswerButton : public QPushButton {
 public:
  explicit AnswerButton(QWidget* parent) : QPushButton(parent), label_(new QLabel(this)) {
    setStyleSheet(VerdictSheet());
    label_->setWordWrap(true);
    label_->setTextFormat(Qt::PlainText);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->addWidget(label_);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  void setAnswer(int number, const QString& text) {
    const QString shown = QStringLiteral("%1. %2").arg(number).arg(text);
    label_->setText(shown);
    setAccessibleName(shown);
    updateGeometry();
  }
  // "right", "wrong" or none.
  void setVerdict(const QString& verdict) { tickets_view::SetMark(this, "verdict", verdict); }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    return std::max(36, label_->heightForWidth(width - 20) + 12);
  }
  QSize sizeHint() const override {
    const int w = std::max(200, width());
    return {w, heightForWidth(w)};
  }
  QSize minimumSizeHint() const override { return {100, 36}; }

 protected:
  // The text keeps the button's font: the style sheet of the marks would
  // otherwise give the label the main window's small one.
  void changeEvent(QEvent* event) override {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange) label_->setFont(font());
  }
  // Enter reaches the button before the window's own Enter, which goes on.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride && IsEnter(static_cast<QKeyEvent*>(event))) {
      event->accept();
      return true;
    }
    return QPushButton::event(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (IsEnter(event)) {
      if (!event->isAutoRepeat()) click();
      return;
    }
    QPushButton::keyPressEvent(event);
  }

 private:
  static bool IsEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  }
  QLabel* label_;
};

QuestionView::QuestionView(TextScale& textScale, QWidget* parent) : QWidget(parent) {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setFocusPolicy(Qt::NoFocus);
  outer->addWidget(scroll_, 3);
  auto* content = new QWidget(scroll_);
  auto* layout = new QVBoxLayout(content);
  picture_ = new QLabel(content);
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setAccessibleName(QStringLiteral("Рисунок к вопросу"));
  pictureNote_ = new QLabel(content);
  pictureNote_->setTextFormat(Qt::PlainText);
  text_ = new QLabel(content);
  text_->setWordWrap(true);
  text_->setTextFormat(Qt::PlainText);
  // Where the focus rests while a question is open: a screen reader reads
  // the question, and Tab goes on to the answers.
  text_->setFocusPolicy(Qt::TabFocus);
  text_->setStyleSheet(QStringLiteral("QLabel:focus { border: 2px solid #1565c0; }"));
  textScale.add(text_, 1.4, true);
  layout->setSpacing(8);
  layout->addWidget(picture_);
  layout->addWidget(pictureNote_);
  layout->addWidget(text_);
  for (int i = 0; i < tickets::kMaxAnswers; ++i) {
    auto* button = new AnswerButton(content);
    // Named before any question fills it, and while a shorter one leaves it hidden.
    button->setAccessibleName(QStringLiteral("Ответ %1").arg(i + 1));
    connect(button, &QPushButton::clicked, this, [this, i] { emit answerChosen(i + 1); });
    textScale.add(button, 1.25);
    layout->addWidget(button);
    answers_.push_back(button);
  }
  feedback_ = new QLabel(content);
  feedback_->setTextFormat(Qt::PlainText);
  feedback_->setStyleSheet(FeedbackSheet());
  textScale.add(feedback_, 1.35, true);
  explanation_ = new QLabel(content);
  explanation_->setWordWrap(true);
  explanation_->setTextFormat(Qt::PlainText);
  connect(explanation_, &QLabel::linkActivated, this, [this](const QString& link) {
    if (link.startsWith(QStringLiteral("rule:"))) showRule(link.mid(5));
  });
  textScale.add(explanation_, 1.2);
  layout->addWidget(feedback_);
  layout->addWidget(explanation_);
  layout->addStretch();
  scroll_->setWidget(content);
}

void QuestionView::showQuestion(const tickets::TicketQuestion& question, int chosen, bool reveal) {
  using namespace tickets_view;
  showPicture(question);
  text_->setText(question.text);
  text_->setAccessibleName(question.text);
  for (int i = 0; i < tickets::kMaxAnswers; ++i) {
    AnswerButton* button = answers_[static_cast<size_t>(i)];
    const bool used = i < question.answers.size();
    button->setVisible(used);
    if (!used) continue;
    button->setAnswer(i + 1, question.answers[i]);
    // Marked, not disabled: greyed text would lose its contrast. The set
    // takes no second answer anyway.
    const bool right = reveal && i + 1 == question.right;
    const bool wrong = reveal && !right && i + 1 == chosen;
    button->setVerdict(right   ? QStringLiteral("right")
                       : wrong ? QStringLiteral("wrong")
                               : QString());
    button->setAccessibleDescription(right ? QStringLiteral("правильный ответ")
                                     : wrong ? QStringLiteral("ваш ответ, неправильный")
                                             : QString());
  }
  showFeedback(question, chosen, reveal);
  // The rules stay out of sight while a question is open (the exam's too).
  if (rulesPanel_ && !reveal) rulesPanel_->hide();
  scroll_->ensureVisible(0, 0);
}

void QuestionView::showFeedback(const tickets::TicketQuestion& question, int chosen, bool reveal) {
  using namespace tickets_view;
  if (reveal) {
    feedback_->setText(
        chosen == question.right ? QStringLiteral("Правильно!")
        : chosen == 0 ? QStringLiteral("Нет ответа. Правильный ответ: %1.").arg(question.right)
                      : QStringLiteral("Неправильно. Правильный ответ: %1.").arg(question.right));
    if (!rulesIndex_) rulesIndex_ = rules::SharedRulesIndex(platform::current().programDir());
    const QString linked = LinkedExplanation(question.explanation, *rulesIndex_);
    // Rich text only for links; Tab reaches the explanation only then.
    const bool links = linked.contains(QStringLiteral("<a href"));
    explanation_->setTextFormat(links ? Qt::RichText : Qt::PlainText);
    explanation_->setText(links ? linked : question.explanation);
    explanation_->setTextInteractionFlags(
        links ? Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard : Qt::NoTextInteraction);
    SetMark(feedback_, "verdict",
            chosen == question.right ? QStringLiteral("right") : QStringLiteral("wrong"));
  } else {
    feedback_->clear();
    explanation_->clear();
  }
  feedback_->setVisible(reveal);
  explanation_->setVisible(reveal && !question.explanation.isEmpty());
  feedback_->setAccessibleName(feedback_->text());
  explanation_->setAccessibleName(reveal ? question.explanation : QString());
}

void QuestionView::showPicture(const tickets::TicketQuestion& question) {
  pictureBytes_.clear();
  QImage image;
  pictureNote_->clear();
  if (!question.picture.isEmpty()) {
    QString path;
    try {
      path = platform::ResolveContentPath(ProgramDir(), question.picture);
    } catch (const platform::ContentError&) {
    }
    // Only a regular file of bounded size: a FIFO would block the read, a
    // huge file would be read whole.
    if (platform::ContentFile file = platform::ReadContentFile(path); file.read()) {
      pictureBytes_ = std::move(file.bytes);
      image = DecodedPicture(pictureBytes_);
    }
    if (image.isNull()) {
      pictureBytes_.clear();
      pictureNote_->setText(QStringLiteral("Рисунок не прочитан: %1").arg(question.picture));
    }
  }
  pictureNote_->setVisible(!pictureNote_->text().isEmpty());
  pictureNote_->setAccessibleName(pictureNote_->text());
  showScaled(image);
}

void QuestionView::scalePicture(int windowHeight) {
  windowHeight_ = windowHeight;
  showScaled(DecodedPicture(pictureBytes_));
}

void QuestionView::showScaled(const QImage& image) {
  picture_->setVisible(!image.isNull());
  if (image.isNull()) {
    picture_->clear();
    return;
  }
  const int width = std::max(100, scroll_->viewport()->width() - 24);
  const int height = std::max(100, static_cast<int>(windowHeight_ * kMaxPictureHeight));
  const double scale = std::min({kMaxEnlarge, static_cast<double>(width) / image.width(),
                                 static_cast<double>(height) / image.height()});
  const QSize size(std::max(1, static_cast<int>(image.width() * scale)),
                   std::max(1, static_cast<int>(image.height() * scale)));
  picture_->setPixmap(
      QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void QuestionView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  scalePicture(windowHeight_);
}

void QuestionView::focusQuestion() { text_->setFocus(Qt::OtherFocusReason); }

std::vector<QPushButton*> QuestionView::answerButtons() const {
  return {answers_.begin(), answers_.end()};
}

void QuestionView::showRule(const QString& key) {
  if (!rulesPanel_) {
    rulesPanel_ = new RulesPanel(this);
    static_cast<QBoxLayout*>(layout())->addWidget(rulesPanel_, 2);
  }
  if (!rulesIndex_) rulesIndex_ = rules::SharedRulesIndex(platform::current().programDir());
  rulesPanel_->setIndex(rulesIndex_);
  rulesPanel_->showPoint(key);
}
