#pragma once
// Finite state machine with a named data store. States are objects of classes derived from FsmState; exactly
// one is current once the machine has started. Changing state leaves the current one and enters the next at once.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/FrameworkComponent.h"

namespace framework {

class Fsm;

class FsmState {
public:
    virtual ~FsmState() = default;
    virtual void OnInit(Fsm&) {}
    virtual void OnEnter(Fsm&) {}
    virtual void OnUpdate(Fsm&, float /*elapseSeconds*/, float /*realElapseSeconds*/) {}
    virtual void OnLeave(Fsm&, bool /*isShutdown*/) {}
    virtual void OnDestroy(Fsm&) {}
    // The name the trace and the logs use; the class's registered name when it has one.
    const std::string& StateName() const { return m_name; }
    void SetStateName(std::string name) { m_name = std::move(name); }

protected:
    template <class T>
    void ChangeState(Fsm& fsm);

private:
    friend class Fsm;
    std::string m_name;
};

class Fsm {
public:
    // Takes the states; names are for logs and the trace.
    Fsm(std::string name, std::vector<std::unique_ptr<FsmState>> states);
    ~Fsm();
    Fsm(const Fsm&) = delete;
    Fsm& operator=(const Fsm&) = delete;

    const std::string& Name() const { return m_name; }
    bool IsRunning() const { return m_current != nullptr; }
    bool IsDestroyed() const { return m_destroyed; }
    FsmState* CurrentState() const { return m_current; }
    float CurrentStateTime() const { return m_currentTime; }
    size_t StateCount() const { return m_states.size(); }

    template <class T>
    T* GetState() const {
        return static_cast<T*>(Find(typeid(T)));
    }
    FsmState* GetState(std::string_view name) const;
    template <class T>
    bool HasState() const {
        return Find(typeid(T)) != nullptr;
    }

    template <class T>
    void Start() {
        StartWith(Find(typeid(T)));
    }
    void Start(std::string_view stateName) { StartWith(GetState(stateName)); }

    template <class T>
    void ChangeState() {
        ChangeTo(Find(typeid(T)));
    }
    void ChangeState(std::string_view stateName) { ChangeTo(GetState(stateName)); }

    void Update(float elapseSeconds, float realElapseSeconds);
    // Leaves the current state (isShutdown) and destroys every state.
    void Shutdown();

    // Named data visible to every state.
    template <class T>
    void SetData(const std::string& name, T value) {
        m_data[name] = std::move(value);
    }
    // The stored value if it is there and of type T, otherwise fallback.
    template <class T>
    T GetData(const std::string& name, T fallback = T{}) const {
        auto it = m_data.find(name);
        if (it == m_data.end()) return fallback;
        if (const T* v = std::any_cast<T>(&it->second)) return *v;
        return fallback;
    }
    bool HasData(const std::string& name) const { return m_data.count(name) != 0; }
    bool RemoveData(const std::string& name) { return m_data.erase(name) != 0; }

    // Called whenever a state is entered (the procedure trace listens).
    void SetEnterObserver(std::function<void(const FsmState&)> observer) { m_onEnter = std::move(observer); }

private:
    // Marks a state callback in progress: states shut down meanwhile are freed only once it has returned.
    class CallbackScope {
    public:
        explicit CallbackScope(Fsm& fsm) : m_fsm(fsm) { ++m_fsm.m_callbackDepth; }
        ~CallbackScope();
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;

    private:
        Fsm& m_fsm;
    };

    FsmState* Find(const std::type_info& type) const;
    void StartWith(FsmState* state);
    void ChangeTo(FsmState* state);
    void Enter(FsmState* state);

    std::string m_name;
    std::vector<std::unique_ptr<FsmState>> m_states;
    std::vector<std::unique_ptr<FsmState>> m_retired;  // shut down from inside a callback, freed after it
    int m_callbackDepth = 0;
    FsmState* m_current = nullptr;
    float m_currentTime = 0.f;
    bool m_destroyed = false;
    std::unordered_map<std::string, std::any> m_data;
    std::function<void(const FsmState&)> m_onEnter;
};

template <class T>
void FsmState::ChangeState(Fsm& fsm) {
    fsm.ChangeState<T>();
}

// Keeps the state machines of the application and updates them every frame.
class FsmComponent : public FrameworkComponent {
public:
    Fsm* CreateFsm(std::string name, std::vector<std::unique_ptr<FsmState>> states);
    Fsm* GetFsm(std::string_view name) const;
    // From a state of the machine itself as well: the machine is shut down at once and freed after the update.
    bool DestroyFsm(std::string_view name);
    size_t Count() const { return m_fsms.size(); }
    void Update() override;
    void Shutdown() override;

private:
    void Retire(std::unique_ptr<Fsm> fsm);

    std::vector<std::unique_ptr<Fsm>> m_fsms;
    std::vector<std::unique_ptr<Fsm>> m_retired;  // destroyed during Update, freed when it ends
    bool m_updating = false;
};

}  // namespace framework
