#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// Writes ZIP files byte by byte, so that tests can make the archives no
// well-behaved writer makes: hostile names, link entries, sizes that lie.
struct SRawEntry
{
    std::string mName;
    std::string mData;
    uint32_t mUnixMode = 0100644;
    bool mDeflate = true;
    // Written as the uncompressed size when set, whatever the data holds.
    int64_t mDeclaredSize = -1;
};

inline void PutLE(std::string& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
    {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

inline std::string RawDeflate(const std::string& data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

inline void WriteRawZip(const std::string& path, const std::vector<SRawEntry>& entries)
{
    std::string file;
    std::string central;
    for (const SRawEntry& entry : entries)
    {
        const bool directory = !entry.mName.empty() && entry.mName.back() == '/';
        const bool deflate = entry.mDeflate && !directory;
        const std::string stored = deflate ? RawDeflate(entry.mData) : entry.mData;
        const uint32_t crc = static_cast<uint32_t>(crc32(
            0, reinterpret_cast<const Bytef*>(entry.mData.data()), static_cast<uInt>(entry.mData.size())));
        const uint64_t size =
            entry.mDeclaredSize >= 0 ? static_cast<uint64_t>(entry.mDeclaredSize) : entry.mData.size();
        const uint64_t offset = file.size();
        const auto common = [&](std::string& out)
        {
            PutLE(out, 20, 2);              // version needed
            PutLE(out, 0, 2);               // flags
            PutLE(out, deflate ? 8 : 0, 2); // method
            PutLE(out, 0, 2);               // time
            PutLE(out, 0x21, 2);            // date
            PutLE(out, crc, 4);
            PutLE(out, stored.size(), 4);
            PutLE(out, size, 4);
            PutLE(out, entry.mName.size(), 2);
            PutLE(out, 0, 2); // extra
        };
        PutLE(file, 0x04034b50, 4);
        common(file);
        file += entry.mName;
        file += stored;

        PutLE(central, 0x02014b50, 4);
        PutLE(central, 0x0314, 2); // made by Unix
        common(central);
        PutLE(central, 0, 2); // comment
        PutLE(central, 0, 2); // disk
        PutLE(central, 0, 2); // internal attributes
        const uint32_t mode = directory ? 040755 : entry.mUnixMode;
        PutLE(central, (static_cast<uint64_t>(mode) << 16) | (directory ? 0x10 : 0), 4);
        PutLE(central, offset, 4);
        central += entry.mName;
    }
    const uint64_t centralOffset = file.size();
    file += central;
    PutLE(file, 0x06054b50, 4);
    PutLE(file, 0, 2);
    PutLE(file, 0, 2);
    PutLE(file, entries.size(), 2);
    PutLE(file, entries.size(), 2);
    PutLE(file, central.size(), 4);
    PutLE(file, centralOffset, 4);
    PutLE(file, 0, 2);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
}
