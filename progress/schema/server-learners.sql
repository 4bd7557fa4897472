-- The classroom's learners' list and numbers: with a server, the server hands
-- out the numbers and keeps each number's name, so PCs with content trees of
-- their own never give one number twice and follow one list. Made after the
-- server's other objects, from the registrations it holds already.
-- Shipped: never edited. One statement a line, as the store runs it.
CREATE SEQUENCE IF NOT EXISTS learner_numbers AS INTEGER MINVALUE 1 MAXVALUE 99 CYCLE;
CREATE TABLE IF NOT EXISTS learner_names (number INTEGER PRIMARY KEY CHECK (number BETWEEN 1 AND 99), name TEXT NOT NULL, registered_at BIGINT NOT NULL);
DO $do$ BEGIN IF to_regclass('learners') IS NOT NULL THEN INSERT INTO learner_names (number, name, registered_at) SELECT DISTINCT ON (number) number, name, registered_at FROM learners WHERE number BETWEEN 1 AND 99 ORDER BY number, id DESC ON CONFLICT (number) DO NOTHING; PERFORM setval('learner_numbers', latest.number, true) FROM (SELECT number FROM learners WHERE number BETWEEN 1 AND 99 ORDER BY id DESC LIMIT 1) AS latest; END IF; END $do$;
CREATE OR REPLACE FUNCTION zorban_take_learner_number() RETURNS INTEGER LANGUAGE sql SECURITY DEFINER SET search_path = public, pg_temp AS $body$ SELECT nextval('learner_numbers')::INTEGER $body$;
CREATE OR REPLACE FUNCTION zorban_give_back_learner_number(INTEGER) RETURNS BOOLEAN LANGUAGE sql SECURITY DEFINER SET search_path = public, pg_temp AS $body$ SELECT setval('learner_numbers', $1, false) IS NOT NULL FROM learner_numbers WHERE last_value = $1 AND is_called $body$;
CREATE OR REPLACE FUNCTION zorban_name_learner(INTEGER, TEXT, BIGINT) RETURNS INTEGER LANGUAGE sql SECURITY DEFINER SET search_path = public, pg_temp AS $body$ INSERT INTO learner_names (number, name, registered_at) VALUES ($1, $2, $3) ON CONFLICT (number) DO UPDATE SET name = EXCLUDED.name, registered_at = EXCLUDED.registered_at RETURNING number $body$;
