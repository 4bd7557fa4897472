#include "learning/searchwindow.h"

#include "widgets/glyphs.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

constexpr int kHtmlRole = Qt::UserRole + 1;
constexpr int kIdRole = Qt::UserRole + 2;

// Draws an item's rich text (built from escaped texts and our own marks).
class HtmlDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    item.text.clear();
    item.widget->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    QTextDocument document;
    fill(document, option, index);
    painter->save();
    painter->translate(option.rect.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = option.palette;
    if (option.state & QStyle::State_Selected)
      context.palette.setColor(QPalette::Text, option.palette.color(QPalette::HighlightedText));
    document.documentLayout()->draw(painter, context);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QTextDocument document;
    fill(document, option, index);
    return {option.rect.width(), static_cast<int>(document.size().height()) + 4};
  }

 private:
  static void fill(QTextDocument& document, const QStyleOptionViewItem& option,
                   const QModelIndex& index) {
    document.setDefaultFont(option.font);
    document.setHtml(index.data(kHtmlRole).toString());
    const int width = option.widget ? option.widget->width() - 24 : option.rect.width();
    document.setTextWidth(std::max(100, width));
  }
};

}  // namespace

learning::SearchWindow::SearchWindow(tickets::TicketBank bank, Opener open, QWidget* parent)
    : QMdiSubWindow(parent),
      bank_(std::move(bank)),
      index_(std::make_unique<learning::SearchIndex>(bank_)),
      open_(std::move(open)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("SearchWindow"));
  setWindowIcon(WindowIcon());
  setWindowTitle(kSearchTitle);
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  auto* prompt = new QLabel(QStringLiteral("Слова из вопроса, ответов или пояснения:"), body);
  prompt->setWordWrap(true);
  query_ = new QLineEdit(body);
  query_->setAccessibleName(QStringLiteral("Слова для поиска"));
  prompt->setBuddy(query_);
  count_ = new QLabel(body);
  count_->setTextFormat(Qt::PlainText);
  count_->setWordWrap(true);
  suggestion_ = new QPushButton(body);
  suggestion_->setFlat(true);
  // Named before any suggestion fills it.
  suggestion_->setAccessibleName(QStringLiteral("Возможно, вы искали"));
  suggestion_->hide();
  results_ = new QListView(body);
  results_->setAccessibleName(QStringLiteral("Найденные вопросы"));
  results_->setWordWrap(true);
  results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  results_->setItemDelegate(new HtmlDelegate(results_));
  results_->setResizeMode(QListView::Adjust);
  results_->setUniformItemSizes(false);
  model_ = new QStandardItemModel(results_);
  results_->setModel(model_);
  auto* hint = new QLabel(QStringLiteral("Enter открывает выбранный вопрос."), body);
  hint->setWordWrap(true);
  layout->addWidget(prompt);
  layout->addWidget(query_);
  layout->addWidget(count_);
  layout->addWidget(suggestion_, 0, Qt::AlignLeft);
  layout->addWidget(results_, 1);
  layout->addWidget(hint);
  setWidget(body);
  textScale_.add(body, 1.1);
  query_->installEventFilter(this);
  results_->installEventFilter(this);
  connect(query_, &QLineEdit::textChanged, this, &learning::SearchWindow::search);
  connect(suggestion_, &QPushButton::clicked, this, [this] {
    query_->setText(suggested_);
    query_->setFocus();
  });
  connect(results_, &QListView::activated, this,
          [this](const QModelIndex& index) { openResult(index.row()); });
  resize(800, 600);
  search(QString());
  query_->setFocus();
  applyTextScale();
}

void learning::SearchWindow::SetFontSize(int points) {
  textScale_.setViewFontSize(points);
  // The rows' heights come from the font: laid out again.
  search(query_->text());
}

void learning::SearchWindow::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  applyTextScale();
}

void learning::SearchWindow::applyTextScale() {
  if (textScale_.apply(width())) search(query_->text());
}

learning::SearchWindow::~SearchWindow() = default;

QString learning::SearchWindow::resultHtml(const tickets::TicketQuestion& question,
                                           const QString& query) {
  QString html =
      QStringLiteral("<i>Билет %1, вопрос %2.</i> ").arg(question.ticket).arg(question.number);
  html += learning::HighlightedHtml(question.text, index_->matches(question.text, query));
  // Answers and explanation only where they hold a word sought.
  QStringList texts = question.answers;
  texts << question.explanation;
  QStringList more;
  for (const QString& text : texts) {
    const auto spans = index_->matches(text, query);
    if (!spans.empty()) more << learning::HighlightedHtml(text, spans);
  }
  if (!more.isEmpty())
    html += QStringLiteral("<br><small>") + more.join(QStringLiteral(" · ")) +
            QStringLiteral("</small>");
  return html;
}

void learning::SearchWindow::search(const QString& query) {
  model_->clear();
  const std::vector<int> found = index_->find(query);
  for (int q : found) {
    const tickets::TicketQuestion& question = bank_.questions[static_cast<size_t>(q)];
    auto* item = new QStandardItem(QStringLiteral("Билет %1, вопрос %2: %3")
                                       .arg(question.ticket)
                                       .arg(question.number)
                                       .arg(question.text));
    item->setData(resultHtml(question, query), kHtmlRole);
    item->setData(question.id, kIdRole);
    model_->appendRow(item);
  }
  count_->setText(query.trimmed().isEmpty()
                      ? QStringLiteral("Введите слова для поиска.")
                      : QStringLiteral("Найдено вопросов: %1").arg(found.size()));
  count_->setAccessibleName(count_->text());
  suggested_ = found.empty() ? index_->suggestion(query) : QString();
  suggestion_->setVisible(!suggested_.isEmpty());
  if (!suggested_.isEmpty()) {
    // The learner's own text: "&" stays a character, never a key mnemonic.
    suggestion_->setText(QStringLiteral("Возможно, вы искали: ") +
                         QString(suggested_).replace(QLatin1Char('&'), QStringLiteral("&&")));
    suggestion_->setAccessibleName(QStringLiteral("Возможно, вы искали: ") + suggested_);
  }
  if (model_->rowCount() > 0) results_->setCurrentIndex(model_->index(0, 0));
}

void learning::SearchWindow::openResult(int row) {
  if (row < 0 || row >= model_->rowCount() || !open_) return;
  open_(model_->item(row)->data(kIdRole).toString());
}

// Enter in the field opens the current result; the arrows move through the
// list without leaving the field.
bool learning::SearchWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter) {
      openResult(results_->currentIndex().row());
      return true;
    }
    if (watched == query_ && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
      QApplication::sendEvent(results_, event);
      return true;
    }
  }
  return QMdiSubWindow::eventFilter(watched, event);
}
