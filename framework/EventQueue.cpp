#include "framework/EventQueue.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace framework {

namespace {
constexpr int kChunk = 256;

struct Chunk {
    std::atomic<int> published{0};
    std::atomic<Chunk*> next{nullptr};
    GameEventArgs* slots[kChunk];
};

std::atomic<std::uint64_t> g_queueIds{0};
}  // namespace

// One thread's buffer. The firing thread writes slots and publishes them; the main thread reads them and frees
// the chunks it has read through.
struct EventQueue::Producer {
    Producer() : tail(new Chunk()), head(tail) {}
    ~Producer() {
        for (Chunk* c = head; c;) {
            Chunk* next = c->next.load(std::memory_order_relaxed);
            delete c;
            c = next;
        }
    }
    // The firing thread's side.
    alignas(64) Chunk* tail;
    // The main thread's side, and the mark the firing thread leaves when it ends.
    alignas(64) Chunk* head;
    int read = 0;
    std::atomic<bool> ended{false};
};

namespace {

// The calling thread's buffers, by queue; a thread that ends marks its buffers so.
class ThreadProducers {
public:
    ~ThreadProducers() {
        for (auto& [id, producer] : m_producers) producer->ended.store(true, std::memory_order_release);
    }
    std::shared_ptr<EventQueue::Producer>* Find(std::uint64_t queue) {
        for (auto& [id, producer] : m_producers)
            if (id == queue) return &producer;
        return nullptr;
    }
    std::shared_ptr<EventQueue::Producer>& Add(std::uint64_t queue, std::shared_ptr<EventQueue::Producer> producer) {
        // Buffers of queues gone are dropped with their last events long delivered or released.
        std::erase_if(m_producers, [](auto& p) { return p.second.use_count() == 1; });
        return m_producers.emplace_back(queue, std::move(producer)).second;
    }

private:
    std::vector<std::pair<std::uint64_t, std::shared_ptr<EventQueue::Producer>>> m_producers;
};

thread_local ThreadProducers t_producers;
thread_local std::uint64_t t_lastQueue = 0;
thread_local EventQueue::Producer* t_lastProducer = nullptr;

}  // namespace

EventQueue::EventQueue() : m_id(g_queueIds.fetch_add(1, std::memory_order_relaxed) + 1) {}

EventQueue::~EventQueue() = default;

EventQueue::Producer& EventQueue::ThreadProducer() {
    if (t_lastQueue == m_id) return *t_lastProducer;
    std::shared_ptr<Producer>* found = t_producers.Find(m_id);
    if (!found) {
        auto producer = std::make_shared<Producer>();
        {
            std::lock_guard lock(m_producersMutex);
            m_producers.push_back(producer);
            m_producersVersion.fetch_add(1, std::memory_order_release);
        }
        found = &t_producers.Add(m_id, std::move(producer));
    }
    t_lastQueue = m_id;
    t_lastProducer = found->get();
    return *t_lastProducer;
}

void EventQueue::Push(GameEventArgs* e) {
    e->m_ticket = m_tickets.fetch_add(1, std::memory_order_release);
    Producer& p = ThreadProducer();
    Chunk* c = p.tail;
    int n = c->published.load(std::memory_order_relaxed);
    if (n == kChunk) {
        auto* next = new Chunk();
        c->next.store(next, std::memory_order_release);
        p.tail = c = next;
        n = 0;
    }
    c->slots[n] = e;
    c->published.store(n + 1, std::memory_order_release);
}

void EventQueue::Collect() {
    for (std::size_t k = 0; k < m_readers.size(); ++k) {
        Producer& p = *m_readers[k];
        std::vector<GameEventArgs*>& run = m_runs[k];
        for (;;) {
            Chunk* c = p.head;
            const int published = c->published.load(std::memory_order_acquire);
            for (; p.read < published; ++p.read) {
                GameEventArgs* e = c->slots[p.read];
                __builtin_prefetch(e);
                run.push_back(e);
            }
            if (published < kChunk) break;
            Chunk* next = c->next.load(std::memory_order_acquire);
            if (!next) break;
            p.head = next;
            p.read = 0;
            delete c;
        }
    }
}

void EventQueue::RefreshReaders() {
    bool gone = false;
    for (Producer* p : m_readers)
        if (p->ended.load(std::memory_order_acquire) && p->head->next.load(std::memory_order_acquire) == nullptr &&
            p->read == p->head->published.load(std::memory_order_acquire))
            gone = true;
    if (!gone && m_readersVersion == m_producersVersion.load(std::memory_order_acquire)) return;
    std::lock_guard lock(m_producersMutex);
    // Buffers of threads that have ended go once everything in them has been taken out.
    std::erase_if(m_producers, [](const std::shared_ptr<Producer>& p) {
        return p->ended.load(std::memory_order_acquire) && p->head->next.load(std::memory_order_acquire) == nullptr &&
               p->read == p->head->published.load(std::memory_order_acquire);
    });
    m_readers.clear();
    for (auto& p : m_producers) m_readers.push_back(p.get());
    m_readersVersion = m_producersVersion.load(std::memory_order_acquire);
    m_runs.resize(m_readers.size());
    m_at.resize(m_readers.size());
}

void EventQueue::TakeDue(std::uint64_t now, std::vector<GameEventArgs*>& batch) {
    TakeBelow(now, m_tickets.load(std::memory_order_acquire), batch);
}

void EventQueue::TakeBelow(std::uint64_t now, std::uint64_t tickets, std::vector<GameEventArgs*>& batch) {
    // Every event with a ticket below `tickets` had its ticket before the count was read, and whatever was fired
    // before such an event began is published by now (the ticket count's release and acquire see to it); events
    // with later tickets may be taken out too, but wait, as they may have been fired after an event still on its
    // way in.
    RefreshReaders();
    for (auto& run : m_runs) run.clear();
    Collect();
    bool any = false;
    for (std::size_t k = 0; k < m_runs.size() && !any; ++k) any = !m_runs[k].empty();
    if (!any && m_taken.empty()) return;
    // Merged by ticket: what was taken out before, and each thread's run (each in firing order already).
    m_merged.clear();
    std::fill(m_at.begin(), m_at.end(), 0);
    std::size_t takenAt = 0;
    for (;;) {
        GameEventArgs* next = takenAt < m_taken.size() ? m_taken[takenAt] : nullptr;
        std::size_t from = m_runs.size();
        for (std::size_t k = 0; k < m_runs.size(); ++k) {
            if (m_at[k] >= m_runs[k].size()) continue;
            GameEventArgs* e = m_runs[k][m_at[k]];
            if (!next || e->m_ticket < next->m_ticket) {
                next = e;
                from = k;
            }
        }
        if (!next) break;
        if (from == m_runs.size())
            ++takenAt;
        else
            ++m_at[from];
        m_merged.push_back(next);
    }
    std::size_t n = 0;
    while (n < m_merged.size() && m_merged[n]->m_frame < now && m_merged[n]->m_ticket < tickets) ++n;
    batch.insert(batch.end(), m_merged.begin(), m_merged.begin() + std::ptrdiff_t(n));
    m_taken.assign(m_merged.begin() + std::ptrdiff_t(n), m_merged.end());
}

void EventQueue::TakeAll(std::vector<GameEventArgs*>& batch) {
    TakeBelow(std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::uint64_t>::max(), batch);
}

std::size_t EventQueue::Count() const {
    std::lock_guard lock(const_cast<std::mutex&>(m_producersMutex));
    std::size_t count = m_taken.size();
    for (const auto& p : m_producers) {
        int read = p->read;
        for (Chunk* c = p->head; c; c = c->next.load(std::memory_order_acquire)) {
            count += std::size_t(c->published.load(std::memory_order_acquire) - read);
            read = 0;
        }
    }
    return count;
}

}  // namespace framework
