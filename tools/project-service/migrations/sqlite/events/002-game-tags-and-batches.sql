-- Rows name their game by a short hash of its key, never the key itself
-- (game_tag() is defined by the service on its connection); an index serves
-- reading a game's events by time; a batch id, kept by the client across
-- retries, is stored once per game so a repeated batch stores nothing.
UPDATE events SET game_key = game_tag(game_key);
ALTER TABLE events RENAME COLUMN game_key TO game;
CREATE INDEX events_by_game_and_time ON events (game, received_at);
CREATE TABLE event_batches (
    game TEXT NOT NULL,
    batch_id TEXT NOT NULL,
    received_at TEXT NOT NULL,
    PRIMARY KEY (game, batch_id)
) WITHOUT ROWID;
