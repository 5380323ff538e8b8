/*
 * Reads a fixture of whitespace-separated hexadecimal tokens into bytes, one per token; a file
 * that cannot be opened gives an empty vector.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace Vantrel::TestSupport
{

inline std::vector<char> ReadHexFixture(const std::string& name)
{
    std::ifstream file(std::string(CORVANA_INSTRUMENT_TEST_DATA) + "/" + name);
    std::vector<char> bytes;
    std::string token;
    while (file >> token)
        bytes.push_back(static_cast<char>(std::stoul(token, nullptr, 16)));
    return bytes;
}

} // namespace Vantrel::TestSupport
