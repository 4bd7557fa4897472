-- Version 4: the memory model's weights fitted to the answers kept, those
-- of the whole installation (learner 0) and those of a learner with enough
-- answers of their own (the weights are the 21 numbers, space-separated).
-- Its fill step (v4-fill.sql) replays every answer already kept into each
-- learner's memory of each question with the model of this version.
-- Shipped: never edited. One statement a line, as the store runs it.
CREATE TABLE IF NOT EXISTS memory_weights ( learner INTEGER NOT NULL, weights TEXT NOT NULL, reviews BIGINT NOT NULL, log_loss DOUBLE PRECISION NOT NULL, fitted_at BIGINT NOT NULL, PRIMARY KEY (learner));
