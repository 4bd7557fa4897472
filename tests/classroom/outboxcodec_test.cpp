// The outbox's entries outlive the program that wrote them: an entry as
// the earlier version wrote it reads back the same, and every write reads
// back as it was kept.
#include "classroom/outboxcodec.h"
#include "tickets/studycodes.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using classroom::AidWrite;
using classroom::LearnerWrite;
using tickets::ExamReason;
using tickets::StudyMode;

// Text that fails to parse gives a null document, whose object() is empty, so a mistyped literal
// reaches the codec as an empty object and not as a parse error.
QJsonObject Json(const char* text) { return QJsonDocument::fromJson(text).object(); }

// The JSON here is written out by hand, not made by OutboxPayload(). A key renamed in both
// directions of the codec would still pass the round trip below, but it fails here, where entries
// already on disk would be misread.
TEST(OutboxCodec, AnEntryOfTheEarlierVersionReadsBackTheSame) {
  // As the store wrote them before the codec had a file of its own.
  const LearnerWrite answers = classroom::LearnerWriteOf(Json(
      R"({"answers":[{"question":"t1n2","answer":3,"right":false,"mode":3,"at":1772442000000}]})"));
  ASSERT_EQ(answers.answers.size(), 1u);
  EXPECT_EQ(answers.answers[0].question, QStringLiteral("t1n2"));
  EXPECT_EQ(answers.answers[0].answer, 3);
  EXPECT_FALSE(answers.answers[0].right);
  // The entry holds the bare number 3, so this also pins the numeric code: renumbering the modes
  // would change the meaning of stored answers.
  EXPECT_EQ(answers.answers[0].mode, tickets::Code(StudyMode::Marathon));
  // This count of milliseconds does not fit in 32 bits; reading it as a plain int would lose it.
  EXPECT_EQ(answers.answers[0].atMillis, 1772442000000);
  // Keys absent from the entry must leave the optionals empty, not filled with zeros.
  EXPECT_FALSE(answers.set);
  EXPECT_FALSE(answers.aid);

  const LearnerWrite exam = classroom::LearnerWriteOf(
      Json(R"({"answers":[],"set":{"mode":4,"ticket":0,"start":1000,"end":2000,"passed":false,)"
           R"("reason":2,"mistakes":3,"added":10}})"));
  ASSERT_TRUE(exam.set);
  EXPECT_EQ(exam.set->mode, tickets::Code(StudyMode::Exam));
  // Reason 2 in the entry, pinned to its code like the mode.
  EXPECT_EQ(exam.set->reason, tickets::Code(ExamReason::ThreeMistakes));
  EXPECT_EQ(exam.set->endMillis, 2000);
  EXPECT_EQ(exam.set->mistakes, 3);
  EXPECT_EQ(exam.set->added, 10);

  const LearnerWrite run = classroom::LearnerWriteOf(
      Json(R"({"answers":[],"aid":{"kind":1,"question":"","starred":false,"at":0,)"
           R"("order":["q3","q1","q2"],"position":2,"mistakes":1}})"));
  ASSERT_TRUE(run.aid);
  EXPECT_EQ(run.aid->kind, AidWrite::Kind::Marathon);
  // The order is deliberately unsorted, so a codec that sorted the questions would fail.
  EXPECT_EQ(run.aid->order, QStringList({"q3", "q1", "q2"}));
  EXPECT_EQ(run.aid->position, 2);
  EXPECT_EQ(run.aid->mistakes, 1);
}

TEST(OutboxCodec, EveryKindOfWriteReadsBackAsItWasKept) {
  // The odd 123 milliseconds show up any rounding to whole seconds.
  const qint64 at = 1772442000123;
  const int ticket = tickets::Code(StudyMode::Ticket);
  // The kind is left at its default here, and the loop checks that the default survives too.
  AidWrite star;
  star.question = QStringLiteral("t7n3");
  star.starred = true;
  star.atMillis = 1772442000456;
  AidWrite place;
  place.kind = AidWrite::Kind::MarathonPlace;
  place.position = 41;
  place.mistakes = 5;
  AidWrite weights;
  weights.kind = AidWrite::Kind::MemoryWeights;
  weights.weightsOf = 7;
  weights.weights = QStringLiteral("0.212 1.2931 2.3065");
  weights.reviews = 123456;
  weights.logLoss = 0.3541;
  weights.atMillis = at;
  // Answers alone, a set alone, aids alone, and an answer together with a marathon place, since
  // one entry may carry both.
  const LearnerWrite writes[] = {
      {{{QStringLiteral("t1n1"), 1, true, ticket, at},
        {QStringLiteral("t1n2"), 2, false, ticket, at + 5000}},
       std::nullopt,
       std::nullopt},
      {{},
       classroom::OutboxSet{tickets::Code(StudyMode::Exam), 0, at, at + 900000, true, 0, 1, 5},
       std::nullopt},
      {{}, std::nullopt, star},
      {{{QStringLiteral("t2n1"), 3, true, tickets::Code(StudyMode::Marathon), at}},
       std::nullopt,
       place},
      {{}, std::nullopt, weights},
  };
  for (const LearnerWrite& write : writes) {
    const QJsonObject payload = classroom::OutboxPayload(write);
    const LearnerWrite back = classroom::LearnerWriteOf(payload);
    // Comparing whole payloads covers fields not checked below, such as right and starred. A field
    // that OutboxPayload() leaves out would be missing on both sides, though, so the fields
    // compared below are held against the original write.
    EXPECT_EQ(classroom::OutboxPayload(back), payload);
    // Stops the test on a mismatch, because the loop indexes both lists by the same i.
    ASSERT_EQ(back.answers.size(), write.answers.size());
    for (size_t i = 0; i < write.answers.size(); ++i) {
      EXPECT_EQ(back.answers[i].question, write.answers[i].question);
      EXPECT_EQ(back.answers[i].atMillis, write.answers[i].atMillis);
    }
    // Presence must agree before back.set is dereferenced under a check of write.set alone.
    ASSERT_EQ(back.set.has_value(), write.set.has_value());
    if (write.set) {
      EXPECT_EQ(back.set->endMillis, write.set->endMillis);
    }
    ASSERT_EQ(back.aid.has_value(), write.aid.has_value());
    if (write.aid) {
      EXPECT_EQ(back.aid->kind, write.aid->kind);
      EXPECT_EQ(back.aid->question, write.aid->question);
      EXPECT_EQ(back.aid->atMillis, write.aid->atMillis);
      EXPECT_EQ(back.aid->position, write.aid->position);
      EXPECT_EQ(back.aid->weightsOf, write.aid->weightsOf);
      EXPECT_EQ(back.aid->weights, write.aid->weights);
      EXPECT_EQ(back.aid->reviews, write.aid->reviews);
      EXPECT_DOUBLE_EQ(back.aid->logLoss, write.aid->logLoss);
    }
  }
}

}  // namespace
