#pragma once
// The consent platform's form, drawn as UI over everything else: a first
// screen with "Accept all", "Reject all" and "Manage options", and a manage
// view with a switch per purpose and per listed vendor. A US player gets the
// US form instead: the current choice, "Do not sell or share my personal
// information" (RejectAllButton) and "Allow" (AcceptAllButton). Built under a
// persistent canvas "ConsentForm" so scene loads do not close it; it has no
// way out but an answer.

#include "engine/core/Component.h"

#include <set>

namespace engine::ui {
class Toggle;
}

namespace sdk::consent {

class ConsentForm final : public engine::Component {
public:
    // Sorts over ads (3000) and the loader, as the form must be answered first.
    static constexpr int kSortOrder = 4000;

    // Builds and opens the form (the US form for a US player); returns its root object.
    static engine::SceneObject* Open(bool usPrivacy = false);

    void AcceptAll();
    void RejectAll();
    void ManageOptions();
    void Back();
    void SaveChoices();

    // Escape (a gamepad's B) steps back from the manage view; the first
    // screen has no way out but an answer.
    void update() override;
    void onDestroy() override;

private:
    void build();
    void buildUs();
    engine::SceneObject* m_first = nullptr;
    engine::SceneObject* m_manage = nullptr;
    std::vector<std::pair<int, engine::ui::Toggle*>> m_purposes;
    std::vector<std::pair<int, engine::ui::Toggle*>> m_vendors;
};

} // namespace sdk::consent
