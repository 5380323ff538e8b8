#pragma once

#include <string>

// Each shared library that links basictools has a logger of its own. Two of
// them loaded in one process (the plug-in and its processor library) would
// otherwise find the same log.conf, open the same file and cut and overwrite
// each other's lines: a library that sets a prefix here writes the configured
// file name with the prefix before its last component ("Corvana.log" becomes
// "processor-Corvana.log"), in the same folder. Set it before AcquireLog; it
// holds for this library's logger only.
void SetLogFilePrefix(const std::string& prefix);
