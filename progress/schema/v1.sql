-- Version 1: modes and verdicts as texts. Times are milliseconds since the
-- epoch (UTC), so that they sort and subtract the same in every database.
-- question_progress is one row per learner and question, kept in the
-- answer's transaction: the statistics read these few rows instead of every
-- answer.
-- Shipped: never edited. One statement a line, as the store runs it.
CREATE TABLE IF NOT EXISTS learners ( id INTEGER PRIMARY KEY, number INTEGER NOT NULL, name TEXT NOT NULL, registered_at BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS learners_by_number ON learners (number, id);
CREATE TABLE IF NOT EXISTS answers ( id INTEGER PRIMARY KEY, learner INTEGER NOT NULL REFERENCES learners (id), question TEXT NOT NULL, answer INTEGER NOT NULL, correct INTEGER NOT NULL, mode TEXT NOT NULL, answered_at BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS answers_by_learner ON answers (learner, answered_at);
CREATE TABLE IF NOT EXISTS question_progress ( learner INTEGER NOT NULL REFERENCES learners (id), question TEXT NOT NULL, answered INTEGER NOT NULL, answered_right INTEGER NOT NULL, right_streak INTEGER NOT NULL, last_right INTEGER NOT NULL, last_at BIGINT NOT NULL, PRIMARY KEY (learner, question));
CREATE TABLE IF NOT EXISTS finished_sets ( id INTEGER PRIMARY KEY, learner INTEGER NOT NULL REFERENCES learners (id), mode TEXT NOT NULL, ticket INTEGER NOT NULL, started_at BIGINT NOT NULL, ended_at BIGINT NOT NULL, verdict TEXT NOT NULL, reason TEXT NOT NULL, mistakes INTEGER NOT NULL, added INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sets_by_learner ON finished_sets (learner, mode, ended_at);
