#include "tools/zorban-content/linkchecks.h"

#include "platform/contentpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace content_tool {

void CheckLinksLeavingTree(const QString& root, std::vector<Finding>& findings) {
  // Links to folders are not followed: each link is looked at once, where it is.
  QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
  const QDir tree(root);
  std::vector<Finding> found;
  while (entries.hasNext()) {
    const QFileInfo entry(entries.next());
    if (!entry.isSymLink() || platform::IsInsideTree(root, entry.filePath())) continue;
    found.push_back({tree.relativeFilePath(entry.filePath()), 0,
                     QStringLiteral("symbolic link to %1 leads out of the content tree; the "
                                    "program neither reads nor writes through it")
                         .arg(entry.symLinkTarget()),
                     false});
  }
  std::sort(found.begin(), found.end(),
            [](const Finding& a, const Finding& b) { return a.path < b.path; });
  findings.insert(findings.end(), found.begin(), found.end());
}

}  // namespace content_tool
