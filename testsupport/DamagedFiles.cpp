/*
 * Replaces a file's content with its first half, nothing or random bytes, and returns what was
 * written. It throws when the file cannot be opened or the write fails.
 */
#include "testsupport/DamagedFiles.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace Vantrel::TestSupport
{

const char* DamageName(EDamage damage)
{
    switch (damage)
    {
    case EDamage::kHalf:
        return "half";
    case EDamage::kEmpty:
        return "empty";
    case EDamage::kJunk:
        return "junk";
    }
    return "?";
}

std::string DamagedBytes(const std::string& good, EDamage damage)
{
    switch (damage)
    {
    case EDamage::kHalf:
        // Rounds down: 5 bytes leave 2, and a single byte leaves none.
        return good.substr(0, good.size() / 2);
    case EDamage::kEmpty:
        return std::string();
    case EDamage::kJunk:
        break;
    }
    // A fixed seed, so a failing run can be repeated with the same junk.
    std::mt19937 generator(20261229u);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string junk(good.size(), '\0');
    // A very short file can match by chance, so it draws again; empty content could never differ
    // and ends the loop.
    do
    {
        for (char& c : junk)
        {
            c = static_cast<char>(byte(generator));
        }
    } while (!junk.empty() && junk == good);
    return junk;
}

std::string DamageFile(const std::string& path, EDamage damage)
{
    std::string good;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
        {
            throw std::runtime_error("no file to damage: " + path);
        }
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const fs::file_time_type before = fs::last_write_time(path);
    const std::string bytes = DamagedBytes(good, damage);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
        {
            throw std::runtime_error("cannot damage " + path);
        }
    }
    // Set after the stream has closed, as a late flush would change the time again. The fixed step
    // makes the change visible even on a coarse clock.
    fs::last_write_time(path, before + std::chrono::seconds(5));
    return bytes;
}

} // namespace Vantrel::TestSupport
