#pragma once
// The framework's event component: the event pool of the application, delivered in this component's Update.
#include <memory>

#include "framework/EventPool.h"
#include "framework/FrameworkComponent.h"
#include "framework/ReferencePool.h"

namespace framework {

class EventComponent : public FrameworkComponent {
public:
    EventComponent();
    ~EventComponent() override;

    int Count(int id) const { return m_pool->Count(id); }
    bool Check(int id, const EventHandler& handler) const { return m_pool->Check(id, handler); }
    void Subscribe(int id, const EventHandler& handler) { m_pool->Subscribe(id, handler); }
    void Unsubscribe(int id, const EventHandler& handler) { m_pool->Unsubscribe(id, handler); }
    // Queued: delivered in a later frame; safe from any thread.
    void Fire(void* sender, GameEventArgs* e) { m_pool->Fire(sender, e); }
    // At once, on the main thread.
    void FireNow(void* sender, GameEventArgs* e) { m_pool->FireNow(sender, e); }

    EventPool& Pool() { return *m_pool; }

    void Update() override;
    void Shutdown() override;

protected:
    void OnAwake() override;

private:
    std::unique_ptr<EventPool> m_pool;
};

}  // namespace framework
