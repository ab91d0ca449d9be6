#pragma once
// One selectable player's unlock flag in the save file.

namespace shell {

struct PlayerData {
    bool isUnlocked = false;

    // The default only serves readers, which fill the flag from the file.
    explicit PlayerData(bool isUnlocked = false) : isUnlocked(isUnlocked) {}

    template <class V>
    void visit(V& v) {
        v("isUnlocked", isUnlocked);
    }
};

} // namespace shell
