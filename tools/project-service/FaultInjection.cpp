#include "project-service/ServiceContext.h"


#include <algorithm>
#include <chrono>
#include <thread>

namespace project_service {
namespace {

// Starts like JSON, then is not: a parser must fail on it, not skip it.
std::string garbageBytes() {
    std::string out = "{\"Project";
    // A xorshift generator from a fixed, nonzero start gives the same bytes each run; from zero it
    // would yield only zeros. The 9 opening characters and 503 bytes make 512.
    std::uint32_t x = 0x9E3779B9u;
    for (int i = 0; i < 503; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out += char(x & 0xFF);
    }
    return out;
}

} // namespace

bool faultBeforeHandler(const FaultProfile& fault, const std::atomic<bool>& stopping, http::Response& res) {
    if (fault.kind == FaultKind::Error) {
        replyError(res, fault.status, "injected fault: error status");
        return false;
    }
    if (fault.kind == FaultKind::Slow) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(fault.delayMs);
        while (!stopping && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return true;
}

void faultAfterHandler(const FaultProfile& fault, http::Response& res) {
    const std::string type = res.header("Content-Type");
    switch (fault.kind) {
    case FaultKind::Cut: {
        // Announces the whole body, sends half of it, then drops the connection.
        auto body = std::make_shared<std::string>(std::move(res.body));
        res.setStream(body->size(), type, [body](std::size_t offset, std::string& out) {
            const std::size_t half = body->size() / 2;
            if (offset < half) out.append(*body, offset, half - offset);
            return offset < half;
        });
        break;
    }
    case FaultKind::Garbage: res.setContent(garbageBytes(), type.empty() ? "application/json" : type); break;
    case FaultKind::Oversized: {
        // The real answer, then blanks up to the size, streamed so the
        // service never holds it.
        auto body = std::make_shared<std::string>(std::move(res.body));
        const std::size_t total = std::max(fault.oversizedBytes, body->size());
        res.setStream(total, type, [body, total](std::size_t offset, std::string& out) {
            static const std::string blanks(64 * 1024, ' ');
            if (offset < body->size()) {
                out.append(*body, offset);
            } else {
                out.append(blanks, 0, std::min(blanks.size(), total - offset));
            }
            return true;
        });
        break;
    }
    default: break;
    }
}

} // namespace project_service
