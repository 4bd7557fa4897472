#include "tools/zorban-content/pagechecks.h"

#include "platform/contenttext.h"
#include "reading/pagelimits.h"
#include "reading/pagetext.h"
#include "tools/zorban-content/contentrules.h"

namespace content_tool {

QStringList CheckPageBytes(const QByteArray& bytes, const QString& shownPath,
                           std::vector<Finding>& findings) {
  const auto problem = [&](int line, const QString& message) {
    findings.push_back({shownPath, line, message, false});
  };
  const QByteArray encoding = reading::PageEncoding(bytes);
  if (reading::PageMarkContradicted(bytes))
    problem(1, QStringLiteral("the byte-order mark says %1 but the text is not; the view ignores "
                              "the mark and reads the page as %2")
                   .arg(QString::fromLatin1(bytes.startsWith("\xEF") ? "UTF-8" : "UTF-16"),
                        QString::fromLatin1(encoding)));
  if (encoding.compare("windows-1251", Qt::CaseInsensitive) == 0) {
    const QByteArray text = bytes.mid(reading::PageMarkSize(bytes));
    if (const int line = Utf8TextLine(text))
      problem(line, QStringLiteral("the text is UTF-8, not Windows-1251: the program shows "
                                   "its letters garbled"));
    else
      for (int badLine : UndefinedCp1251Lines(text))
        problem(badLine, QStringLiteral("byte 0x98 is no Windows-1251 character"));
  }
  const QString html = reading::DecodePage(bytes);
  if (const auto breach = reading::MeasurePage(bytes.size(), html))
    problem(breach->line,
            QStringLiteral("the HTML view refuses this page: %1").arg(breach->reason));
  return platform::SplitContentLines(html);
}

}  // namespace content_tool
