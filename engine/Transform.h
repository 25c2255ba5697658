#pragma once
// Position, rotation and scale of a scene object, local to its parent.
// Conventions: left-handed, +Z forward, +Y up, +X right; Euler angles in degrees applied Z, then X, then Y.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class SceneObject;

glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);

class Transform {
public:
    explicit Transform(SceneObject& owner) : m_owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& GetSceneObject() const { return m_owner; }
    Transform* Parent() const;

    const glm::vec3& LocalPosition() const { return m_localPosition; }
    const glm::quat& LocalRotation() const { return m_localRotation; }
    const glm::vec3& LocalScale() const { return m_localScale; }
    void SetLocalPosition(const glm::vec3& p) { m_localPosition = p, Touch(); }
    void SetLocalRotation(const glm::quat& q) { m_localRotation = glm::normalize(q), Touch(); }
    void SetLocalScale(const glm::vec3& s) { m_localScale = s, Touch(); }
    glm::vec3 LocalEulerAngles() const { return QuatToEuler(m_localRotation); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { m_localRotation = EulerToQuat(degrees), Touch(); }

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 LossyScale() const;
    glm::vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const { return glm::inverse(Rotation()) * world; }

    enum class Space { Self, World };
    void Translate(const glm::vec3& delta, Space space = Space::Self);
    void Rotate(const glm::vec3& degrees, Space space = Space::Self);
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    // Change stamps: every change of a local pose or scale (and every change of parent) takes the next number of
    // one engine-wide count. WorldChangeStamp is the newest along the parent chain, so it moves whenever the world
    // pose may have moved; whoever mirrors the pose (the physics world) compares it with the one it last saw.
    // TreeChangeStamp is the newest in the subtree below (this one included), and also moves when a child leaves,
    // so it stays put exactly while nothing in the subtree moves: whoever keeps something about a whole subtree
    // (the bounds the drawing culls with) looks at one number instead of every object.
    std::uint64_t ChangeStamp() const { return m_stamp; }
    std::uint64_t WorldChangeStamp() const;
    std::uint64_t TreeChangeStamp() const { return m_treeStamp; }
    void Touch();
    // A new tree stamp for this transform and its parents, its own pose unchanged (a child is leaving).
    void MarkTreeChanged();
    // Watching: whoever mirrors a pose without looking at it every step (the physics world's parked entries)
    // counts itself in on the Transforms the pose depends on, with a flag of its own; any change to a watched
    // Transform raises that flag, which the watcher takes down once it has looked. A Transform has one flag at a
    // time: its watchers are the physics world of the engine its object lives in (another engine's world, in the
    // same process, has a flag of its own and never takes this one down). The flag must outlive the watching.
    void Watch(bool& changed) {
        ++m_watchers;
        m_watchFlag = &changed;
    }
    void Unwatch() {
        if (m_watchers && --m_watchers == 0) m_watchFlag = nullptr;
    }
    bool Watched() const { return m_watchers != 0; }

private:
    static inline std::uint64_t s_stamps = 0;
    void StampTree(std::uint64_t stamp);
    SceneObject& m_owner;
    glm::vec3 m_localPosition{0.f};
    glm::quat m_localRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 m_localScale{1.f};
    std::uint64_t m_stamp = 0;
    std::uint64_t m_treeStamp = 0;
    std::uint32_t m_watchers = 0;
    bool* m_watchFlag = nullptr;
};

}  // namespace engine
