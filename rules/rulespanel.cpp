/*
 * Builds a side panel, a bold caption and a close button above a page view, and fills it on
 * request. showPoint resolves a key through the index and turns the found page number into a file
 * path before it touches a widget, so a failed lookup leaves the previous point on display. Until
 * setIndex has supplied an index, showPoint returns false.
 */
#include "rules/rulespanel.h"

#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "platform/platform.h"
#include "reading/CppWebBrowser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RulesPanel::RulesPanel(QWidget* parent) : QWidget(parent) {
  setAccessibleName(QStringLiteral("Текст правил"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 0, 0, 0);
  auto* top = new QHBoxLayout;
  caption_ = new QLabel(this);
  caption_->setTextFormat(Qt::PlainText);
  caption_->setWordWrap(true);
  QFont bold = caption_->font();
  bold.setBold(true);
  caption_->setFont(bold);
  close_ = new QPushButton(QStringLiteral("Закрыть"), this);
  close_->setAccessibleName(QStringLiteral("Закрыть текст правил"));
  connect(close_, &QPushButton::clicked, this, [this] {
    hide();
    // The focus goes back to the question, not to the main window.
    if (parentWidget()) parentWidget()->setFocus();
  });
  top->addWidget(caption_, 1);
  top->addWidget(close_);
  layout->addLayout(top);
  view_ = new TCppWebBrowser(this);
  view_->setAccessibleName(QStringLiteral("Пункт правил"));
  layout->addWidget(view_, 1);
}

bool RulesPanel::showPoint(const QString& key) {
  const rules::RulePoint* point = index_ ? index_->find(key) : nullptr;
  if (!point) return false;
  QString path;
  try {
    path = platform::ContentPath(rules::RulesIndex::PageFile(point->page));
  } catch (const platform::ContentError&) {
    return false;  // the page went away since the index was made
  }
  caption_->setText(rules::CaptionOf(*point));
  caption_->setAccessibleName(caption_->text());
  view_->Navigate(path);
  // Scrolling follows Navigate because the anchor belongs to the page being opened. The found
  // point's key is used, not the argument: "p9.1(1)" may resolve to "p9.1".
  view_->scrollToAnchor(point->key);
  show();
  return true;
}
