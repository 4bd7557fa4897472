#include "shell/helpsections.h"

#include <QHash>

QString HelpSectionOf(const QString& windowClass) {
  static const QHash<QString, QString> sections{
      {QStringLiteral("tickets::TicketsWindow"), QStringLiteral("tickets")},
      {QStringLiteral("learning::SearchWindow"), QStringLiteral("search")},
      {QStringLiteral("learning::HardestWindow"), QStringLiteral("hardest")},
      {QStringLiteral("learning::RulesSearchWindow"), QStringLiteral("rulessearch")},
      {QStringLiteral("progress::StatisticsWindow"), QStringLiteral("statistics")},
      {QStringLiteral("progress::ReportWindow"), QStringLiteral("report")},
  };
  return sections.value(windowClass);
}
