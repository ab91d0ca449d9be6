#pragma once
// What a caller asks the sound controller to play, by purpose rather than by clip.

namespace shell {

enum class SoundType : int {
    GameSplash = 0,
    MenusMusic = 1,
    GamePlayMusic = 2,
    LevelComplete = 3,
    LevelFailed = 4,
    ButtonPressed = 5,
    CountDown = 6,
    VirtualItemPurchased = 7,
};

} // namespace shell
