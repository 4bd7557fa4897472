-- Version 2: modes and exam reasons as codes, the verdict as a pass flag.
-- Each table is rebuilt (new table, copy, drop, rename), the one way to
-- change a column's type that every database knows. The words are those
-- version 1 wrote; a passed exam's verdict began "Экзамен сдан.".
-- Shipped: never edited. One statement a line, as the store runs it.
CREATE TABLE answers_new ( id INTEGER PRIMARY KEY, learner INTEGER NOT NULL REFERENCES learners (id), question TEXT NOT NULL, answer INTEGER NOT NULL, correct INTEGER NOT NULL, mode INTEGER NOT NULL, answered_at BIGINT NOT NULL);
INSERT INTO answers_new (id, learner, question, answer, correct, mode, answered_at) SELECT id, learner, question, answer, correct, CASE mode WHEN 'ticket' THEN 1 WHEN 'topic' THEN 2 WHEN 'marathon' THEN 3 WHEN 'exam' THEN 4 WHEN 'mistakes' THEN 5 ELSE 0 END, answered_at FROM answers;
DROP TABLE answers;
ALTER TABLE answers_new RENAME TO answers;
CREATE INDEX answers_by_learner ON answers (learner, answered_at);
CREATE TABLE finished_sets_new ( id INTEGER PRIMARY KEY, learner INTEGER NOT NULL REFERENCES learners (id), mode INTEGER NOT NULL, ticket INTEGER NOT NULL, started_at BIGINT NOT NULL, ended_at BIGINT NOT NULL, passed INTEGER NOT NULL, reason INTEGER NOT NULL, mistakes INTEGER NOT NULL, added INTEGER NOT NULL);
INSERT INTO finished_sets_new (id, learner, mode, ticket, started_at, ended_at, passed, reason, mistakes, added) SELECT id, learner, CASE mode WHEN 'ticket' THEN 1 WHEN 'topic' THEN 2 WHEN 'marathon' THEN 3 WHEN 'exam' THEN 4 WHEN 'mistakes' THEN 5 ELSE 0 END, ticket, started_at, ended_at, CASE WHEN LTRIM(verdict) LIKE 'Экзамен сдан%' THEN 1 ELSE 0 END, CASE reason WHEN 'две ошибки в одном блоке' THEN 1 WHEN 'три ошибки' THEN 2 WHEN 'ошибка в дополнительных вопросах' THEN 3 WHEN 'время истекло' THEN 4 ELSE 0 END, mistakes, added FROM finished_sets;
DROP TABLE finished_sets;
ALTER TABLE finished_sets_new RENAME TO finished_sets;
CREATE INDEX sets_by_learner ON finished_sets (learner, mode, ended_at);
