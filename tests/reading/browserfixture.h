#pragma once
// A content tree and one HTML view, with the page helpers the view tests share.

#include "platform/contentpaths.h"
#include "reading/CppWebBrowser.h"
#include "tests/support/contentfixture.h"

#include <gtest/gtest.h>

class BrowserFixture : public ::testing::Test {
 protected:
  void Page(const QString& relative, const QString& body) {
    tree.writeLines(relative, {QStringLiteral("<html><head><title>t</title></head><body>"), body,
                               QStringLiteral("</body></html>")});
  }
  // ProgramDir followed by a "\"-separated relative path, as callers pass it.
  QString Full(const QString& relative) { return ProgramDir() + '\\' + relative; }
  QString Text() const { return view.toPlainText().trimmed(); }

  testing_support::ContentTree tree;
  TCppWebBrowser view;
};
