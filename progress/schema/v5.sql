-- Version 5: the instructor's desk. A learner's group is a free text the
-- instructor gives; homework is set for one registration or, with no
-- learner, for every one. Its items are ticket numbers, topics or question
-- ids, one a line; amount is the number of exams to pass; due_day is a
-- Julian day of the instructor's calendar. Whether a task is done is read
-- from the answers and sets after set_at, never stored.
-- Shipped: never edited. One statement a line, as the store runs it.
CREATE TABLE IF NOT EXISTS learner_groups ( learner INTEGER PRIMARY KEY REFERENCES learners (id), group_name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS homework ( id INTEGER PRIMARY KEY, learner INTEGER REFERENCES learners (id), kind INTEGER NOT NULL, items TEXT NOT NULL, amount INTEGER NOT NULL, set_at BIGINT NOT NULL, due_day BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS homework_by_learner ON homework (learner, due_day);
