-- A client's request id, kept across its retries, so a retried review is
-- stored once. Older clients send none (NULL), and never collide.
ALTER TABLE reviews ADD COLUMN request_id TEXT;
CREATE UNIQUE INDEX reviews_by_request ON reviews (user_id, request_id) WHERE request_id IS NOT NULL;
