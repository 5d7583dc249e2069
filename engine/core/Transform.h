#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Corvel
{

class GameObject;

enum class Space
{
    World,
    Self,
};

/// Position, rotation and scale of an object relative to its parent. World values are derived
/// from the parent chain on demand. Parent and children are those of the owning GameObject.
class Transform
{
public:
    explicit Transform(GameObject& owner) : m_owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *m_owner; }

    glm::vec3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(const glm::vec3& value)
    {
        m_localPosition = value;
        Touch();
    }
    glm::quat localRotation() const { return m_localRotation; }
    void SetLocalRotation(const glm::quat& value);
    glm::vec3 localScale() const { return m_localScale; }
    void SetLocalScale(const glm::vec3& value)
    {
        m_localScale = value;
        Touch();
    }
    /// Degrees, each in [0, 360).
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& value);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& value);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
    /// World scale, ignoring any skew from rotated non-uniform parents.
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    /// Turns the object so that its forward points along `direction` (world).
    void SetForward(const glm::vec3& direction);

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

    void Translate(const glm::vec3& delta, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    Transform* parent() const;
    /// Re-parents the owning object (null: the scene root). With worldPositionStays the world pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const;
    Transform& GetChild(std::size_t index) const;
    /// A descendant by path of names ("Board/Start"); null when absent.
    Transform* Find(std::string_view path) const;
    std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    bool IsChildOf(const Transform& other) const;

    /// Change stamps, for caches of world values: every change of a local pose or of a parent takes
    /// a new stamp, greater than all before it. World values derived from this transform are as
    /// they were when `LatestStamp()` read `s` for as long as `hierarchyStamp() <= s`.
    /// The latest stamp of this transform and its ancestors.
    std::uint64_t hierarchyStamp() const;
    /// The latest stamp handed out, to any transform.
    static std::uint64_t LatestStamp() { return s_latestStamp; }

private:
    friend class GameObject;

    void Touch() { m_stamp = ++s_latestStamp; }

    // One counter for the whole program: the runtime is single-threaded.
    static inline std::uint64_t s_latestStamp = 0;

    GameObject* m_owner;
    std::uint64_t m_stamp = ++s_latestStamp;
    glm::vec3 m_localPosition{0.0f};
    glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_localScale{1.0f};
};

} // namespace Corvel
