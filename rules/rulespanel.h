#pragma once
// The rules beside a question: the page of a cited point, scrolled to it,
// in a view of its own (the reader's page view, so the page limits and the
// content tree's bounds hold), with a caption naming the point. Never the
// reader: it keeps its own page and history.

#include "rules/rulesindex.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class TCppWebBrowser;

class RulesPanel : public QWidget {
  Q_OBJECT
 public:
  explicit RulesPanel(QWidget* parent);

  void setIndex(std::shared_ptr<const rules::RulesIndex> index) { index_ = std::move(index); }
  // Shows the point or section a key names; false (and nothing changed)
  // when the pages hold none.
  bool showPoint(const QString& key);

  QLabel* captionLabel() const { return caption_; }
  TCppWebBrowser* pageView() const { return view_; }
  QPushButton* closeButton() const { return close_; }

 private:
  std::shared_ptr<const rules::RulesIndex> index_;
  QLabel* caption_ = nullptr;
  TCppWebBrowser* view_ = nullptr;
  QPushButton* close_ = nullptr;
};
