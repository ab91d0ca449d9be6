#pragma once
// The inspector's test modes: cases a developer can hardly meet by chance,
// forced for this session only. Each is logged ("Inspector: …") and none is
// persisted, except the consent reset, which persists what a real reset
// persists (the stored answer goes, so the next launch asks as a first launch).

#include <string>

namespace mediation {

enum class ForcedLoad { Fill, NoFill, Error };

struct TestModes {
    // The next load of `network` ("admob", "ironsource"), any format. An
    // error carries `code` (the network's own). False without the stand-ins.
    static bool ForceNextLoad(const std::string& network, ForcedLoad outcome, int code = 0);
    // "fill", "no fill", "error 3"; empty when nothing is forced.
    static std::string ForcedNextLoad(const std::string& network);
    // Moves the first network of the priority list to its end (this session).
    static void RotateWaterfall();
    // The loaded AdMob app-open ad counts as expired from now; false without one.
    static bool ExpireAppOpen();
    // Removes the stored consent answer and the consent step's record.
    static void ResetConsent();
};

} // namespace mediation
