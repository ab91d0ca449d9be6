// spotlight-load: what a playing spotlight video and a running download cost
// the desktop frame. A window plays a campaign clip (looping) into a texture
// through the engine's video player, while the engine's HTTP client streams
// a large file from a loopback server into a file, one download after the
// other, for the whole run. At the end it prints the desktop runner's frame
// times, the downloads' throughput against the `curl` command fetching the
// same file from the same server, and the process's peak memory, so runs
// with files of different sizes show whether memory follows the file.
//
//   spotlight-load [--seconds 60] [--megabytes 64] [--rate-mbps 0]
//
// --rate-mbps throttles the server (megabytes per second; 0: as fast as it goes).

#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/desktop/DesktopRunner.h"
#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "engine/ui/Builders.h"
#include "engine/ui/RawImage.h"
#include "engine/video/VideoPlayer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Owns the downloads and the timed quit, and times whole frames (logic,
// render, swap and the limiter's wait) from one update to the next.
class Driver final : public engine::Component {
public:
    std::vector<double> frames; // milliseconds, after the first second
    void update() override {
        const double t = now();
        if (m_last > 0 && t - m_start > 1.0) frames.push_back((t - m_last) * 1000);
        if (m_start == 0) m_start = t;
        m_last = t;
    }

private:
    double m_start = 0, m_last = 0;
};

struct Options {
    double seconds = 60;
    std::size_t megabytes = 64;
    double rateMbps = 0;
};

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}


// Seconds `curl` takes to fetch the address into `file`; negative when it fails.
double timeCurl(const std::string& url, const fs::path& file) {
    std::string program = "curl";
    std::string silent = "-sS", output = "-o", target = file.string(), address = url;
    char* argv[] = {program.data(), silent.data(), output.data(), target.data(), address.data(), nullptr};
    const double start = now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? now() - start : -1;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const double value = std::atof(argv[i + 1]);
        if (name == "--seconds") o.seconds = value;
        else if (name == "--megabytes") o.megabytes = std::size_t(value);
        else if (name == "--rate-mbps") o.rateMbps = value;
        else {
            std::cerr << "spotlight-load: unknown option " << name << "\n";
            return 2;
        }
    }
    const std::size_t bytes = o.megabytes << 20;

    httplib::Server server;
    server.Get("/big.mp4", [&](const httplib::Request&, httplib::Response& res) {
        const double rate = o.rateMbps * 1024 * 1024;
        const double start = now();
        res.set_content_provider(bytes, "video/mp4", [&, rate, start](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (rate > 0) {
                const double due = start + double(offset) / rate;
                while (now() < due) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Made as it goes, so the file's size shows in no one's memory.
            std::string chunk(std::min<std::size_t>(256 * 1024, bytes - offset), '\0');
            for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = char(((offset + i) * 2654435761u) >> 13);
            return sink.write(chunk.data(), chunk.size());
        });
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/big.mp4";
    const fs::path scratch = fs::temp_directory_path() / ("spotlight-load-" + std::to_string(::getpid()));
    fs::create_directories(scratch);

    std::vector<double> frameTimes;
    int downloads = 0;
    double downloadSeconds = 0;
    std::uint64_t downloaded = 0;
    const long peakBefore = peakKilobytes();

    backend::desktop::DesktopOptions desktop;
    desktop.title = "Spotlight load";
    desktop.boot = [&](engine::Engine&, const backend::desktop::DesktopOptions&) {
        engine::SceneObject* canvas = engine::ui::uiCanvas(nullptr, "Canvas", 0);
        auto texture = std::make_shared<engine::RenderTexture>(480, 270);
        engine::ui::uiElement(canvas, "Video", engine::ui::kCentre, engine::vec2(0), engine::vec2(896, 504))
            ->addComponent<engine::ui::RawImage>(texture);
        auto* player = canvas->addComponent<engine::VideoPlayer>();
        player->setTargetTexture(texture);
        player->setLooping(true);
        player->setUrl((fs::path(engine::Resources::root()) / "ProjectService/videos/marble-rush.mp4").lexically_normal().string());
        player->play();

        // One download after the other until the time is up.
        auto* driver = canvas->addComponent<Driver>();
        auto next = std::make_shared<std::function<void()>>();
        *next = [&, next, canvas] {
            const double start = now();
            // A new name each time: replacing a large file would make its removal part of the frame.
            const fs::path target = scratch / ("big-" + std::to_string(downloads) + ".mp4");
            engine::HttpClient::get().send(engine::HttpRequest::get(url).saveTo(target, bytes).setTimeouts(10, 3600),
                                           *canvas->getComponent<Driver>(),
                                           [&, next, start](const engine::HttpResponse& r) {
                                               if (!r.succeeded()) {
                                                   engine::Log::error("spotlight-load: download failed: " + r.error);
                                                   return;
                                               }
                                               // The previous copy goes off the game thread.
                                               std::thread([file = r.file] {
                                                   std::error_code ec;
                                                   fs::remove(file, ec);
                                               }).detach();
                                               ++downloads;
                                               downloadSeconds += now() - start;
                                               downloaded += r.bytesReceived;
                                               (*next)();
                                           });
        };
        (*next)();
        driver->invoke([&frameTimes, driver] {
            frameTimes = driver->frames;
            engine::AppInfo::quit();
        }, float(o.seconds));
        return true;
    };
    const int status = backend::desktop::runDesktop(desktop);

    std::sort(frameTimes.begin(), frameTimes.end());
    const auto over = std::count_if(frameTimes.begin(), frameTimes.end(), [](double ms) { return ms > 33; });
    if (!frameTimes.empty())
        std::printf("whole frames after the first second: %zu, median %.2f ms, p99 %.2f ms, max %.2f ms, over 33 ms: %ld\n",
                    frameTimes.size(), frameTimes[frameTimes.size() / 2], frameTimes[frameTimes.size() * 99 / 100],
                    frameTimes.back(), long(over));
    const double ours = downloads > 0 ? double(downloaded) / downloadSeconds / (1 << 20) : 0;
    const double curlSeconds = timeCurl(url, scratch / "curl.mp4"); // at the same rate limit
    const double theirs = curlSeconds > 0 ? double(bytes) / curlSeconds / (1 << 20) : 0;
    std::printf("downloads: %d of %zu MB, engine %.1f MB/s, curl %.1f MB/s, ratio %.2f\n", downloads, o.megabytes, ours,
                theirs, theirs > 0 ? ours / theirs : 0.0);
    std::printf("peak memory: %ld KB (before the window: %ld KB)\n",
                peakKilobytes(), peakBefore);
    server.stop();
    serving.join();
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return status;
}
