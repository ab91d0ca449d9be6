#pragma once
// The mediation kit's inspector: a full-screen overlay over any scene, kept
// across scene loads (the demo reloads after an app-open ad), that shows
// what MediationState holds, refreshed twice a second, and offers the test
// modes as buttons. Keyboard and gamepad reach every button; S writes the
// state to "mediation-state.json" in the data folder; Escape closes it.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/WeakRef.h"
#include "mediation/inspector/MediationState.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace engine

namespace mediation {

inline constexpr const char* kInspectorObjectName = "Inspector";
inline constexpr const char* kMediationStateFile = "mediation-state.json";

class AW_Inspector final : public engine::Component {
public:
    // Opens the overlay (the existing one when it is open) and starts the event log.
    static AW_Inspector* Open();
    static AW_Inspector* Current();
    void Close();

    // The three panels' texts as shown now.
    std::string NetworksText() const;
    std::string ShowsText() const;
    std::string EventsText() const;
    const JournalFilter& Filter() const { return filter; }
    void CycleNetworkFilter();
    void CycleFormatFilter();
    // The error code the error buttons force next, per network.
    int AdMobErrorCode() const;
    int IronSourceErrorCode() const;
    void NextErrorCode(bool admob);

    void build();
    void update() override;
    void onDestroy() override;

private:
    void refresh();
    engine::WeakRef<engine::ui::Text> networks, shows, events;
    engine::WeakRef<engine::ui::Button> networkFilterButton, formatFilterButton, admobErrorButton, ironErrorButton;
    JournalFilter filter;
    int admobError = 0, ironError = 0;
    double nextRefresh = 0;
};

} // namespace mediation
