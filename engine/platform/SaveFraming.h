#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Corvel
{

struct SaveFrameResult
{
    bool ok = false;
    std::string payload;
    std::string error;

    explicit operator bool() const { return ok; }
};

/// The byte framing of a save file: a fixed header, then the payload (the UTF-8 JSON text).
///
///   offset  size  field
///   0       4     magic, the ASCII bytes "DDSV"
///   4       4     format version, uint32 little-endian (currently 1)
///   8       4     payload length in bytes, uint32 little-endian
///   12      4     CRC-32 of the payload, uint32 little-endian (IEEE 802.3 / zlib: reflected polynomial
///                 0xEDB88320, initial value 0xFFFFFFFF, final XOR 0xFFFFFFFF)
///   16      n     payload
///
/// The file holds exactly one frame: trailing bytes, like missing ones, make it damaged. The checksum
/// catches a torn or bit-flipped file that would otherwise still parse as JSON.
class SaveFraming
{
public:
    static constexpr char kMagic[4] = {'D', 'D', 'S', 'V'};
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::size_t kHeaderSize = 16;

    /// The framed bytes. A payload must be under 4 GiB (a save is a few kilobytes).
    static std::string Encode(std::string_view payload);
    /// The payload, or why the bytes are not a valid frame: too short for the header, bad magic,
    /// unknown version, a length that does not match the bytes present, or a bad checksum.
    static SaveFrameResult Decode(std::string_view bytes);

    static std::uint32_t Crc32(std::string_view bytes);
};

} // namespace Corvel
