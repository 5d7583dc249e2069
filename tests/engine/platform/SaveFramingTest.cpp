/*
 * Pins down the byte layout of a save frame and the refusal of altered ones. Encode puts a 16-byte
 * header before the payload: four tag bytes, then version, payload length and CRC-32. Decode gives
 * the payload back, or a result that is not ok, with an error text and an empty payload. Apart
 * from the empty input, each damage case alters one good frame, and the error text shows which
 * check caught it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/platform/SaveFraming.h"

using namespace Corvel;

namespace
{
// Puts the lowest byte first whatever the machine's own byte order: U32(9) gives 09 00 00 00.
std::string U32(std::uint32_t v)
{
    std::string out;
    for (int shift = 0; shift < 32; shift += 8)
    {
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
    return out;
}
} // namespace

TEST(SaveFraming, Crc32MatchesTheStandardCheckValue)
{
    EXPECT_EQ(SaveFraming::Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(SaveFraming::Crc32(""), 0u);
}

TEST(SaveFraming, HeaderLayoutIsMagicVersionLengthChecksumLittleEndian)
{
    const std::string frame = SaveFraming::Encode("123456789");
    const std::string expected = std::string("DDSV") + U32(1) + U32(9) + U32(0xCBF43926u) + "123456789";
    EXPECT_EQ(frame, expected);
    EXPECT_EQ(frame.size(), SaveFraming::kHeaderSize + 9);
}

TEST(SaveFraming, RoundTripsAnyPayload)
{
    // The length 15 keeps the bytes after the embedded NUL, where a plain C string would end. The
    // UTF-8 literal is split before "and" because a hex escape would otherwise swallow the letter
    // a as another digit.
    const std::string payloads[] = {
        "",
        R"({"playerName":"PLAYER","softCurrency":12})",
        "{\"playerName\":\"Zo\xC3\xAB \xF0\x9F\xA5\x8F \xC3\x91"
        "and\xC3\xBA \xE6\x97\xA5\xE6\x9C\xAC\"}",
        std::string("with\0nul\xFF bytes", 15),
        std::string(100000, 'x'),
    };
    for (const std::string& payload : payloads)
    {
        const SaveFrameResult decoded = SaveFraming::Decode(SaveFraming::Encode(payload));
        ASSERT_TRUE(decoded.ok) << decoded.error;
        EXPECT_EQ(decoded.payload, payload);
    }
}

TEST(SaveFraming, RejectsDamagedFrames)
{
    // Offsets used by the cases: tag 0 to 3, version 4 to 7, length 8 to 11, checksum 12 to 15.
    // Cutting at 15 bytes therefore leaves the header one byte short.
    const std::string good = SaveFraming::Encode(R"({"softCurrency":12})");
    struct Case
    {
        const char* name;
        std::function<std::string()> bytes;
        const char* errorMentions;
    };
    const Case cases[] = {
        {"empty", [] { return std::string(); }, "truncated"},
        {"header cut short", [&] { return good.substr(0, 15); }, "truncated"},
        {"foreign file", [&] { return "PK\x03\x04" + good.substr(4); }, "magic"},
        {"lower-case magic", [&] { return "ddsv" + good.substr(4); }, "magic"},
        {"newer version", [&] { return good.substr(0, 4) + U32(2) + good.substr(8); }, "version 2"},
        {"version 0", [&] { return good.substr(0, 4) + U32(0) + good.substr(8); }, "version 0"},
        {"payload cut short", [&] { return good.substr(0, good.size() - 1); }, "length"},
        {"trailing bytes", [&] { return good + "}"; }, "length"},
        {"length field too small", [&] { return good.substr(0, 8) + U32(3) + good.substr(12); }, "length"},
        {"flipped payload bit",
         [&]
         {
             std::string b = good;
             // Tag, version and length still agree with the frame, so only the checksum can reveal
             // this flipped bit.
             b[SaveFraming::kHeaderSize + 3] ^= 0x01;
             return b;
         },
         "checksum"},
        {"wrong checksum field",
         [&]
         {
             std::string b = good;
             // Byte 12 is the lowest byte of the stored checksum; here the payload is intact and
             // the header is wrong.
             b[12] ^= 0x40;
             return b;
         },
         "checksum"},
    };
    for (const Case& c : cases)
    {
        const SaveFrameResult decoded = SaveFraming::Decode(c.bytes());
        EXPECT_FALSE(decoded.ok) << c.name;
        EXPECT_TRUE(decoded.payload.empty()) << c.name;
        EXPECT_NE(decoded.error.find(c.errorMentions), std::string::npos) << c.name << ": " << decoded.error;
    }
}
