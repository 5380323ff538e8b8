#pragma once

#include <string>

namespace Vantrel::TestSupport
{

// The ways a file on the user's disk is found damaged: cut in half (a write
// stopped by a full disk or a crash), emptied (a first start on a full
// disk), or overwritten with random bytes of the same length.
enum class EDamage
{
    kHalf,
    kEmpty,
    kJunk,
};

const char* DamageName(EDamage damage);

// The damaged form of good: its first half, nothing, or as many bytes drawn
// from a fixed seed (never the same bytes as good).
std::string DamagedBytes(const std::string& good, EDamage damage);

// Writes the damaged form of the file over it and moves its modification
// time a few seconds on, as a later write would: readers that go by the
// time see the change. The damaged bytes.
std::string DamageFile(const std::string& path, EDamage damage);

} // namespace Vantrel::TestSupport
