/*
 * Runs the opening of a match and later reports its eliminations. Enabling the component starts a
 * coroutine that steps the figures, starts the character manager's SpawnAI at "3" and calls
 * StartMovement after "GO". CharacterEliminated then writes the banner, triggers its animation and
 * raises an event for observers. Scene references are weak and looked up at each use, so an absent
 * one just skips its step.
 */
#include "match/flow/GameplayManager.h"

#include <algorithm>
#include <cctype>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/InstanceRef.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "match/flow/CharacterManager.h"

namespace match {

using namespace engine;

namespace {
WeakRef<GameplayManager>& current() { return instanceRef<GameplayManager>(); }
} // namespace

GameplayManager* GameplayManager::Instance() { return current().get(); }

void GameplayManager::onEnable() {
    // A later manager leaves a live holder in place; once that one is gone, the next to be enabled
    // takes over.
    if (!current()) current() = this;
    _Audio = getComponent<AudioSource>();
    CM = getComponent<CharacterManager>();
    startRoutine(countdown());
}

void GameplayManager::playOnce(const std::shared_ptr<AudioClip>& clip) {
    if (AudioSource* a = _Audio.get(); a && clip) a->playOneShot(clip);
}

Routine GameplayManager::countdown() {
    auto show = [this](const char* figure) {
        if (ui::Text* t = CountDown.get()) t->setText(figure);
    };
    if (SceneObject* o = StartupObject.get()) o->setActive(true);
    show("3");
    // Runs as the character manager's own routine alongside the countdown, which does not wait for
    // it to finish.
    if (CharacterManager* cm = CM.get()) cm->startRoutine(cm->SpawnAI());
    playOnce(TimerStart);
    co_await WaitForSeconds(1.2f);
    show("2");
    playOnce(TimerStart);
    co_await WaitForSeconds(1.2f);
    show("1");
    playOnce(TimerStart);
    co_await WaitForSeconds(1.2f);
    show("GO");
    playOnce(TimerEnd);
    co_await WaitForSeconds(1.0f);
    if (CharacterManager* cm = CM.get()) cm->StartMovement();
    if (SceneObject* o = StartupObject.get()) o->setActive(false);
}

// An empty attacker means self-elimination. Only the victim's name is upper-cased, and only for
// the banner: "Bob" killed by "Max" reads BOB and Max, while the event still carries "Bob".
void GameplayManager::CharacterEliminated(const std::string& killed, const std::string& attacker) {
    std::string name = killed;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    const std::string text = attacker.empty()
                                 ? "<color=red>" + name + "</color> ELIMINATED <color=red>ITSELF</color> !"
                                 : "<color=red>" + name + "</color> GOT ELIMINATED BY <color=red>" + attacker + "</color> !";
    if (ui::Text* t = KillLog.get()) t->setText(text);
    if (Animator* a = KillAnim.get()) a->setTrigger("Kill");
    OnCharacterEliminated.invoke(killed, attacker, text);
}

void GameplayManager::Victory() { playOnce(VictorySound); }

void GameplayManager::ResetLog() {
    ui::Text* t = KillLog.get();
    // With no text there is no banner to clear, so the trigger must not fire.
    if (!t || t->text().empty()) return;
    t->setText("");
    if (Animator* a = KillAnim.get()) a->setTrigger("Kill");
}

} // namespace match
