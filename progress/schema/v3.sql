-- Version 3: the learning aids' tables. Days are Julian day numbers of the
-- learner's calendar; the marathon's order is the question ids one a line.
-- Its fill step (v3-fill.sql) replays every answer already kept into each
-- learner's memory of each question.
-- Shipped: never edited. One statement a line, as the store runs it.
CREATE TABLE IF NOT EXISTS question_memory ( learner INTEGER NOT NULL REFERENCES learners (id), question TEXT NOT NULL, stability DOUBLE PRECISION NOT NULL, difficulty DOUBLE PRECISION NOT NULL, last_day BIGINT NOT NULL, due_day BIGINT NOT NULL, PRIMARY KEY (learner, question));
CREATE INDEX IF NOT EXISTS memory_by_due ON question_memory (learner, due_day);
CREATE TABLE IF NOT EXISTS starred_questions ( learner INTEGER NOT NULL REFERENCES learners (id), question TEXT NOT NULL, starred_at BIGINT NOT NULL, PRIMARY KEY (learner, question));
CREATE TABLE IF NOT EXISTS marathon_runs ( learner INTEGER PRIMARY KEY REFERENCES learners (id), question_order TEXT NOT NULL, position INTEGER NOT NULL, mistakes INTEGER NOT NULL);
