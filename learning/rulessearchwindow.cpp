/*
 * Shows a search field and its results beside a panel for one point of the rules. Each change of
 * the text runs search(), which replaces hits_ and redraws the list from it; Enter and a clicked
 * link both end in openPoint(). The key of a point travels through the list's HTML as a "rule:"
 * link and comes back from the click.
 */
#include "learning/rulessearchwindow.h"

#include "rules/rulespanel.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

learning::RulesSearchWindow::RulesSearchWindow(std::shared_ptr<const rules::RulesIndex> index,
                                               QWidget* parent)
    : QMdiSubWindow(parent),
      index_(std::move(index)),
      search_(std::make_unique<learning::RulesSearch>(index_)) {
  // Closing the window deletes it, so a pointer kept elsewhere does not outlive the close.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("RulesSearchWindow"));
  setWindowTitle(kRulesSearchTitle);
  auto* body = new QWidget(this);
  auto* outer = new QHBoxLayout(body);
  auto* left = new QVBoxLayout;
  auto* prompt = new QLabel(QStringLiteral("Найти:"), body);
  query_ = new QLineEdit(body);
  query_->setAccessibleName(QStringLiteral("Найти"));
  query_->setPlaceholderText(QStringLiteral("Найти"));
  prompt->setBuddy(query_);
  count_ = new QLabel(body);
  count_->setTextFormat(Qt::PlainText);
  count_->setWordWrap(true);
  results_ = new QTextBrowser(body);
  results_->setAccessibleName(QStringLiteral("Найденные пункты"));
  // Otherwise the browser would follow a "rule:" link itself and try to load it in place of the
  // list.
  results_->setOpenLinks(false);
  auto* row = new QHBoxLayout;
  row->addWidget(prompt);
  row->addWidget(query_, 1);
  left->addLayout(row);
  left->addWidget(count_);
  left->addWidget(results_, 1);
  panel_ = new RulesPanel(body);
  panel_->setIndex(index_);
  panel_->hide();
  outer->addLayout(left, 1);
  outer->addWidget(panel_, 1);
  setWidget(body);
  auto* find = new QShortcut(QKeySequence::Find, this);
  // The shortcut works only while the focus is inside this window, so Ctrl+F in another window is
  // left alone.
  find->setContext(Qt::WidgetWithChildrenShortcut);
  connect(find, &QShortcut::activated, this, [this] {
    query_->setFocus(Qt::ShortcutFocusReason);
    query_->selectAll();
  });
  connect(query_, &QLineEdit::textChanged, this, &learning::RulesSearchWindow::search);
  connect(query_, &QLineEdit::returnPressed, this, [this] {
    if (!hits_.empty()) openPoint(hits_.front().key);
  });
  connect(results_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
    // The link "rule:p8.1" has the scheme "rule" and the path "p8.1", which is the point's key.
    if (link.scheme() == QStringLiteral("rule")) openPoint(link.path());
  });
  textScale_.add(body, 1.1);
  resize(900, 600);
  textScale_.apply(width());
  // The field starts empty and sends no textChanged, so the first prompt has to be asked for here,
  // after the widgets search() writes to exist.
  search(QString());
  query_->setFocus();
}

learning::RulesSearchWindow::~RulesSearchWindow() = default;

void learning::RulesSearchWindow::search(const QString& query) {
  hits_ = search_->find(query);
  QString html;
  // hit.html is already escaped and carries the bold marks, so it goes in as it is. All three
  // values go in with one arg() call, so a percent sign with a digit in a point's text is not
  // replaced.
  for (const learning::RulesHit& hit : hits_)
    html += QStringLiteral("<p><a href=\"rule:%1\">%2</a>: %3</p>")
                .arg(hit.key.toHtmlEscaped(), hit.caption.toHtmlEscaped(), hit.html);
  results_->setHtml(html);
  // Blank input gets the prompt; a query of punctuation alone is not blank and reads as nothing
  // found.
  count_->setText(query.trimmed().isEmpty() ? QStringLiteral("Введите слова для поиска.")
                  : hits_.empty()           ? QStringLiteral("Ничего не найдено.")
                                  : QStringLiteral("Найдено пунктов: %1").arg(hits_.size()));
  count_->setAccessibleName(count_->text());
}

void learning::RulesSearchWindow::SetFontSize(int points) { textScale_.setViewFontSize(points); }

void learning::RulesSearchWindow::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  textScale_.apply(width());
}

void learning::RulesSearchWindow::openPoint(const QString& key) { panel_->showPoint(key); }
