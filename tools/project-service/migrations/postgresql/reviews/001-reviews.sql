CREATE TABLE reviews (
    id BIGSERIAL PRIMARY KEY,
    received_at TIMESTAMPTZ NOT NULL,
    project_id INTEGER NOT NULL,
    platform TEXT NOT NULL,
    version TEXT NOT NULL,
    user_id TEXT NOT NULL,
    rating SMALLINT NOT NULL,
    review TEXT NOT NULL,
    -- The client's request id, kept across its retries; NULL from older clients.
    request_id TEXT
);
CREATE UNIQUE INDEX reviews_by_request ON reviews (user_id, request_id) WHERE request_id IS NOT NULL;
CREATE INDEX reviews_by_project ON reviews (project_id, platform, version);
