/*
 * Checks the stamp that tells whether an object's world pose may have changed since someone last
 * looked. Each case builds a fresh chain of objects, notes the latest stamp, makes one change and
 * compares the leaf's stamp with the noted one. Changes to the leaf or to anything above it must
 * raise the stamp; changes beside or below it must not.
 */
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/HeadlessWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;

namespace
{

/// Root > Middle > Leaf, with Other beside Root.
struct Chain
{
    // Members are initialised in the order they are declared, so world has to stay first and each
    // parent before its child.
    Chain()
        : root(world.runtime().CreateObject("Root")), middle(world.runtime().CreateObject("Middle", &root)),
          leaf(world.runtime().CreateObject("Leaf", &middle)), other(world.runtime().CreateObject("Other"))
    {
    }

    HeadlessWorld world;
    GameObject& root;
    GameObject& middle;
    GameObject& leaf;
    GameObject& other;
};

struct StampCase
{
    const char* name;
    std::function<void(Chain&)> change;
    // Tells whether the stamp must rise, not whether the pose really differs. Reparenting the leaf
    // between objects that were never moved still counts as a change.
    bool leafChanges;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in a
// failure instead of its raw bytes.
void PrintTo(const StampCase& c, std::ostream* os)
{
    *os << c.name;
}

class TransformStampTest : public ::testing::TestWithParam<StampCase>
{
};

TEST_P(TransformStampTest, ALeafsStampPassesWhatWasSeenExactlyWhenItsWorldPoseMayHaveChanged)
{
    Chain chain;
    const glm::vec3 before = chain.leaf.transform().position();
    const std::uint64_t seen = Transform::LatestStamp();
    // Everything stamped so far is at or below seen, so a stamp strictly above it can only come
    // from the change that follows.
    ASSERT_LE(chain.leaf.transform().hierarchyStamp(), seen);

    GetParam().change(chain);

    EXPECT_EQ(chain.leaf.transform().hierarchyStamp() > seen, GetParam().leafChanges);
    if (!GetParam().leafChanges)
    {
        // An unraised stamp is a promise that a cached pose still holds, so the position is
        // compared exactly.
        EXPECT_EQ(chain.leaf.transform().position(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TransformStampTest,
    ::testing::Values(
        StampCase{"OwnLocalPosition",
                  [](Chain& c) {
                      c.leaf.transform().SetLocalPosition({1, 0, 0});
                  },
                  true},
        StampCase{"OwnWorldRotation",
                  [](Chain& c) { c.leaf.transform().SetRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0))); },
                  true},
        StampCase{"OwnEulerAngles",
                  [](Chain& c) {
                      c.leaf.transform().SetLocalEulerAngles({0, 30, 0});
                  },
                  true},
        StampCase{"ParentScale", [](Chain& c) { c.middle.transform().SetLocalScale(glm::vec3(2.0f)); }, true},
        StampCase{"RootPosition",
                  [](Chain& c) {
                      c.root.transform().SetPosition({0, 3, 0});
                  },
                  true},
        StampCase{"RootRotate",
                  [](Chain& c) {
                      c.root.transform().Rotate({0, 90, 0});
                  },
                  true},
        StampCase{"ReparentedKeepingItsLocalPose",
                  [](Chain& c) { c.leaf.transform().SetParent(&c.other.transform(), false); }, true},
        StampCase{"MiddleReparented",
                  [](Chain& c) { c.middle.transform().SetParent(&c.other.transform(), false); }, true},
        StampCase{"AnUnrelatedObjectMoves",
                  [](Chain& c) {
                      c.other.transform().SetPosition({4, 0, 0});
                  },
                  false},
        StampCase{
            "AChildOfTheLeafMoves",
            [](Chain& c) {
                // The child is also created after the stamp was noted, so neither making it nor
                // moving it may touch the leaf's stamp.
                c.world.runtime().CreateObject("Below", &c.leaf).transform().SetLocalPosition({0, 1, 0});
            },
            false},
        StampCase{"Nothing", [](Chain&) {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
