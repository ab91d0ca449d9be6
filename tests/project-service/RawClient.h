#pragma once
// A plain TCP client on loopback for requests no HTTP library would send:
// partial headers, bad lengths, pipelined requests.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <utility>

namespace pstest {

class RawClient {
public:
    explicit RawClient(int port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(std::uint16_t(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~RawClient() {
        if (m_fd >= 0) ::close(m_fd);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return m_fd >= 0; }

    bool send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += std::size_t(n);
        }
        return true;
    }

    // What arrives until the server closes, `limit` bytes have come, or the
    // time is up; `closed` says whether the server closed.
    std::string receive(std::chrono::milliseconds within, std::size_t limit = 1u << 20, bool* closed = nullptr) {
        std::string out;
        const auto until = std::chrono::steady_clock::now() + within;
        if (closed) *closed = false;
        while (out.size() < limit) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0) break;
            char buf[16384];
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n <= 0) {
                if (closed) *closed = true;
                break;
            }
            out.append(buf, std::size_t(n));
        }
        return out;
    }

    // One whole answer (header and Content-Length bytes of body); what
    // arrived of it when the time is up. Bytes after it wait for the next call.
    std::string receiveResponse(std::chrono::milliseconds within) {
        const auto until = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < until) {
            const auto end = m_pending.find("\r\n\r\n");
            if (end != std::string::npos) {
                std::size_t length = 0;
                const auto at = m_pending.find("Content-Length: ");
                if (at != std::string::npos && at < end) length = std::stoul(m_pending.substr(at + 16));
                if (m_pending.size() >= end + 4 + length) {
                    std::string out = m_pending.substr(0, end + 4 + length);
                    m_pending.erase(0, out.size());
                    return out;
                }
            }
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buf[16384];
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            m_pending.append(buf, std::size_t(n));
        }
        return std::exchange(m_pending, {});
    }

    static int count(const std::string& haystack, const std::string& needle) {
        int n = 0;
        for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
        return n;
    }

private:
    int m_fd = -1;
    std::string m_pending;
};

} // namespace pstest
