#include "reading/dockind.h"

namespace reading {
namespace {

const DocKindInfo kKinds[] = {
    {dkRules, "Правила дорожного движения", "Выберите интересующий Вас раздел ПДД", "\\FILE\\PDD",
     "pdd"},
    {dkSigns, "Приложение 1 к ПДД. Дорожные знаки", "Выберите интересующую Вас группу знаков",
     "\\FILE\\TrafficSigns", "ts"},
    {dkMarkings, "Приложение 2 к ПДД. Дорожная разметка", "Выберите интересующую Вас разметку",
     "\\FILE\\Marking", "mrk"},
    {dkFaults, "Перечень неисправностей и условий запрещающих эксплуатацию ТС",
     "Выберите интересующую Вас группу неисправностей", "\\FILE\\Disrepair", "dsr"},
    {dkRecords, "Различные документы, связанные с эксплуатацией ТС",
     "Выберите интересующий Вас документ", "\\FILE\\Records", "rec"},
};

}  // namespace

const DocKindInfo* FindDocKind(int kind) {
  for (const DocKindInfo& info : kKinds)
    if (info.kind == kind) return &info;
  return nullptr;
}

QString PageRelativePath(int kind, int page) {
  const DocKindInfo* info = FindDocKind(kind);
  if (!info) return {};
  return QString::fromUtf8(info->folder) + '\\' + QString::fromUtf8(info->stem) +
         QString::asprintf("%03d", page) + QStringLiteral(".html");
}

}  // namespace reading
