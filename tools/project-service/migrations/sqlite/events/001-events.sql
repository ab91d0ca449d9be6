-- The events as the first versions of the service kept them.
CREATE TABLE IF NOT EXISTS events (
    id INTEGER PRIMARY KEY,
    received_at TEXT NOT NULL,
    game_key TEXT NOT NULL,
    category TEXT NOT NULL,
    event TEXT NOT NULL
);
