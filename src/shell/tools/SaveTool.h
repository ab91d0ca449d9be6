#pragma once
// The `spintops save show|reset` sub-commands. The caller sets the data
// folder first (--data-dir); both use the shipped settings' project key.

#include <ostream>

namespace shell {

// Prints the unscrambled JSON of the stored save file, read as the game
// reads it. 0 when shown, 1 when there is no file, 2 when it is damaged or
// has fields the game cannot read (which are listed).
int saveShow(std::ostream& out);
// The save system's reset (a legacy file, if any, is converted instead of
// the defaults being stored). 0 on success; 1, with the reason, when nothing
// was stored (the previous file is then as it was).
int saveReset(std::ostream& out);

} // namespace shell
