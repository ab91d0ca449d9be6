-- Each event as the game sent it; `game` is a short hash of the game key,
-- never the key itself.
CREATE TABLE events (
    id BIGSERIAL PRIMARY KEY,
    received_at TIMESTAMPTZ NOT NULL,
    game TEXT NOT NULL,
    category TEXT NOT NULL,
    event JSONB NOT NULL
);
CREATE INDEX events_by_game_and_time ON events (game, received_at);
-- A batch id, kept by the client across retries, is stored once per game.
CREATE TABLE event_batches (
    game TEXT NOT NULL,
    batch_id TEXT NOT NULL,
    received_at TIMESTAMPTZ NOT NULL,
    PRIMARY KEY (game, batch_id)
);
