#pragma once
// What `check` says about an HTML page's bytes, by the rules the HTML view
// reads them with: its encoding (the byte-order mark or the declaration)
// and the limits beyond which the view refuses to lay it out.

#include "tools/zorban-content/checker.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace content_tool {

// Adds the findings about the page at `shownPath` and returns its text as
// lines, decoded as the view decodes it.
QStringList CheckPageBytes(const QByteArray& bytes, const QString& shownPath,
                           std::vector<Finding>& findings);

}  // namespace content_tool
