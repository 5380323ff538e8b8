#pragma once

#include <cstdint>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// Places a located sample file into the folder where a preset expects it.
// The expected path comes from preset data, so the copy happens only when
// that folder lies inside the samples root once both are made canonical
// (links resolved, no ".." left); the folder is created when missing. An
// existing file of the chosen name is never replaced: one with the same
// bytes is used as it is, a different one makes the copy take the first
// free "stem_1.ext", "stem_2.ext", ... The copy goes to a temporary file in
// the folder first and is then linked to its name.
//
// Returns the path the sample now has in that folder, or the empty text when
// nothing was placed there (error then says why).
std::string CopySampleIntoExpectedFolder(const std::string& chosenFile, const std::string& expectedPath,
                                         const std::string& samplesRoot, std::string& error);

// True when path is a regular file of at most maxBytes bytes (checked before
// anything reads it).
bool IsFileWithinSize(const std::string& path, uintmax_t maxBytes);

} // namespace Vantrel::JuceVantrelLib
