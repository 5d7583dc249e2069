/*
 * Stores a pose relative to the parent and derives world values by recursing up the parent chain
 * until an object has none. World setters go the other way: they take the parent's world pose out
 * of the given value and store the rest as the local one. No derived value is cached here; pose
 * writes take a fresh stamp instead, which callers holding world values can compare. The hierarchy
 * lives in the owning object, so parent, child and sibling calls go through it.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace Corvel
{

void Transform::SetLocalRotation(const glm::quat& value)
{
    m_localRotation = glm::normalize(value);
    Touch();
}

glm::vec3 Transform::localEulerAngles() const
{
    return QuatToEuler(m_localRotation);
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees)
{
    m_localRotation = EulerToQuat(degrees);
    Touch();
}

Transform* Transform::parent() const
{
    GameObject* p = m_owner->parent();
    return p != nullptr ? &p->transform() : nullptr;
}

glm::mat4 Transform::localToWorldMatrix() const
{
    // Read right to left: a point is scaled, then rotated, then moved. With scale 2, no rotation
    // and position (1, 0, 0), the local point (1, 0, 0) lands on (3, 0, 0).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                      glm::scale(glm::mat4(1.0f), m_localScale);
    if (const Transform* p = parent())
    {
        return p->localToWorldMatrix() * local;
    }
    return local;
}

glm::mat4 Transform::worldToLocalMatrix() const
{
    // Needs a non-zero scale on each axis up the chain, since a matrix flattened along an axis has
    // no inverse. SetPosition on a parented object relies on this.
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const
{
    if (const Transform* p = parent())
    {
        return p->TransformPoint(m_localPosition);
    }
    return m_localPosition;
}

void Transform::SetPosition(const glm::vec3& value)
{
    if (const Transform* p = parent())
    {
        m_localPosition = p->InverseTransformPoint(value);
    }
    else
    {
        m_localPosition = value;
    }
    Touch();
}

glm::quat Transform::rotation() const
{
    if (const Transform* p = parent())
    {
        return glm::normalize(p->rotation() * m_localRotation);
    }
    return m_localRotation;
}

void Transform::SetRotation(const glm::quat& value)
{
    if (const Transform* p = parent())
    {
        // World rotation is parent times local, so the parent's inverse goes on the left;
        // quaternion products do not commute.
        m_localRotation = glm::normalize(glm::inverse(p->rotation()) * value);
    }
    else
    {
        m_localRotation = glm::normalize(value);
    }
    Touch();
}

glm::vec3 Transform::eulerAngles() const
{
    return QuatToEuler(rotation());
}

void Transform::SetEulerAngles(const glm::vec3& degrees)
{
    SetRotation(EulerToQuat(degrees));
}

void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation)
{
    SetPosition(position);
    SetRotation(rotation);
}

glm::vec3 Transform::lossyScale() const
{
    if (const Transform* p = parent())
    {
        return p->lossyScale() * m_localScale;
    }
    return m_localScale;
}

glm::vec3 Transform::forward() const
{
    return rotation() * kForward;
}

glm::vec3 Transform::right() const
{
    return rotation() * kRight;
}

glm::vec3 Transform::up() const
{
    return rotation() * kUp;
}

void Transform::SetForward(const glm::vec3& direction)
{
    if (glm::length(direction) < 1e-6f)
    {
        return;
    }
    LookAt(position() + direction);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const
{
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const
{
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const
{
    return rotation() * local;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const
{
    return glm::inverse(rotation()) * world;
}

void Transform::Translate(const glm::vec3& delta, Space space)
{
    // Space::Self turns the step by the rotation but leaves its length in world units: under an
    // unrotated parent scaled by 2, a step of 1 changes the local position by 0.5.
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space)
{
    const glm::quat turn = EulerToQuat(eulerDegrees);
    if (space == Space::Self)
    {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world's.
        SetLocalRotation(m_localRotation * turn);
    }
    else
    {
        SetRotation(turn * rotation());
    }
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp)
{
    const glm::vec3 f = worldTarget - position();
    if (glm::length(f) < 1e-6f)
    {
        return;
    }
    const glm::vec3 forward = glm::normalize(f);
    glm::vec3 right = glm::cross(worldUp, forward);
    if (glm::length(right) < 1e-6f)
    {
        // Looking straight along the up vector: any right will do.
        right = glm::cross(glm::vec3(0, 0, 1), forward);
        // The second cross product vanishes too when both the view and the up vector lie along z,
        // so x serves as right.
        if (glm::length(right) < 1e-6f)
        {
            right = glm::vec3(1, 0, 0);
        }
    }
    right = glm::normalize(right);
    const glm::vec3 up = glm::cross(forward, right);
    // Columns are the images of the local axes x (right), y (up), z (forward).
    const glm::mat3 basis(right, up, forward);
    SetRotation(glm::quat_cast(basis));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays)
{
    GameObject* parentObject = newParent != nullptr ? &newParent->gameObject() : nullptr;
    if (parentObject == m_owner->parent())
    {
        return;
    }
    // IsChildOf counts the object itself, so this refuses self-parenting as well as longer cycles,
    // which would make the walks up the parents endless.
    if (newParent != nullptr && newParent->IsChildOf(*this))
    {
        Log::Error("Transform",
                   "SetParent(): " + m_owner->name() + " cannot become a child of its own descendant");
        return;
    }
    // Read before re-parenting, because these getters follow the parent link that is about to
    // change.
    const glm::vec3 worldPosition = position();
    const glm::quat worldRotation = rotation();
    const glm::vec3 worldScale = lossyScale();
    Scene* scene = parentObject != nullptr ? parentObject->scene() : m_owner->scene();
    m_owner->SetParentInternal(parentObject, scene);
    if (worldPositionStays)
    {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        // A world scale of 2 under a parent of world scale 4 is stored as 0.5. The floor of 1e-6
        // prevents division by zero under a flattened parent.
        const glm::vec3 parentScale = newParent != nullptr ? newParent->lossyScale() : glm::vec3(1.0f);
        m_localScale = worldScale / glm::max(parentScale, glm::vec3(1e-6f));
        Touch();
    }
}

std::size_t Transform::childCount() const
{
    return m_owner->children().size();
}

Transform& Transform::GetChild(std::size_t index) const
{
    return m_owner->children().at(index)->transform();
}

Transform* Transform::Find(std::string_view path) const
{
    GameObject* found = m_owner->Find(path);
    return found != nullptr ? &found->transform() : nullptr;
}

std::size_t Transform::GetSiblingIndex() const
{
    static const std::vector<std::shared_ptr<GameObject>> kNone;
    const auto& siblings = m_owner->parent() != nullptr  ? m_owner->parent()->children()
                           : m_owner->scene() != nullptr ? m_owner->scene()->roots()
                                                         : kNone;
    for (std::size_t i = 0; i < siblings.size(); ++i)
    {
        if (siblings[i].get() == m_owner)
        {
            return i;
        }
    }
    return 0;
}

void Transform::SetSiblingIndex(std::size_t index)
{
    GameObject* p = m_owner->parent();
    if (p == nullptr)
    {
        return;
    }
    auto& siblings = p->m_children;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& s) { return s.get() == m_owner; });
    if (it == siblings.end())
    {
        return;
    }
    auto self = *it;
    siblings.erase(it);
    // Clamped after the erase, so the limit is the number of remaining siblings: with three
    // children, index 5 becomes 2 and places the object last.
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

std::uint64_t Transform::hierarchyStamp() const
{
    std::uint64_t stamp = m_stamp;
    for (const GameObject* o = m_owner->parent(); o != nullptr; o = o->parent())
    {
        // A moved ancestor changes world values without changing this object's own stamp, so the
        // highest one counts: own 5 and parent 7 give 7. If a cache was filled when the latest
        // stamp was 9 and the parent then moves, the result is 10 and the cache is stale.
        stamp = std::max(stamp, o->transform().m_stamp);
    }
    return stamp;
}

bool Transform::IsChildOf(const Transform& other) const
{
    for (const GameObject* o = m_owner; o != nullptr; o = o->parent())
    {
        if (o == other.m_owner)
        {
            return true;
        }
    }
    return false;
}

} // namespace Corvel
