#pragma once
// Symbolic links of a content tree that lead out of it: the program refuses
// to read or write through them, so `check` names every one.

#include "tools/zorban-content/checker.h"

#include <QString>

#include <vector>

namespace content_tool {

void CheckLinksLeavingTree(const QString& root, std::vector<Finding>& findings);

}  // namespace content_tool
