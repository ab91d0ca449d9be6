#pragma once
// Fades a text element out once its text has stayed unchanged for a while,
// and shows it again on the next change: the lobby log's last line would
// otherwise sit over the whole battle.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/OpacityGroup.h"

namespace content {

class FadeWhenIdle : public engine::Component {
public:
    float holdSeconds = 2.5f;
    float fadeSeconds = 0.6f;

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    engine::ui::OpacityGroup* m_group = nullptr;
    float m_idle = 0;
    engine::ListenerId m_listener = 0;
};

} // namespace content
