#pragma once
// SDL started for the desktop (video, events, game controllers) for the life
// of this object. A failed video start is reported, not thrown.

#include <string>

namespace backend::desktop {

class SdlSession {
public:
    SdlSession();
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

    bool video() const { return m_video; }
    const std::string& error() const { return m_error; }

private:
    bool m_video = false;
    std::string m_error;
};

} // namespace backend::desktop
