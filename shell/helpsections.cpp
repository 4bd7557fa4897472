#include "shell/helpsections.h"

#include <QHash>

QString HelpSectionOf(const QString& windowClass) {
  static const QHash<QString, QString> sections{
      {QStringLiteral("TTicketsWindow"), QStringLiteral("tickets")},
      {QStringLiteral("TSearchWindow"), QStringLiteral("search")},
      {QStringLiteral("THardestWindow"), QStringLiteral("hardest")},
      {QStringLiteral("TRulesSearchWindow"), QStringLiteral("rulessearch")},
      {QStringLiteral("TStatisticsWindow"), QStringLiteral("statistics")},
      {QStringLiteral("TReportWindow"), QStringLiteral("report")},
  };
  return sections.value(windowClass);
}
