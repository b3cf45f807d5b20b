#pragma once
// Resumes timed sequences, delayed calls and delayed destroys in their frame phases.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {

class Context;

class Scheduler {
public:
    explicit Scheduler(Context& ctx) : context_(ctx) {}
    ~Scheduler();

    /// Runs the task at once up to its first wait. Refused (warning, not-running handle) on a dead component
    /// or one whose object is inactive.
    SequenceHandle start(Component* owner, Task task);
    void stop(const std::shared_ptr<detail::SequenceRecord>& record);
    /// Every sequence and delayed call of the component.
    void stopAll(Component* owner);
    void stopSequences(Component* owner);

    void invoke(Component* owner, const std::string& name, double delay);
    void cancelInvoke(Component* owner, const std::string& name);
    void cancelAllInvokes(Component* owner);
    bool isInvoking(const Component* owner, const std::string& name) const;
    /// Engine-owned: not cancelled by deactivation.
    void destroyLater(Ref<Object> object, double delay);

    // Called by the frame.
    void resumeFrame();        // phase 7
    void resumePhysicsStep();  // phase 2, after each step's notices
    void resumeEndOfFrame();   // phase 11

    /// Sequences started and not yet ended or stopped.
    size_t runningCount() const;

    // Called by awaitables.
    void addWait(detail::SequenceRecord* record, const Wait& wait);
    void addAwait(detail::SequenceRecord* awaiting, const std::shared_ptr<detail::SequenceRecord>& awaited);

private:
    enum class EntryKind { Sequence, Invoke, Destroy };
    struct Entry {
        uint64_t order = 0;
        EntryKind kind = EntryKind::Sequence;
        WaitKind wait = WaitKind::NextFrame;
        uint64_t beginFrame = 0;
        double beginClock = 0;
        double seconds = 0;
        std::function<bool()> predicate;
        std::shared_ptr<detail::SequenceRecord> record;
        Component* owner = nullptr;  // invokes; cleared when cancelled
        std::string name;
        Ref<Object> target;
        bool dead = false;
    };

    /// An engine-owned entry due after delay scaled seconds (delayed calls, delayed destroys).
    Entry scaledEntry(EntryKind kind, double delay);
    void resume(const std::shared_ptr<detail::SequenceRecord>& record);
    void finish(const std::shared_ptr<detail::SequenceRecord>& record);
    void drainReady();
    void wakeAwaiters(const std::shared_ptr<detail::SequenceRecord>& record);
    void continueNextPass(const std::shared_ptr<detail::SequenceRecord>& record);
    bool due(const Entry& e) const;
    template <class List>
    void compact(List& list);
    void resumeAll(std::vector<Entry>& list);

    Context& context_;
    uint64_t counter_ = 0;
    // A deque: a wait's test may add waits while it runs, and must not see its own storage move.
    std::deque<Entry> frameWaits_;
    std::vector<Entry> physicsWaits_;
    std::vector<Entry> endOfFrameWaits_;
    std::vector<std::shared_ptr<detail::SequenceRecord>> ready_;  // awaiting continuations
    bool inResumePass_ = false;
    size_t running_ = 0;
};

}  // namespace engine
