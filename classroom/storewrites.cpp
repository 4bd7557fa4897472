/*
 * Holds the SQL of the writes to the progress store and turns it into the forms callers need; it
 * builds strings and executes nothing. The table kWrites pairs an operation with a function name,
 * its types and a plain statement, and from it come the text to prepare, the CREATE FUNCTION texts
 * and the signatures. Three larger functions are written by hand beside it and call or mirror the
 * same writes. The functions have to exist on the server before the call texts can run there.
 */
#include "classroom/storewrites.h"

#include <QFile>

#include <iterator>

namespace classroom {

namespace {

// The order of the "?" in statement, of the types in arguments and of the values a caller binds
// must agree. MarathonPlace sets position and mistakes before it names the learner, so there the
// learner comes last.
struct Definition {
  StoreWrite write;
  const char* function;
  // With other types CREATE OR REPLACE would add a second function beside the old one, not replace
  // it.
  const char* arguments;
  // INTEGER belongs to the statements with RETURNING. Where ON CONFLICT DO NOTHING skips the row,
  // as for a known receipt, the function yields NULL.
  const char* returns;
  // In the Progress statement the first insert takes the streak as bound, while later ones count
  // from the stored row: a streak of 4 becomes 5 after a right answer and 0 after a wrong one.
  const char* statement;
};

// The texts are frozen like the schema's steps: a PC of an older version
// calls the functions as they are here.
const Definition kWrites[] = {
    {StoreWrite::Learner, "zorban_add_learner", "INTEGER, TEXT, BIGINT", "INTEGER",
     "INSERT INTO learners (number, name, registered_at) VALUES (?, ?, ?) RETURNING id"},
    {StoreWrite::Answer, "zorban_add_answer", "INTEGER, TEXT, INTEGER, INTEGER, INTEGER, BIGINT",
     "VOID",
     "INSERT INTO answers (learner, question, answer, correct, mode, answered_at)"
     " VALUES (?, ?, ?, ?, ?, ?)"},
    // The summary row: counts, and the run of right answers at its end.
    {StoreWrite::Progress, "zorban_add_progress",
     "INTEGER, TEXT, INTEGER, INTEGER, INTEGER, BIGINT", "VOID",
     "INSERT INTO question_progress"
     " (learner, question, answered, answered_right, right_streak, last_right, last_at)"
     " VALUES (?, ?, 1, ?, ?, ?, ?)"
     " ON CONFLICT (learner, question) DO UPDATE SET"
     " answered = question_progress.answered + 1,"
     " answered_right = question_progress.answered_right + excluded.answered_right,"
     " right_streak = CASE WHEN excluded.last_right = 1"
     "   THEN question_progress.right_streak + 1 ELSE 0 END,"
     " last_right = excluded.last_right, last_at = excluded.last_at"},
    {StoreWrite::FinishedSet, "zorban_add_finished_set",
     "INTEGER, INTEGER, INTEGER, BIGINT, BIGINT, INTEGER, INTEGER, INTEGER, INTEGER", "VOID",
     "INSERT INTO finished_sets"
     " (learner, mode, ticket, started_at, ended_at, passed, reason, mistakes, added)"
     " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"},
    {StoreWrite::Memory, "zorban_remember",
     "INTEGER, TEXT, DOUBLE PRECISION, DOUBLE PRECISION, BIGINT, BIGINT", "VOID",
     "INSERT INTO question_memory"
     " (learner, question, stability, difficulty, last_day, due_day)"
     " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (learner, question) DO UPDATE SET"
     " stability = excluded.stability, difficulty = excluded.difficulty,"
     " last_day = excluded.last_day, due_day = excluded.due_day"},
    {StoreWrite::Star, "zorban_star", "INTEGER, TEXT, BIGINT", "VOID",
     "INSERT INTO starred_questions (learner, question, starred_at)"
     " VALUES (?, ?, ?) ON CONFLICT (learner, question) DO NOTHING"},
    {StoreWrite::Unstar, "zorban_unstar", "INTEGER, TEXT", "VOID",
     "DELETE FROM starred_questions WHERE learner = ? AND question = ?"},
    {StoreWrite::Marathon, "zorban_marathon", "INTEGER, TEXT, INTEGER, INTEGER", "VOID",
     "INSERT INTO marathon_runs (learner, question_order, position, mistakes)"
     " VALUES (?, ?, ?, ?) ON CONFLICT (learner) DO UPDATE SET"
     " question_order = excluded.question_order, position = excluded.position,"
     " mistakes = excluded.mistakes"},
    {StoreWrite::MarathonPlace, "zorban_marathon_place", "INTEGER, INTEGER, INTEGER", "VOID",
     "UPDATE marathon_runs SET position = ?, mistakes = ? WHERE learner = ?"},
    {StoreWrite::MemoryWeights, "zorban_memory_weights",
     "INTEGER, TEXT, BIGINT, DOUBLE PRECISION, BIGINT", "VOID",
     "INSERT INTO memory_weights (learner, weights, reviews, log_loss, fitted_at)"
     " VALUES (?, ?, ?, ?, ?) ON CONFLICT (learner) DO UPDATE SET"
     " weights = excluded.weights, reviews = excluded.reviews,"
     " log_loss = excluded.log_loss, fitted_at = excluded.fitted_at"},
    {StoreWrite::Receipt, "zorban_take_receipt", "TEXT", "INTEGER",
     "INSERT INTO answer_receipts (receipt) VALUES (?) ON CONFLICT (receipt) DO NOTHING"
     " RETURNING 1"},
};

// Many writes in one call, so a PC far from the server pays one round trip
// for all it has waiting. Each write is the rows above, through the same
// functions. A write whose receipt was taken (an earlier call reached the
// server, its answer did not reach the PC) makes the call take nothing and
// name those receipts; a question's memory row that is not what the PC
// computed its next one from (another PC moved it) makes it take nothing
// and hand back the rows as they are. The PC then sends again.
const char* const kSendFunction = R"sql(CREATE OR REPLACE FUNCTION zorban_send(TEXT) RETURNS TEXT
 LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $body$
DECLARE
  writes jsonb := $1::jsonb;
  w jsonb; a jsonb; m jsonb; aid jsonb; row_now jsonb; before jsonb;
  taken jsonb; moved jsonb := '[]'; seen jsonb := '{}'; key text; i integer;
  learner_id integer; right_now integer;
BEGIN
  SELECT COALESCE(jsonb_agg(r.receipt), '[]') INTO taken FROM answer_receipts r
   WHERE r.receipt IN (SELECT e->>'receipt' FROM jsonb_array_elements(writes) e);
  IF jsonb_array_length(taken) > 0 THEN
    RETURN jsonb_build_object('taken', taken)::text;
  END IF;
  FOR w IN SELECT value FROM jsonb_array_elements(writes) LOOP
    FOR i IN 0 .. jsonb_array_length(COALESCE(w->'answers', '[]')) - 1 LOOP
      a := w->'answers'->i;
      before := COALESCE(w->'memory'->i->'before', 'null');
      key := (w->>'learner') || ':' || (a->>'question');
      IF seen ? key THEN
        CONTINUE WHEN seen->key = '"moved"';
        row_now := seen->key;
      ELSE
        row_now := NULL;
        SELECT jsonb_build_array(q.stability, q.difficulty, q.last_day) INTO row_now
          FROM question_memory q
         WHERE q.learner = (w->>'learner')::integer AND q.question = a->>'question' FOR UPDATE;
        row_now := COALESCE(row_now, 'null');
      END IF;
      IF (row_now = 'null') <> (before = 'null') OR (row_now <> 'null' AND (
          abs((row_now->>0)::float8 - (before->>0)::float8) > 1e-9 * greatest(1, abs((row_now->>0)::float8))
          OR abs((row_now->>1)::float8 - (before->>1)::float8) > 1e-9 * greatest(1, abs((row_now->>1)::float8))
          OR (row_now->>2)::bigint <> (before->>2)::bigint)) THEN
        moved := moved || jsonb_build_array(jsonb_build_array((w->>'learner')::integer, a->>'question', row_now));
        seen := seen || jsonb_build_object(key, 'moved');
      ELSE
        seen := seen || jsonb_build_object(key, w->'memory'->i->'after');
      END IF;
    END LOOP;
  END LOOP;
  IF jsonb_array_length(moved) > 0 THEN
    RETURN jsonb_build_object('moved', moved)::text;
  END IF;
  FOR w IN SELECT value FROM jsonb_array_elements(writes) LOOP
    learner_id := (w->>'learner')::integer;
    PERFORM zorban_take_receipt(w->>'receipt');
    FOR i IN 0 .. jsonb_array_length(COALESCE(w->'answers', '[]')) - 1 LOOP
      a := w->'answers'->i;
      m := w->'memory'->i->'after';
      right_now := CASE WHEN (a->>'right')::boolean THEN 1 ELSE 0 END;
      PERFORM zorban_add_answer(learner_id, a->>'question', (a->>'answer')::integer, right_now,
                                (a->>'mode')::integer, (a->>'at')::numeric::bigint);
      PERFORM zorban_add_progress(learner_id, a->>'question', right_now, right_now, right_now,
                                  (a->>'at')::numeric::bigint);
      PERFORM zorban_remember(learner_id, a->>'question', (m->>0)::float8, (m->>1)::float8,
                              (m->>2)::bigint, (m->>3)::bigint);
    END LOOP;
    IF w ? 'set' THEN
      a := w->'set';
      PERFORM zorban_add_finished_set(learner_id, (a->>'mode')::integer, (a->>'ticket')::integer,
        (a->>'start')::numeric::bigint, (a->>'end')::numeric::bigint,
        CASE WHEN (a->>'passed')::boolean THEN 1 ELSE 0 END, (a->>'reason')::integer,
        (a->>'mistakes')::integer, (a->>'added')::integer);
    END IF;
    IF w ? 'aid' THEN
      aid := w->'aid';
      IF (aid->>'kind')::integer = 0 AND (aid->>'starred')::boolean THEN
        PERFORM zorban_star(learner_id, aid->>'question', (aid->>'at')::numeric::bigint);
      ELSIF (aid->>'kind')::integer = 0 THEN
        PERFORM zorban_unstar(learner_id, aid->>'question');
      ELSIF (aid->>'kind')::integer = 1 THEN
        PERFORM zorban_marathon(learner_id,
          (SELECT COALESCE(string_agg(o.id, E'\n' ORDER BY o.n), '')
             FROM jsonb_array_elements_text(aid->'order') WITH ORDINALITY AS o (id, n)),
          (aid->>'position')::integer, (aid->>'mistakes')::integer);
      ELSIF (aid->>'kind')::integer = 2 THEN
        PERFORM zorban_marathon_place((aid->>'position')::integer, (aid->>'mistakes')::integer,
                                      learner_id);
      ELSE
        PERFORM zorban_memory_weights((aid->>'weightsOf')::integer, aid->>'weights',
          (aid->>'reviews')::numeric::bigint, (aid->>'logLoss')::float8,
          (aid->>'at')::numeric::bigint);
      END IF;
    END IF;
  END LOOP;
  RETURN jsonb_build_object('sent', jsonb_array_length(writes))::text;
END $body$)sql";
// Must match the parameter types in kSendFunction. That function checks before it writes: seen
// holds the memory each question will have after the answers so far, so two answers to one
// question pass when the second's before equals the first's after. Stability and difficulty may
// differ by 1e-9 of the stored value, or by a flat 1e-9 when it is below 1; a stored 200 allows
// 2e-7. The day must be equal. A question found moved is reported once, and its later answers are
// skipped.
const char* const kSendSignature = "zorban_send(TEXT)";

// A log-in (or a registration, $4 = 1) made while the PC could not ask the
// server: the learner's registration is the number's latest when it
// carries the name (for a registration: and its time, so one sent twice is
// made once), else a new one.
const char* const kLogInFunction =
    "CREATE OR REPLACE FUNCTION zorban_log_in(INTEGER, TEXT, BIGINT, INTEGER) RETURNS INTEGER"
    " LANGUAGE sql SECURITY DEFINER SET search_path = public, pg_temp AS $body$"
    " SELECT COALESCE((SELECT l.id FROM (SELECT id, name, registered_at FROM learners"
    " WHERE number = $1 ORDER BY id DESC LIMIT 1) l WHERE l.name = $2"
    " AND ($4 = 0 OR l.registered_at = $3)), zorban_add_learner($1, $2, $3)) $body$";
// Only the highest id of a number is looked at: if number 7 was registered with name A as id 3 and
// then with name B as id 9, a log-in with name A makes a new row. With $4 = 1 the same name at
// another time also gets a row of its own.
const char* const kLogInSignature = "zorban_log_in(INTEGER, TEXT, BIGINT, INTEGER)";

// The memory rows a PC replayed with new weights, all in one call: each row
// [learner, question, stability, difficulty, last day, due day].
const char* const kReplaceMemoryFunction =
    "CREATE OR REPLACE FUNCTION zorban_replace_memory(TEXT) RETURNS INTEGER"
    " LANGUAGE sql SECURITY DEFINER SET search_path = public, pg_temp AS $body$"
    " WITH kept AS (INSERT INTO question_memory"
    " (learner, question, stability, difficulty, last_day, due_day)"
    " SELECT (r->>0)::integer, r->>1, (r->>2)::float8, (r->>3)::float8,"
    " (r->>4)::numeric::bigint, (r->>5)::numeric::bigint FROM jsonb_array_elements($1::jsonb) r"
    " ON CONFLICT (learner, question) DO UPDATE SET"
    " stability = excluded.stability, difficulty = excluded.difficulty,"
    " last_day = excluded.last_day, due_day = excluded.due_day RETURNING 1)"
    " SELECT count(*)::integer FROM kept $body$";
// A call may hold a learner and question pair once: PostgreSQL refuses to update one row twice in
// a single ON CONFLICT statement, and the whole call fails. The day numbers go through numeric
// because bigint does not read text such as "20000.0".
const char* const kReplaceMemorySignature = "zorban_replace_memory(TEXT)";

const Definition& DefinitionOf(StoreWrite write) {
  for (const Definition& d : kWrites)
    if (d.write == write) return d;
  // Reached only by a StoreWrite without a row in kWrites. Each one has its row now; a new one
  // needs its own, or it would get Learner's statement.
  return kWrites[0];
}

// Two commas in "INTEGER, TEXT, BIGINT" give 3. A type with a comma of its own, such as
// NUMERIC(10, 2), would count as two.
int ArgumentCount(const Definition& d) {
  return static_cast<int>(QString::fromLatin1(d.arguments).count(QLatin1Char(',')) + 1);
}

// "?" in order becomes "$1", "$2", ...: none of the statements holds a "?"
// of its own.
QString Numbered(const char* statement) {
  // A SQL function's body names its parameters $1, $2 and so on. For Progress, "(?, ?, 1, ?, ?, ?,
  // ?)" becomes "($1, $2, 1, $3, $4, $5, $6)": the fixed 1 takes no number.
  QString sql;
  int n = 0;
  for (const QChar c : QString::fromLatin1(statement))
    sql += c == QLatin1Char('?') ? QStringLiteral("$%1").arg(++n) : QString(c);
  return sql;
}

}  // namespace

QString StoreWriteSql(StoreWrite write, const QSqlDatabase& db) {
  const Definition& d = DefinitionOf(write);
  if (db.driverName() != QLatin1String("QPSQL")) return QString::fromLatin1(d.statement);
  QStringList marks;
  for (int i = 0; i < ArgumentCount(d); ++i) marks << QStringLiteral("?");
  // Star becomes "SELECT zorban_star(?, ?, ?)", with as many marks as the plain statement has, so
  // callers bind alike for both stores.
  return QStringLiteral("SELECT %1(%2)").arg(QLatin1String(d.function), marks.join(u", "));
}

QStringList StoreWriteFunctions() {
  QStringList statements;
  // pg_temp stands last in search_path because PostgreSQL otherwise searches it first, and a
  // caller's temporary table could take the place of the real one while the owner's rights apply.
  for (const Definition& d : kWrites)
    statements << QStringLiteral(
                      "CREATE OR REPLACE FUNCTION %1(%2) RETURNS %3 LANGUAGE sql"
                      " SECURITY DEFINER SET search_path = public, pg_temp AS $body$ %4 $body$")
                      .arg(QLatin1String(d.function), QLatin1String(d.arguments),
                           QLatin1String(d.returns), Numbered(d.statement));
  // zorban_log_in has to follow the loop: it calls zorban_add_learner, and PostgreSQL by default
  // checks the body of a LANGUAGE sql function when it is created.
  statements << QString::fromLatin1(kSendFunction) << QString::fromLatin1(kLogInFunction)
             << QString::fromLatin1(kReplaceMemoryFunction);
  return statements;
}

QString StoreWriteSignature(StoreWrite write) {
  const Definition& d = DefinitionOf(write);
  // PostgreSQL tells functions of one name apart by their parameter types, so the types here come
  // from the same Definition as the CREATE text.
  return QStringLiteral("%1(%2)").arg(QLatin1String(d.function), QLatin1String(d.arguments));
}

QStringList StoreWriteSignatures() {
  QStringList signatures;
  for (const Definition& d : kWrites) signatures << StoreWriteSignature(d.write);
  // These three are kept by hand: a function added to StoreWriteFunctions outside kWrites needs
  // its signature here too, or the grants would miss it.
  signatures << QString::fromLatin1(kSendSignature) << QString::fromLatin1(kLogInSignature)
             << QString::fromLatin1(kReplaceMemorySignature);
  return signatures;
}

QStringList FrozenSqlFile(const QString& resource) {
  QFile file(resource);
  // A file that cannot be opened and one without statements both give an empty list.
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList statements;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    // Lines are not joined, so a statement spread over two would come out as two broken pieces.
    if (line.isEmpty() || line.startsWith(QLatin1String("--"))) continue;
    statements << (line.endsWith(QLatin1Char(';')) ? line.chopped(1) : line);
  }
  return statements;
}

// Once the checks pass, zorban_send goes through the writes in order: the receipt, the answers
// with their progress and memory rows, the finished set, then the aid. Memory entry i belongs to
// answer i. An aid of kind 0 stars or unstars, 1 stores a marathon, 2 moves its place, and another
// number stores weights for the learner in weightsOf. The n in the reply counts writes, not
// answers.
QString SendWritesSql() { return QStringLiteral("SELECT zorban_send($1)"); }

QString ReplaceMemorySql() { return QStringLiteral("SELECT zorban_replace_memory($1)"); }

QString LogInSql() {
  // CAST ties the numbers to the declared types, because PostgreSQL does not narrow a BIGINT to
  // INTEGER on its own when it looks for a function.
  return QStringLiteral(
      "SELECT zorban_log_in(CAST($1 AS INTEGER), $2, CAST($3 AS BIGINT), CAST($4 AS INTEGER))");
}

}  // namespace classroom
