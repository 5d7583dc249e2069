/*
 * Wraps a payload in a checked frame and unwraps it again. Encode writes the magic, the version,
 * the payload length and the payload's CRC-32, then the payload itself. Decode checks those fields
 * in the same order and copies the payload out only after the checksum matches. The first check
 * that fails ends decoding, with its reason in the result's error text.
 */
#include "engine/platform/SaveFraming.h"

#include <array>
#include <limits>

namespace Corvel
{

namespace
{
constexpr std::array<std::uint32_t, 256> MakeCrcTable()
{
    // Entry i is the CRC remainder of the single byte i after eight shift steps, so Crc32 can take
    // a whole byte per lookup.
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i)
    {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
        {
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

void PutU32(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        // Shifting fixes the byte order whatever the host's is: 0x01020304 is written as 04 03 02
        // 01.
        out.push_back(static_cast<char>((value >> shift) & 0xFFu));
    }
}

std::uint32_t GetU32(std::string_view bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
    {
        // The step through unsigned char matters where char is signed: a byte such as 0x80 would
        // otherwise sign-extend and set all the higher bits.
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    }
    return value;
}

SaveFrameResult Rejected(std::string error)
{
    SaveFrameResult result;
    result.error = std::move(error);
    return result;
}
} // namespace

std::uint32_t SaveFraming::Crc32(std::string_view bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes)
    {
        crc = kCrcTable[(crc ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

std::string SaveFraming::Encode(std::string_view payload)
{
    // The length field has 32 bits. The empty result cannot pass for a frame, as even an empty
    // payload gives a full header.
    if (payload.size() > std::numeric_limits<std::uint32_t>::max())
    {
        return {};
    }
    std::string out;
    out.reserve(kHeaderSize + payload.size());
    out.append(kMagic, sizeof(kMagic));
    PutU32(out, kVersion);
    PutU32(out, static_cast<std::uint32_t>(payload.size()));
    PutU32(out, Crc32(payload));
    out.append(payload);
    return out;
}

SaveFrameResult SaveFraming::Decode(std::string_view bytes)
{
    // Must come first: GetU32 does no bounds check, and the fixed offsets below rely on a whole
    // header.
    if (bytes.size() < kHeaderSize)
    {
        return Rejected("truncated: " + std::to_string(bytes.size()) + " bytes, shorter than the " +
                        std::to_string(kHeaderSize) + "-byte header");
    }
    if (bytes.substr(0, sizeof(kMagic)) != std::string_view(kMagic, sizeof(kMagic)))
    {
        return Rejected("not a save file (bad magic)");
    }
    const std::uint32_t version = GetU32(bytes, 4);
    if (version != kVersion)
    {
        return Rejected("unknown format version " + std::to_string(version));
    }
    const std::uint32_t length = GetU32(bytes, 8);
    const std::size_t present = bytes.size() - kHeaderSize;
    // Compared for equality, so both missing and extra bytes fail: a 20-byte input must declare a
    // length of 4.
    if (length != present)
    {
        return Rejected("payload length " + std::to_string(length) + " does not match the " +
                        std::to_string(present) + " bytes present");
    }
    const std::string_view payload = bytes.substr(kHeaderSize);
    if (Crc32(payload) != GetU32(bytes, 12))
    {
        return Rejected("checksum mismatch");
    }
    SaveFrameResult result;
    result.ok = true;
    result.payload = std::string(payload);
    return result;
}

} // namespace Corvel
