/*
 * Inflates a gzip body chunk by chunk through a fixed 16 KiB buffer, giving up as soon as the
 * output would pass the caller's limit.
 */
#include "project-service/Gzip.h"

#include <zlib.h>

namespace project_service {

std::optional<std::string> gunzip(std::string_view data, std::size_t maxBytes, GunzipError& error) {
    // Set up front, so the failure exits report NotGzip unless the size check says otherwise.
    error = GunzipError::NotGzip;
    z_stream z{};
    // 16 + MAX_WBITS: a gzip wrapper, and only that.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    std::string out;
    char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        const std::size_t produced = sizeof chunk - z.avail_out;
        // Tested before appending, so the output never holds more than maxBytes; exactly maxBytes
        // is still accepted.
        if (out.size() + produced > maxBytes) {
            error = GunzipError::TooLarge;
            inflateEnd(&z);
            return std::nullopt;
        }
        out.append(chunk, produced);
        if (rc == Z_OK && produced == 0 && z.avail_in == 0) break; // truncated stream
    }
    // Input left after the end of the stream, such as a second gzip member, makes the data invalid
    // too.
    const bool complete = rc == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!complete) return std::nullopt;
    error = GunzipError::None;
    return out;
}

} // namespace project_service
