#pragma once

#include <string>

namespace Vantrel::JuceVantrelLib
{

class Database;

// Settles the files that preset changes interrupted before their end left
// set aside below the preset root (PresetAsidePath), by what the catalogue
// holds: a file whose row still names it goes back under its name (never
// over a file that is there), one whose row is gone or names another file
// is removed when it reads as a preset file; any other file of such a name
// is the user's and stays. A leftover that cannot be settled (a read-only catalogue or
// folder, a busy catalogue, a file in the way) stays and is logged with its
// path. Runs under the catalogue's write lock, so no change of another
// instance is under way meanwhile.
void SettlePresetLeftovers(Database& database, const std::string& root);

} // namespace Vantrel::JuceVantrelLib
