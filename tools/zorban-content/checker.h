#pragma once
// `zorban-content check DIR`: every fault of a content tree that the program
// would meet, as "relative/path:line: message".

#include <QString>
#include <QStringList>

#include <vector>

namespace content_tool {

struct Finding {
  QString path;  // relative to the tree, "/" separated
  int line = 0;  // from 1; 0 when the finding is about the whole file
  QString message;
  bool warning = false;  // worth knowing, but the program works
};

// "path:line: message" ("path: message" without a line); warnings carry
// "warning: " in front of the message.
QString FormatFinding(const Finding& finding);

struct CheckResult {
  std::vector<Finding> findings;
  int problems() const;
  int warnings() const;
  bool sound() const { return problems() == 0; }
  QString summary() const;
};

CheckResult CheckTree(const QString& root);

}  // namespace content_tool
