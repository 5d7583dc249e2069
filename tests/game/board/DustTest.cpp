/*
 * Tests the dust layer that sliding discs wipe: a texture painted in circles, the report each wipe
 * sends, and the particle spray that answers it. A fixture test raises the static
 * Disc::onDiscMove; the layer paints and raises Dust::onCleanDust, saying whether fresh dust lies
 * ahead, and the fixture records it. Wipes stay in the texture, so the moves within a test build
 * on each other and their order matters. The circle painter is also compared with a plain
 * reference, and its two upload modes with each other, before a last test runs the shipped
 * content.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Math.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/board/Dust.h"
#include "game/board/DustEffect.h"
#include "game/match/Disc.h"
#include "support/GameWorld.h"
#include "support/HeadlessWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;

namespace
{
constexpr glm::vec4 kWhite{1.0f};

/// A dust layer 1.125 x 0.375 units (562 x 188 pixels) centred at (2, 0, 5), and two discs.
struct DustFixture : ::testing::Test
{
    DustFixture()
    {
        Runtime& runtime = world.runtime();
        GameObject& layer = runtime.CreateObject("Dust");
        layer.transform().SetPosition({2, 0.01f, 5});
        // Lays the sprite flat with its y along world z, so texture columns follow x and rows
        // follow z.
        layer.transform().SetEulerAngles({90, 0, 0});
        layer.transform().SetLocalScale({1.125f, 0.375f, 1});
        auto* sprite = layer.AddComponent<SpriteRenderer>();
        sprite->material = std::make_shared<Material>("Dust", "Dust");
        dust = layer.AddComponent<Dust>();
        dust->m_spriteRenderer = Ref<SpriteRenderer>(sprite);
        disc = MakeDisc("Disc");
        other = MakeDisc("Other");
        // The event is static and carries wipes by either disc; keeping the disc's address lets
        // Move check whose wipe was reported.
        results = Dust::onCleanDust.Subscribe(
            [this](bool ahead, Disc& d) {
                reports.push_back({ahead, &d});
            });
    }

    Disc* MakeDisc(const char* name)
    {
        GameObject& object = world.runtime().CreateObject(name);
        auto* d = object.AddComponent<Disc>();
        // 0.05 units at 500 pixels per unit is 25 pixels, and the wipe reaches 1.2 times as far.
        d->radius = 0.05f; // wipes a circle of 30 pixels
        return d;
    }

    /// The disc at (x, z) heading along `forward` reports a move, as a sliding disc does.
    bool Move(Disc& d, float x, float z, const glm::vec3& forward = kForward)
    {
        d.transform().SetPosition({x, 0.05f, z});
        d.transform().SetForward(forward);
        // Emptied first, so that the count below is of this move alone. The report must arrive
        // inside Raise, as the world is not stepped in between.
        reports.clear();
        Disc::onDiscMove.Raise(d.transform().position(), d.radius, d);
        EXPECT_EQ(reports.size(), 1u) << "every wipe is reported";
        // The ASSERT macros need a void function, so the code goes on after an empty list; hence
        // the guards before back().
        EXPECT_EQ(reports.empty() ? nullptr : reports.back().second, &d);
        return !reports.empty() && reports.back().first;
    }

    bool AllWhite() const
    {
        const auto& pixels = dust->dustTexture->pixels();
        // Compares the raw bytes of every channel, so one step of change in one pixel is enough to
        // return false.
        return std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t b) { return b == 255; });
    }

    HeadlessWorld world;
    Dust* dust = nullptr;
    Disc* disc = nullptr;
    Disc* other = nullptr;
    std::vector<std::pair<bool, Disc*>> reports;
    // Declared last and so destroyed first, while the list its callback writes to still exists.
    Subscription results;
};
} // namespace

TEST_F(DustFixture, TheLayerStartsWhiteAtFiveHundredPixelsPerUnitRoundedHalfToEven)
{
    const TexturePtr& texture = dust->dustTexture;
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 562) << "562.5 rounds to the even 562";
    EXPECT_EQ(texture->height(), 188) << "187.5 rounds to the even 188";
    EXPECT_EQ(texture->wrap, TextureWrap::Clamp);
    EXPECT_TRUE(AllWhite());
    EXPECT_EQ(dust->m_spriteRenderer->material->GetTextureObject("_DustTexture"), texture);
    // A new layer has its whole texture waiting for upload. Tests that look for uploads caused by
    // a wipe take this rectangle away first.
    EXPECT_EQ(texture->TakePendingUpload(), (PixelRect{0, 0, 562, 188}));
}

TEST_F(DustFixture, ADiscOnOrBeyondAnEdgePaintsNothingAndReportsFalse)
{
    // The edges, 1.4375 and 5.1875, are exact in binary, so the cases on an edge test equality and
    // not a near miss. A circle centred there would half cover the layer, yet nothing may be
    // painted.
    const float x0 = 2.0f - 1.125f / 2;
    const float z1 = 5.0f + 0.375f / 2;
    struct Case
    {
        float x, z;
        const char* where;
    };
    for (const Case& c : {Case{x0, 5.0f, "on the left edge"}, Case{x0 - 0.3f, 5.0f, "left of the layer"},
                          Case{2.0f, z1, "on the far edge"}, Case{2.0f, z1 + 1.0f, "beyond the far edge"},
                          Case{-5.0f, -5.0f, "far away"}})
    {
        dust->dustTexture->TakePendingUpload();
        EXPECT_FALSE(Move(*disc, c.x, c.z)) << c.where;
        EXPECT_TRUE(AllWhite()) << c.where;
        EXPECT_FALSE(dust->dustTexture->hasPendingUpload()) << c.where;
    }
}

TEST_F(DustFixture, FreshDustAheadReportsTrueAndAWipeIsClearInTheMiddleAndFaintAtTheRim)
{
    EXPECT_TRUE(Move(*disc, 2.0f, 5.0f));
    const Texture& t = *dust->dustTexture;
    // The disc's centre is pixel (281, 94); the circle has radius 30.
    EXPECT_EQ(t.GetPixel(281, 94), glm::vec4(0.0f));
    EXPECT_NEAR(t.GetPixel(281 + 30, 94).a, 0.8f, 0.01f) << "the rim keeps 80 % of the dust";
    // Halfway out, 15 / 30 x 0.8 keeps 40 % of the dust. The tolerance covers storage in bytes,
    // whose steps are about 0.004.
    EXPECT_NEAR(t.GetPixel(281, 94 - 15).a, 0.4f, 0.01f);
    EXPECT_EQ(t.GetPixel(281 + 32, 94), kWhite) << "outside the circle";

    // The probe 1.25 radii ahead lies just beyond the disc's own wiped circle (1.2 radii).
    EXPECT_TRUE(Move(*disc, 2.0f, 5.0f, kRight));
    // Coming back over the first wipe, the ground ahead is clear.
    EXPECT_FALSE(Move(*disc, 2.1f, 5.0f, -kRight));
}

TEST_F(DustFixture, NobodySeesTheDustOfAHeadlessRunSoNothingIsWipedOrSprayed)
{
    dust->dustTexture->TakePendingUpload();
    world.runtime().SetPresentationHidden(true);
    // Raised by hand, since Move expects exactly one report and here there must be none.
    disc->transform().SetPosition({2.0f, 0.05f, 5.0f});
    reports.clear();
    Disc::onDiscMove.Raise(disc->transform().position(), disc->radius, *disc);
    EXPECT_TRUE(reports.empty()) << "no spray is started for nobody";
    EXPECT_TRUE(AllWhite());
    EXPECT_FALSE(dust->dustTexture->hasPendingUpload());

    world.runtime().SetPresentationHidden(false);
    EXPECT_TRUE(Move(*disc, 2.0f, 5.0f)) << "the same move on screen wipes fresh dust";
    EXPECT_FALSE(AllWhite());
}

TEST_F(DustFixture, GroundWipedBeforeReportsFalseAndStopsTheDiscsSprayButNotTheOthers)
{
    GameObject& sprayObject = world.runtime().CreateObject("Spray", &disc->gameObject());
    auto* spray = sprayObject.AddComponent<ParticleSystem>();
    spray->main.playOnAwake = false;
    spray->emission.rateOverTime = 100.0f;
    // Silent and empty at the start, so that emission seen later comes from the disc's wipes.
    spray->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    auto* effect = disc->gameObject().AddComponent<DustEffect>();
    effect->m_disc = Ref<Disc>(disc);
    effect->m_dustPs = Ref<ParticleSystem>(spray);

    // The centre is at pixel 131 and the wipe reaches about 161; the probe at x = 1.7625 reads
    // pixel 162, still white.
    EXPECT_TRUE(Move(*disc, 1.7f, 5.0f, kRight));
    EXPECT_TRUE(spray->isEmitting()) << "ploughing into fresh dust";
    // At 100 particles a second this leaves about 20 alive for the check after the stop.
    world.StepSeconds(0.2);
    ASSERT_GT(spray->particleCount(), 0);

    // The other disc comes back over that track: this disc's spray is not its business.
    EXPECT_FALSE(Move(*other, 1.8f, 5.0f, -kRight));
    // The other disc's probe, at x = 1.7375, fell on the first wipe and its report was false, but
    // only the disc named in a report may react to it.
    EXPECT_TRUE(spray->isEmitting());

    // This disc over wiped ground: the spray stops emitting and its particles finish.
    EXPECT_FALSE(Move(*disc, 1.9f, 5.0f, -kRight));
    // The probe at x = 1.8375 met the other disc's wipe. No time passes before the particles are
    // counted, so a stop that also cleared them would show.
    EXPECT_FALSE(spray->isEmitting());
    EXPECT_GT(spray->particleCount(), 0) << "live particles finish";

    // Heading into fresh dust again turns it back on.
    EXPECT_TRUE(Move(*disc, 2.0f, 5.0f, kRight));
    EXPECT_TRUE(spray->isEmitting());
}

TEST_F(DustFixture, AWipeNearTheEdgePaintsTheEdgeWithTheCirclesOuterColours)
{
    // Centre 10 pixels from the left edge: the 20 columns beyond it land on column 0.
    const float x = 2.0f - 1.125f / 2 + 10.0f / 500.0f;
    Move(*disc, x, 5.0f);
    const Texture& t = *dust->dustTexture;
    // Offsets 11 to 30 all land on column 0. They are painted outwards, so the last one stays: 30
    // / 30 x 0.8.
    EXPECT_NEAR(t.GetPixel(0, 94).a, 0.8f, 0.01f) << "the rim 30 pixels out, clamped onto the edge";
    EXPECT_NEAR(t.GetPixel(1, 94).a, 9.0f / 30.0f * 0.8f, 0.01f)
        << "inside, unclamped: 9 pixels from the centre";
    EXPECT_NE(t.GetPixel(0, 94 + 25), kWhite);
    EXPECT_EQ(t.GetPixel(0, 94 + 31), kWhite);
}

/// The painting rule pixel by pixel through the texture's own clamped writes.
bool ReferenceCircle(Texture& tex, int cx, int cy, int r, glm::vec4 col, int fx, int fy)
{
    // Read once, before painting: each pixel blends from the wipe's colour towards the centre's
    // old colour, not towards its own. A clear wipe centred on clear ground therefore clears its
    // rim too.
    const glm::vec4 c0 = tex.GetPixel(cx, cy);
    for (int i = 0; i <= r; ++i)
    {
        // Rounding up lets the shape pass the true circle slightly: for r = 30 and i = 1,
        // sqrt(899) gives j up to 30, a distance of 30.02.
        for (int j = 0; j <= static_cast<int>(std::ceil(std::sqrt(float(r * r - i * i)))); ++j)
        {
            const float t = std::clamp(std::sqrt(float(i * i + j * j)) / float(r) * 0.8f, 0.0f, 1.0f);
            const glm::vec4 c = col + (c0 - col) * t;
            // One quadrant is mirrored into four. Writes past an edge clamp onto it and replace
            // earlier ones there, so the loop order is part of the rule.
            tex.SetPixel(cx + i, cy + j, c);
            tex.SetPixel(cx - i, cy + j, c);
            tex.SetPixel(cx + i, cy - j, c);
            tex.SetPixel(cx - i, cy - j, c);
        }
    }
    // Read after painting, so the probe can already show this wipe. One byte step from white gives
    // a squared distance of about 0.000015, far over the limit, so only pure white returns true.
    const glm::vec4 d = tex.GetPixel(fx, fy) - glm::vec4(1.0f);
    return glm::dot(d, d) < 1e-10f;
}

TEST(DustCircleTest, PaintsExactlyThePixelsOfThePaintingRule)
{
    Texture fast(300, 200);
    Texture reference(300, 200);
    fast.Fill(kWhite);
    reference.Fill(kWhite);
    // In turn: untouched ground, a wipe overlapping the first, two corners where writes clamp, a
    // radius of one pixel, and a centre beyond the left edge.
    const struct
    {
        int cx, cy, r, fx, fy;
        glm::vec4 col;
    } wipes[] = {
        {150, 100, 40, 150, 145, glm::vec4(0.0f)}, {170, 110, 40, 170, 155, glm::vec4(0.0f)},
        {3, 197, 25, 3, 199, glm::vec4(0.0f)},     {299, 0, 33, 280, 0, glm::vec4(0.2f, 0.1f, 0.0f, 0.5f)},
        {150, 100, 1, 150, 100, glm::vec4(0.0f)},  {-5, 50, 12, 0, 50, glm::vec4(0.0f)}};
    for (const auto& w : wipes)
    {
        EXPECT_EQ(Dust::Circle(fast, w.cx, w.cy, w.r, w.col, w.fx, w.fy),
                  ReferenceCircle(reference, w.cx, w.cy, w.r, w.col, w.fx, w.fy));
        // Both textures carry their wipes into the next round, so a difference would spread; the
        // test stops at the first.
        ASSERT_EQ(fast.pixels(), reference.pixels()) << "wipe at " << w.cx << "," << w.cy;
    }
}

TEST_F(DustFixture, ARegionUploadLeavesTheSamePixelsAsAWholeUploadForFarFewerPixels)
{
    Texture region(400, 300);
    Texture whole(400, 300);
    region.Fill(kWhite);
    whole.Fill(kWhite);
    // Drops the upload left by filling, so that each round below measures one wipe alone.
    region.TakePendingUpload();
    whole.TakePendingUpload();
    const struct
    {
        int cx, cy, fx, fy;
    } wipes[] = {{200, 150, 200, 190}, {215, 160, 215, 200}, {5, 295, 5, 300}, {399, 0, 399, 10}};
    for (const auto& w : wipes)
    {
        const bool a = Dust::Circle(region, w.cx, w.cy, 36, glm::vec4(0.0f), w.fx, w.fy, DustUpload::Region);
        const bool b = Dust::Circle(whole, w.cx, w.cy, 36, glm::vec4(0.0f), w.fx, w.fy, DustUpload::Whole);
        EXPECT_EQ(a, b);
        EXPECT_EQ(region.pixels(), whole.pixels());
        const auto regionRect = region.TakePendingUpload();
        const auto wholeRect = whole.TakePendingUpload();
        ASSERT_TRUE(regionRect && wholeRect);
        EXPECT_EQ(*wholeRect, (PixelRect{0, 0, 400, 300}));
        // A radius of 36 spans 2 x 36 + 1 = 73 pixels, so at most 5329 are sent instead of 120000.
        EXPECT_LE(regionRect->width, 73);
        EXPECT_LE(regionRect->height, 73);
        // Every pixel that changed lies inside the uploaded rectangle.
        EXPECT_LE(regionRect->x, std::max(w.cx - 36, 0));
        // x + width is one past the last column. For cx = 200 the rectangle must start by 164 and
        // reach 237, which a width of 73 just allows.
        EXPECT_GE(regionRect->x + regionRect->width, std::min(w.cx + 37, 400));
    }
}

TEST(DustContentTest, TheShippedLayerLiesOnTheBoardAndShippedDiscsSprayInFreshDust)
{
    Testing::GameWorld game;
    game.world().Step(2);
    Runtime& runtime = game.world().runtime();
    GameObject& layer = runtime.Instantiate(*TemplateLibrary::Current()->Find("DustLayer"));
    const Transform& t = layer.transform();
    EXPECT_GT(t.TransformDirection({0, 1, 0}).z, 0.999f) << "the sprite's y runs along the board";
    EXPECT_GT(t.TransformDirection({1, 0, 0}).x, 0.999f);
    EXPECT_GT(t.TransformDirection({0, 0, -1}).y, 0.999f) << "the sprite's front faces up";
    const Dust* dust = layer.GetComponent<Dust>();
    ASSERT_NE(dust, nullptr);
    // At 500 pixels per unit this is a layer of 4 x 2 units.
    EXPECT_EQ(dust->dustTexture->width(), 2000);
    EXPECT_EQ(dust->dustTexture->height(), 1000);

    GameObject& discObject = runtime.Instantiate(*TemplateLibrary::Current()->Find("PlayerDisc"));
    Disc* disc = discObject.GetComponent<Disc>();
    const auto* spray = discObject.Find("DustSpray")->GetComponent<ParticleSystem>();
    game.world().Step();
    EXPECT_FALSE(spray->isEmitting()) << "quiet until it meets dust";
    // Puts the disc at the middle of the unwiped layer; the move is raised by hand because nothing
    // throws the disc here.
    discObject.transform().SetPosition(t.position());
    Disc::onDiscMove.Raise(discObject.transform().position(), disc->radius, *disc);
    EXPECT_TRUE(spray->isEmitting());
}
