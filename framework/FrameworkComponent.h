#pragma once
// Base of the framework's components (and the application's own framework components). Each one registers
// itself with the framework's registry when its object is created and is found by type. The registry also keeps
// the root object of the launch scene and performs the framework's shutdown.
#include <stdexcept>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

namespace framework {

class FrameworkException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FrameworkComponent : public engine::Component {
public:
    ~FrameworkComponent() override;
    // Registration happens here; components add their own start-up work in OnAwake.
    void Awake() final;
    // Called by the base component when the framework shuts down, last registered first.
    virtual void Shutdown() {}

protected:
    virtual void OnAwake() {}
};

enum class ShutdownType {
    None,     // shut down the framework only
    Restart,  // destroy the root object and load the launch scene again
    Quit,     // quit the application
};

class FrameworkRegistry {
public:
    static void Register(FrameworkComponent* component);
    static void Unregister(FrameworkComponent* component);
    template <class T>
    static T* Get() {
        for (auto& c : Components())
            if (auto* t = dynamic_cast<T*>(c.Get())) return t;
        return nullptr;
    }
    static std::vector<FrameworkComponent*> All();
    static void Clear();

    // The process-wide slot that a restart reads.
    static engine::SceneObject* Root();
    static void SetRoot(engine::SceneObject* root);

    // Shuts down the framework base, empties the registry, then restarts or quits as asked. A restart asked for
    // while the previous one has not brought the launch scene back yet is ignored with a warning.
    static void Shutdown(ShutdownType type);

private:
    static std::vector<engine::Ref<FrameworkComponent>>& Components();
};

}  // namespace framework
