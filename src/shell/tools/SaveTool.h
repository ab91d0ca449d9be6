#pragma once
// The `spintops save show|reset` sub-commands. The caller sets the data
// folder first (--data-dir); both use the shipped settings' project key.

#include <ostream>

namespace shell {

// Prints the unscrambled JSON of the stored save file. 0 when shown, 1 when
// there is no file, 2 when it cannot be read or is damaged.
int saveShow(std::ostream& out);
// The save system's reset (a legacy file, if any, is converted instead of
// the defaults being stored). 0 on success, 1 when no file could be written.
int saveReset(std::ostream& out);

} // namespace shell
