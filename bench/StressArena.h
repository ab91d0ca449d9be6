#pragma once
// A square arena for many tops, built into the real gameplay scene in place
// of its three arenas: a floor sized to give each top the floor area it has
// in the real arenas, probe-only edge markers, exit volumes hugging the rim
// and framing it from afar, one spawn point (the player's, at the centre) and
// a grid of waypoints. The lobby spawns the player; the bots come directly
// from the real template (spawnStressBots), since a lobby of a thousand would
// take minutes of game time.

namespace engine {
class Scene;
}

namespace bench {

// Builds the gameplay scene with the stress arena for `tops` tops.
void buildStressGamePlayScene(engine::Scene& scene, int tops);

// Half the side of the stress arena for `tops` tops.
float stressArenaHalfSide(int tops);

// Spawns `count` bots from the bot template on a grid over the arena's floor,
// named as the lobby would; each registers with the CharacterManager as it starts.
void spawnStressBots(int count, int tops);

} // namespace bench
