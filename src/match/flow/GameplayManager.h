#pragma once
// The countdown "3", "2", "1", "GO" (driving starts 4.6 s after enabling),
// the kill banner and the victory sound.

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/WeakRef.h"

namespace engine {
class Animator;
class AudioSource;
namespace ui {
class Text;
}
} // namespace engine

namespace match {

class CharacterManager;

class GameplayManager : public engine::Component {
public:
    // The first manager enabled.
    static GameplayManager* Instance();

    engine::WeakRef<engine::SceneObject> StartupObject;
    engine::WeakRef<engine::ui::Text> CountDown;
    std::shared_ptr<engine::AudioClip> TimerStart;
    std::shared_ptr<engine::AudioClip> TimerEnd;
    std::shared_ptr<engine::AudioClip> VictorySound;
    engine::WeakRef<engine::Animator> KillAnim;
    engine::WeakRef<engine::ui::Text> KillLog;
    engine::WeakRef<CharacterManager> CM;
    engine::WeakRef<engine::AudioSource> _Audio;

    void CharacterEliminated(const std::string& killed, const std::string& attacker);
    // Raised by every elimination with (killed, attacker), for observers such as replays and tools.
    // killed, attacker, and the banner text shown for it.
    engine::Event<const std::string&, const std::string&, const std::string&> OnCharacterEliminated;
    void Victory();
    void ResetLog();

    void onEnable() override;

private:
    engine::Routine countdown();
    void playOnce(const std::shared_ptr<engine::AudioClip>& clip);
};

} // namespace match
