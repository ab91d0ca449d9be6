-- The reviews as the first versions of the service kept them.
CREATE TABLE IF NOT EXISTS reviews (
    id INTEGER PRIMARY KEY,
    received_at TEXT NOT NULL,
    project_id INTEGER NOT NULL,
    platform TEXT NOT NULL,
    version TEXT NOT NULL,
    user_id TEXT NOT NULL,
    rating INTEGER NOT NULL,
    review TEXT NOT NULL
);
