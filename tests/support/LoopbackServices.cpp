// Linked into every test program whose code may fetch: the service addresses
// default to a loopback port that is bound but never listens, so a fetch a
// test did not aim anywhere is refused at once instead of looking up the
// publisher's host on the real network. Tests that want a service still
// point the settings at their own.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "shared/ServiceSettings.h"

namespace {

// Held for the life of the program (and its forked workers), so no other
// process can start listening on the port meanwhile.
int reserveClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return 0;
    }
    return ntohs(addr.sin_port);
}

const bool kServicesOnLoopback = [] {
    const int port = reserveClosedPort();
    if (port == 0) std::fprintf(stderr, "tests: no loopback port could be reserved; using port 9\n");
    const std::string base = "http://127.0.0.1:" + std::to_string(port == 0 ? 9 : port);
    shared::ServiceSettings services;
    services.CoreUrl = services.ApiUrl = services.ToolsUrl = services.AnalyticsUrl = base;
    shared::ServiceSettings::SetDefaults(services);
    return true;
}();

} // namespace
