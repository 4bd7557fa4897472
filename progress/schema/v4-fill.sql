-- The fill of version 4: every answer kept, in the order replayed, then one
-- memory row per learner and question as the memory model leaves it
-- (bound: learner, question, stability, difficulty, last_day, due_day).
-- Shipped: never edited. One statement a line, as the store runs it.
SELECT learner, question, correct, answered_at FROM answers ORDER BY learner, question, answered_at, id;
INSERT INTO question_memory (learner, question, stability, difficulty, last_day, due_day) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (learner, question) DO UPDATE SET stability = excluded.stability, difficulty = excluded.difficulty, last_day = excluded.last_day, due_day = excluded.due_day;
