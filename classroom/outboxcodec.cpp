#include "classroom/outboxcodec.h"

#include <QJsonArray>

namespace classroom {

namespace {

double Millis(qint64 millis) { return static_cast<double>(millis); }

qint64 MillisOf(const QJsonValue& value) { return static_cast<qint64>(value.toDouble()); }

QJsonObject AidPayload(const AidWrite& aid) {
  return QJsonObject{{"kind", static_cast<int>(aid.kind)},
                     {"question", aid.question},
                     {"starred", aid.starred},
                     {"at", static_cast<double>(aid.atMillis)},
                     {"order", QJsonArray::fromStringList(aid.order)},
                     {"position", aid.position},
                     {"mistakes", aid.mistakes},
                     {"weightsOf", aid.weightsOf},
                     {"weights", aid.weights},
                     {"reviews", static_cast<double>(aid.reviews)},
                     {"logLoss", aid.logLoss}};
}

AidWrite AidOf(const QJsonObject& payload) {
  AidWrite aid;
  aid.kind = static_cast<AidWrite::Kind>(payload.value("kind").toInt());
  aid.question = payload.value("question").toString();
  aid.starred = payload.value("starred").toBool();
  aid.atMillis = static_cast<qint64>(payload.value("at").toDouble());
  for (const QJsonValue& id : payload.value("order").toArray()) aid.order << id.toString();
  aid.position = payload.value("position").toInt();
  aid.mistakes = payload.value("mistakes").toInt();
  aid.weightsOf = payload.value("weightsOf").toInt();
  aid.weights = payload.value("weights").toString();
  aid.reviews = static_cast<qint64>(payload.value("reviews").toDouble());
  aid.logLoss = payload.value("logLoss").toDouble();
  return aid;
}

}  // namespace

QJsonObject OutboxPayload(const LearnerWrite& write) {
  QJsonArray answers;
  for (const OutboxAnswer& answer : write.answers)
    answers.append(QJsonObject{{"question", answer.question},
                               {"answer", answer.answer},
                               {"right", answer.right},
                               {"mode", answer.mode},
                               {"at", Millis(answer.atMillis)}});
  QJsonObject payload{{"answers", answers}};
  if (write.set)
    payload.insert("set", QJsonObject{{"mode", write.set->mode},
                                      {"ticket", write.set->ticket},
                                      {"start", Millis(write.set->startMillis)},
                                      {"end", Millis(write.set->endMillis)},
                                      {"passed", write.set->passed},
                                      {"reason", write.set->reason},
                                      {"mistakes", write.set->mistakes},
                                      {"added", write.set->added}});
  if (write.aid) payload.insert("aid", AidPayload(*write.aid));
  return payload;
}

LearnerWrite LearnerWriteOf(const QJsonObject& payload) {
  LearnerWrite write;
  for (const QJsonValue& value : payload.value("answers").toArray()) {
    const QJsonObject answer = value.toObject();
    write.answers.push_back({answer.value("question").toString(), answer.value("answer").toInt(),
                             answer.value("right").toBool(), answer.value("mode").toInt(),
                             MillisOf(answer.value("at"))});
  }
  if (payload.contains("set")) {
    const QJsonObject set = payload.value("set").toObject();
    write.set = OutboxSet{set.value("mode").toInt(),     set.value("ticket").toInt(),
                          MillisOf(set.value("start")),  MillisOf(set.value("end")),
                          set.value("passed").toBool(),  set.value("reason").toInt(),
                          set.value("mistakes").toInt(), set.value("added").toInt()};
  }
  if (payload.contains("aid")) write.aid = AidOf(payload.value("aid").toObject());
  return write;
}

QJsonObject LogInPayload(const OutboxLogIn& logIn) {
  return QJsonObject{{"number", logIn.number},
                     {"name", logIn.name},
                     {"at", Millis(logIn.atMillis)},
                     {"registration", logIn.registration}};
}

OutboxLogIn LogInOf(const QJsonObject& payload) {
  return {payload.value("number").toInt(), payload.value("name").toString(),
          MillisOf(payload.value("at")), payload.value("registration").toBool()};
}

}  // namespace classroom
