#include "content/scenes/MatchHud.h"

#include "content/components/ClearOfCoveredTop.h"
#include "content/components/FadeWhenIdle.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/ui/FlexibleUIAnimator.h"

namespace content {

using namespace engine;
using namespace engine::ui;

MatchHud buildMatchHud(SceneObject* parent) {
    MatchHud hud;
    hud.canvas = uiCanvas(parent, "HUD");

    const vec2 top(0.5f, 1.0f);
    hud.countdownPanel = uiElement(hud.canvas, "Countdown", vec2(0.5f), vec2(0, 40), vec2(400, 220));
    // Empty until the countdown sets it, so its first figure is a change like the others.
    hud.countdownText = uiText(hud.countdownPanel, "CountDownText", vec2(0.5f), vec2(0), vec2(400, 220), 150, "");
    auto* pulse = hud.countdownText->object().addComponent<match::FlexibleUIAnimator>();
    pulse->enableScaling = true;
    pulse->duration = 0.6f;
    pulse->scaleFrom = vec3(0.9f);
    pulse->scaleTo = vec3(1.1f);
    hud.countdownPanel->setActive(false);

    hud.lobbyLog = uiText(hud.canvas, "LobbyLog", top, vec2(0, -150), vec2(900, 44), 30);
    // The match writes its names in red: a dark rim makes them read on the
    // dark sky and on the light floor alike.
    hud.lobbyLog->setOutline(kHudOutline);
    hud.lobbyLog->object().addComponent<FadeWhenIdle>();
    hud.lobbyLog->object().addComponent<ClearOfCoveredTop>();

    hud.killText = uiText(hud.canvas, "KillBanner", top, vec2(0, -60), vec2(1000, 56), 34);
    hud.killText->setOutline(kHudOutline);
    SceneObject* banner = &hud.killText->object();
    // A banner ad at the top of the screen would hide who got whom.
    banner->addComponent<ClearOfCoveredTop>();
    hud.killAnimator = banner->addComponent<Animator>();
    // An interface animation: it finishes while the match is paused.
    hud.killAnimator->setUnscaledTime(true);
    AnimationClip rest("Rest", 0.1f, true);
    rest.scaleKey("", 0, vec3(1));
    AnimationClip pop("Pop", 0.35f, false);
    pop.scaleKey("", 0, vec3(0.2f)).scaleKey("", 0.2f, vec3(1.15f)).scaleKey("", 0.35f, vec3(1));
    hud.killAnimator->addState("Rest", rest);
    hud.killAnimator->addState("Pop", pop);
    hud.killAnimator->addAnyStateTransition("Pop").whenTrigger("Kill");
    hud.killAnimator->findState("Pop")->addTransition("Rest").withExitTime(1);

    SceneObject* players = uiElement(hud.canvas, "PlayersPanel", vec2(0, 1), vec2(130, -50), vec2(220, 70));
    players->addComponent<ClearOfCoveredTop>();
    uiText(players, "Label", vec2(0.5f, 1), vec2(0, -14), vec2(220, 28), 22, "RIVALS LEFT");
    hud.playersText = uiText(players, "PlayersText", vec2(0.5f, 0), vec2(0, 20), vec2(220, 40), 36, "0");

    hud.scorePanel = uiElement(hud.canvas, "ScorePanel", vec2(1, 1), vec2(-130, -50), vec2(220, 70));
    hud.scorePanel->addComponent<ClearOfCoveredTop>();
    uiText(hud.scorePanel, "Label", vec2(0.5f, 1), vec2(0, -14), vec2(220, 28), 22, "KILLS");
    hud.scoreText = uiText(hud.scorePanel, "ScoreText", vec2(0.5f, 0), vec2(0, 20), vec2(220, 40), 36, "0");
    hud.levelText = uiText(hud.canvas, "LevelText", vec2(1, 1), vec2(-130, -104), vec2(220, 30), 24, "");
    hud.levelText->setColor({1, 0.82f, 0.25f, 1});
    // The lowest of the corner lines: the light floor often lies under it.
    hud.levelText->setOutline(kHudOutline);
    hud.levelText->object().addComponent<ClearOfCoveredTop>();

    // Near the player's top, which the follow view keeps in the middle; on a
    // dark pill, so it reads over the light floor too.
    hud.protectionBadge = uiElement(hud.canvas, "ProtectionBadge", vec2(0.5f), vec2(0, -40), vec2(300, 50));
    auto* pill = hud.protectionBadge->addComponent<Image>(palette::strip);
    pill->setSprite("pill");
    pill->setRaycastTarget(false);
    hud.protectionText = uiText(hud.protectionBadge, "ProtectionText", vec2(0.5f), vec2(0), vec2(300, 44), 32, "");
    hud.protectionText->setColor({0.55f, 0.9f, 1, 1});
    hud.protectionBadge->setActive(false);
    return hud;
}

} // namespace content
