-- The classroom server's own tables, made before the first step: its schema
-- version, and the receipts of the writes it took, so a write sent twice is
-- kept once.
-- Shipped: never edited. One statement a line, as the store runs it.
CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS answer_receipts (receipt TEXT PRIMARY KEY);
