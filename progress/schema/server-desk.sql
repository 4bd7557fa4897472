-- The instructor's writes on the classroom server: a learner's group and
-- the homework, each through a function of the schema's owner. No role but
-- the instructor's may call them ("classroom init" grants it): the PCs'
-- role only reads these tables. Made after the server's other objects.
-- Shipped: never edited. One statement a line, as the store runs it.
CREATE OR REPLACE FUNCTION zorban_set_learner_group(INTEGER, TEXT) RETURNS VOID LANGUAGE sql SECURITY DEFINER SET search_path = public, pg_temp AS $body$ DELETE FROM learner_groups WHERE learner = $1; INSERT INTO learner_groups (learner, group_name) SELECT $1, $2 WHERE $2 <> '' $body$;
CREATE OR REPLACE FUNCTION zorban_add_homework(INTEGER, INTEGER, TEXT, INTEGER, BIGINT, BIGINT) RETURNS INTEGER LANGUAGE sql SECURITY DEFINER SET search_path = public, pg_temp AS $body$ INSERT INTO homework (learner, kind, items, amount, set_at, due_day) VALUES ($1, $2, $3, $4, $5, $6) RETURNING id $body$;
CREATE OR REPLACE FUNCTION zorban_remove_homework(INTEGER) RETURNS BOOLEAN LANGUAGE sql SECURITY DEFINER SET search_path = public, pg_temp AS $body$ DELETE FROM homework WHERE id = $1 RETURNING true $body$;
REVOKE ALL ON FUNCTION zorban_set_learner_group(INTEGER, TEXT), zorban_add_homework(INTEGER, INTEGER, TEXT, INTEGER, BIGINT, BIGINT), zorban_remove_homework(INTEGER) FROM PUBLIC;
