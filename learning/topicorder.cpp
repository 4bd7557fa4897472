#include "learning/topicorder.h"

#include <QHash>

#include <algorithm>

namespace learning {

namespace {

// The data set's topic names in the order of the rules: sections 1–24, the
// signs and markings of the appendices, the admission rules, and the
// topics the rules do not hold.
const char* const kRulesOrder[] = {
    "Общие положения",
    "Общие обязанности водителей",
    "Применение специальных сигналов",
    "Сигналы светофора и регулировщика",
    "Применение аварийной сигнализации и знака аварийной остановки",
    "Начало движения, маневрирование",
    "Расположение транспортных средств на проезжей части",
    "Скорость движения",
    "Обгон, опережение, встречный разъезд",
    "Остановка и стоянка",
    "Проезд перекрестков",
    "Пешеходные переходы и места остановок маршрутных транспортных средств",
    "Движение через железнодорожные пути",
    "Движение по автомагистралям",
    "Движение в жилых зонах",
    "Приоритет маршрутных транспортных средств",
    "Пользование внешними световыми приборами и звуковыми сигналами",
    "Буксировка механических транспортных средств",
    "Учебная езда и дополнительные требования к движению велосипедистов",
    "Перевозка людей и грузов",
    "Дорожные знаки",
    "Дорожная разметка",
    "Неисправности и условия допуска транспортных средств к эксплуатации",
    "Безопасность движения и техника управления автомобилем",
    "Оказание доврачебной медицинской помощи",
    "Ответственность водителя",
};

const QHash<QString, int>& PlaceByTopic() {
  static const QHash<QString, int> places = [] {
    QHash<QString, int> byName;
    int place = 0;
    for (const char* name : kRulesOrder) byName.insert(QString::fromUtf8(name), place++);
    return byName;
  }();
  return places;
}

}  // namespace

int RulesOrderOf(const QString& topic) {
  return PlaceByTopic().value(topic, static_cast<int>(std::size(kRulesOrder)));
}

std::vector<std::pair<QString, int>> TopicsInRulesOrder(const tickets::TicketBank& bank) {
  std::vector<std::pair<QString, int>> topics = bank.topics();
  std::stable_sort(topics.begin(), topics.end(), [](const auto& a, const auto& b) {
    return RulesOrderOf(a.first) < RulesOrderOf(b.first);
  });
  return topics;
}

QString CoverageText(const TopicCoverage& coverage) {
  return QStringLiteral("отвечено %1 из %2, верно %3")
      .arg(coverage.answered)
      .arg(coverage.total)
      .arg(coverage.right);
}

}  // namespace learning
