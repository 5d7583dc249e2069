#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "game/presentation/SkinTextures.h"

using namespace Corvel;

namespace
{
glm::vec3 Mean(const Texture& texture)
{
    glm::vec3 sum(0.0f);
    for (int y = 0; y < texture.height(); ++y)
    {
        for (int x = 0; x < texture.width(); ++x)
        {
            sum += glm::vec3(texture.GetPixel(x, y));
        }
    }
    return sum / float(texture.width() * texture.height());
}

float Distance(const glm::vec4& a, const glm::vec4& b)
{
    return glm::length(glm::vec3(a) - glm::vec3(b));
}

struct LibraryReset
{
    LibraryReset() { TextureLibrary::Clear(); }
    ~LibraryReset() { TextureLibrary::Clear(); }
};
} // namespace

TEST(SkinTextures, EveryPatternIsPaintedAndRegisteredOnce)
{
    LibraryReset reset;
    ASSERT_EQ(SkinTextures::Names().size(), 17u);
    EXPECT_EQ(SkinTextures::Make("NoSuchPattern"), nullptr);
    SkinTextures::RegisterAll();
    for (std::string_view name : SkinTextures::Names())
    {
        const TexturePtr texture = TextureLibrary::Find(name);
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_EQ(texture->name, name);
        EXPECT_TRUE(texture->painted()) << name;
        EXPECT_FALSE(texture->hasPixels()) << name << ": painted on its first use, not when registered";
        const int expected = name.starts_with("Disc_") ? SkinTextures::kDiscSize : SkinTextures::kClothSize;
        EXPECT_EQ(texture->width(), expected) << name;
    }
    // A second call keeps the textures materials already hold.
    const TexturePtr before = TextureLibrary::Find("Disc_Gold");
    SkinTextures::RegisterAll();
    EXPECT_EQ(TextureLibrary::Find("Disc_Gold"), before);
}

TEST(SkinTextures, DiscFacesFollowTheBodysProfileSoRingsStayRound)
{
    // Rainbow rings depend on the distance from the centre only: on the flat faces every texel of
    // a row lies on one circle, so each row is one colour; the top and bottom centres are white
    // and the edge of a face is the outer (red) band.
    const TexturePtr rainbow = SkinTextures::Make("Disc_Rainbow");
    ASSERT_NE(rainbow, nullptr);
    const int size = rainbow->width();
    for (int row : {0, 3, size / 8, size - 1 - size / 8, size - 4, size - 1})
    {
        for (int x = 1; x < size; x += 17)
        {
            EXPECT_LT(Distance(rainbow->GetPixel(x, row), rainbow->GetPixel(0, row)), 0.02f) << row;
        }
    }
    const glm::vec4 white(1.0f);
    EXPECT_LT(Distance(rainbow->GetPixel(5, size - 1), white), 0.02f);
    EXPECT_LT(Distance(rainbow->GetPixel(5, 0), white), 0.02f);
    // From the top centre down the profile the bands go outwards, reaching red before the side.
    int firstRed = -1;
    for (int row = size - 1; row >= 0 && firstRed < 0; --row)
    {
        const glm::vec4 c = rainbow->GetPixel(0, row);
        if (c.r > 0.9f && c.g < 0.5f)
        {
            firstRed = row;
        }
    }
    EXPECT_GT(firstRed, size / 2);
    EXPECT_LT(firstRed, size - size / 8);
    const glm::vec4 side = rainbow->GetPixel(0, size / 2);
    EXPECT_TRUE(side.r > 0.9f && side.g < 0.5f) << "the side is the outer band";

    // Zebra stripes are not radial: a row of the top face crosses black and white.
    const TexturePtr zebra = SkinTextures::Make("Disc_Zebra");
    float darkest = 1.0f;
    float lightest = 0.0f;
    for (int x = 0; x < size; ++x)
    {
        const float value = zebra->GetPixel(x, size - 1 - size / 10).r;
        darkest = std::min(darkest, value);
        lightest = std::max(lightest, value);
    }
    EXPECT_LT(darkest, 0.2f);
    EXPECT_GT(lightest, 0.9f);
}

TEST(SkinTextures, DiscPatternsAndFursAreDistinct)
{
    std::vector<std::pair<std::string, glm::vec3>> means;
    for (std::string_view name : SkinTextures::Names())
    {
        means.emplace_back(std::string(name), Mean(*SkinTextures::Make(name)));
    }
    for (std::size_t i = 0; i < means.size(); ++i)
    {
        for (std::size_t j = i + 1; j < means.size(); ++j)
        {
            EXPECT_GT(glm::length(means[i].second - means[j].second), 0.04f)
                << means[i].first << " and " << means[j].first << " look alike";
        }
    }
}
