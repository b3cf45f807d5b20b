/*
 * Parks coroutines, delayed calls and delayed destroys as entries in three lists and walks each
 * list when its frame phase comes. start() ties a coroutine to a component through a shared record
 * and runs it to its first wait; awaitables then call addWait() or addAwait(), and a later pass
 * hands the record back to resume(). A started sequence loses its frame in finish(), in stop() or,
 * if stopped while executing, in resume() once control returns. Passes mark entries dead instead
 * of erasing them, and compact() removes them afterwards.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Context.h"

namespace engine {

namespace {
// Clocks are sums of frame deltas; a wait of exactly the summed time must not miss by a rounding error, nor
// by the float-to-double widening of a float setting (0.2f is 0.2 + 3e-9): 1 us, far below one frame.
constexpr double kClockSlack = 1e-6;
}  // namespace

Scheduler::~Scheduler() {
    auto destroyFrames = [](auto& list) {
        for (auto& e : list)
            if (e.record && e.record->handle) {
                // The handle is cleared before destroy(), since destructors of the coroutine's
                // locals run inside it and may reach this record again; they then find it stopped
                // and without a frame.
                auto h = e.record->handle;
                e.record->handle = nullptr;
                e.record->stopped = true;
                h.destroy();
            }
        list.clear();
    };
    destroyFrames(frameWaits_);
    destroyFrames(physicsWaits_);
    destroyFrames(endOfFrameWaits_);
}

SequenceHandle Scheduler::start(Component* owner, Task task) {
    auto h = task.release();
    if (!h) return {};
    if (!owner || !owner->alive() || !owner->object().activeInHierarchy()) {
        h.destroy();
        context_.log().warning(format("A sequence cannot start on {0}: its object is inactive or destroyed",
                                      owner ? owner->className() : "a missing component"));
        return {};
    }
    auto record = std::make_shared<detail::SequenceRecord>();
    record->context = &context_;
    record->owner = owner;
    record->handle = h;
    record->self = record;
    h.promise().record = record.get();
    // Listed and counted before the first resume, because the task may stop or finish within it,
    // and both paths remove the record from this list and lower the count.
    owner->sequences_.push_back(record);
    ++running_;
    resume(record);
    return SequenceHandle(record);
}

void Scheduler::resume(const std::shared_ptr<detail::SequenceRecord>& keep) {
    std::shared_ptr<detail::SequenceRecord> record = keep;  // the owner's list may drop it meanwhile
    if (record->stopped || record->done || !record->handle) return;
    record->executing = true;
    record->handle.resume();
    record->executing = false;
    if (record->handle && record->handle.done()) {
        finish(record);
    } else if (record->stopped && record->handle) {
        // stop() found the sequence executing and left its frame alone, as destroying a coroutine
        // that is not suspended is undefined behaviour. It is suspended now and can go.
        auto h = record->handle;
        record->handle = nullptr;
        h.destroy();
    }
}

void Scheduler::finish(const std::shared_ptr<detail::SequenceRecord>& record) {
    if (record->handle) {
        auto h = record->handle;
        record->handle = nullptr;
        h.destroy();
    }
    if (record->done) return;
    // stop() has already lowered the count for a sequence that stopped itself and then ran to its
    // end, so only one that was never stopped is subtracted here.
    const bool wasRunning = !record->stopped;
    record->done = true;
    if (wasRunning) --running_;
    if (record->owner) {
        auto& list = record->owner->sequences_;
        list.erase(std::remove(list.begin(), list.end(), record), list.end());
        record->owner = nullptr;
    }
    wakeAwaiters(record);
}

// The count, the owner's list and the awaiters are settled at once; only the frame may outlive
// this call, when the sequence stops itself while running.
void Scheduler::stop(const std::shared_ptr<detail::SequenceRecord>& record) {
    if (!record || record->done || record->stopped) return;
    record->stopped = true;
    --running_;
    if (record->owner) {
        auto& list = record->owner->sequences_;
        list.erase(std::remove(list.begin(), list.end(), record), list.end());
        record->owner = nullptr;
    }
    if (!record->executing && record->handle) {
        auto h = record->handle;
        record->handle = nullptr;
        h.destroy();
    }
    // A stopped sequence counts as ended for whoever awaits it.
    wakeAwaiters(record);
}

// Awaiters of a sequence that ends during phase 7 go to ready_ and continue in that same pass, so
// a chain of nested sequences can unwind in one frame. Otherwise they are parked for the next
// phase 7.
void Scheduler::wakeAwaiters(const std::shared_ptr<detail::SequenceRecord>& record) {
    auto awaiters = std::move(record->awaiters);
    record->awaiters.clear();
    for (auto& a : awaiters) {
        if (a->stopped || a->done) continue;
        if (inResumePass_) {
            ready_.push_back(a);
        } else {
            continueNextPass(a);
        }
    }
}

void Scheduler::continueNextPass(const std::shared_ptr<detail::SequenceRecord>& record) {
    Entry e;
    e.order = ++counter_;
    e.kind = EntryKind::Sequence;
    e.wait = WaitKind::Until;  // no predicate: due at the first phase 7
    e.record = record;
    frameWaits_.push_back(std::move(e));
}

void Scheduler::stopAll(Component* owner) {
    stopSequences(owner);
    cancelAllInvokes(owner);
}

void Scheduler::stopSequences(Component* owner) {
    if (!owner) return;
    // The list is taken from the owner and each record's owner cleared before stop(), which would
    // otherwise erase from the list being walked.
    auto list = std::move(owner->sequences_);
    owner->sequences_.clear();
    for (auto& r : list) {
        r->owner = nullptr;
        stop(r);
    }
}

void Scheduler::invoke(Component* owner, const std::string& name, double delay) {
    if (!owner || !owner->alive()) return;
    if (!owner->hasOperation(name)) {
        context_.log().warning(format("{0} has no operation named \"{1}\" to call later", owner->className(), name));
        return;
    }
    if (!owner->object().activeInHierarchy()) {
        context_.log().warning(format("{0} cannot call \"{1}\" later: its object is inactive", owner->className(), name));
        return;
    }
    // NaN or positive infinity would never pass the test in due(), so the entry would stay in the
    // list for good.
    if (!std::isfinite(delay)) {
        context_.log().warning(format("{0} cannot call \"{1}\" after a non-finite delay", owner->className(), name));
        return;
    }
    Entry e = scaledEntry(EntryKind::Invoke, delay);
    e.owner = owner;
    e.name = name;
    frameWaits_.push_back(std::move(e));
}

Scheduler::Entry Scheduler::scaledEntry(EntryKind kind, double delay) {
    Entry e;
    e.order = ++counter_;
    e.kind = kind;
    e.wait = WaitKind::ScaledSeconds;
    e.beginFrame = context_.frameCount();
    e.beginClock = context_.time();
    e.seconds = delay;
    return e;
}

// Marks every pending call of that name, not just the first. Marking keeps indexes valid, since an
// operation run by resumeFrame() may cancel others while the list is being walked.
void Scheduler::cancelInvoke(Component* owner, const std::string& name) {
    for (auto& e : frameWaits_)
        if (!e.dead && e.kind == EntryKind::Invoke && e.owner == owner && e.name == name) e.dead = true;
}

void Scheduler::cancelAllInvokes(Component* owner) {
    for (auto& e : frameWaits_)
        if (!e.dead && e.kind == EntryKind::Invoke && e.owner == owner) e.dead = true;
}

bool Scheduler::isInvoking(const Component* owner, const std::string& name) const {
    for (const auto& e : frameWaits_)
        if (!e.dead && e.kind == EntryKind::Invoke && e.owner == owner && e.name == name) return true;
    return false;
}

// Holds only a weak Ref, so an object destroyed by other means before the delay is up is skipped.
// A delay of 0 or less still waits for a later frame, as due() requires.
void Scheduler::destroyLater(Ref<Object> object, double delay) {
    Entry e = scaledEntry(EntryKind::Destroy, delay);
    e.target = std::move(object);
    frameWaits_.push_back(std::move(e));
}

void Scheduler::addWait(detail::SequenceRecord* raw, const Wait& wait) {
    auto record = raw->self.lock();
    if (!record || record->stopped) return;
    Entry e;
    e.order = ++counter_;
    e.kind = EntryKind::Sequence;
    e.wait = wait.kind;
    e.beginFrame = context_.frameCount();
    e.beginClock = wait.kind == WaitKind::RealSeconds ? context_.realTime() : context_.time();
    e.seconds = wait.seconds;
    // NaN fails every comparison in due(), so without this the sequence would never resume.
    if (std::isnan(e.seconds)) {
        const char* owner = record->owner ? record->owner->className() : "a destroyed component";
        context_.log().warning(format("A sequence of {0} waits a non-number of seconds: it resumes next frame", owner));
        e.seconds = 0;
    }
    e.predicate = wait.predicate;
    e.record = std::move(record);
    switch (wait.kind) {
        case WaitKind::PhysicsStep:
            physicsWaits_.push_back(std::move(e));
            break;
        case WaitKind::EndOfFrame:
            endOfFrameWaits_.push_back(std::move(e));
            break;
        default:
            frameWaits_.push_back(std::move(e));
    }
}

void Scheduler::addAwait(detail::SequenceRecord* raw, const std::shared_ptr<detail::SequenceRecord>& awaited) {
    auto awaiting = raw->self.lock();
    if (!awaiting) return;
    if (!awaited || awaited->done || awaited->stopped) {
        continueNextPass(awaiting);
        return;
    }
    awaited->awaiters.push_back(awaiting);
}

// A timed wait needs a later frame as well as enough time. A scaled wait of 0.25 begun at clock
// 1.0 is due in the first later frame whose clock reads at least 1.249999.
bool Scheduler::due(const Entry& e) const {
    const uint64_t frame = context_.frameCount();
    switch (e.wait) {
        case WaitKind::ScaledSeconds:
            return frame > e.beginFrame && (e.seconds <= 0 || context_.time() - e.beginClock >= e.seconds - kClockSlack);
        case WaitKind::RealSeconds:
            return frame > e.beginFrame &&
                   (e.seconds <= 0 || context_.realTime() - e.beginClock >= e.seconds - kClockSlack);
        case WaitKind::NextFrame:
            return frame > e.beginFrame;
        case WaitKind::Until:
            // Without a predicate this is an awaiting continuation: due at once.
            return !e.predicate || (frame > e.beginFrame && e.predicate());
        default:
            return false;
    }
}

void Scheduler::drainReady() {
    while (!ready_.empty()) {
        // Taken off before resume(), which may finish this sequence too and append its own
        // awaiters; the loop then picks those up.
        auto r = ready_.front();
        ready_.erase(ready_.begin());
        resume(r);
    }
}

void Scheduler::resumeFrame() {
    inResumePass_ = true;
    // Entries added during the pass lie past n and wait for the next one, so a sequence that waits
    // again cannot loop here.
    const size_t n = frameWaits_.size();
    for (size_t i = 0; i < n; ++i) {
        if (frameWaits_[i].dead) continue;
        if (frameWaits_[i].kind == EntryKind::Sequence) {
            auto& r = frameWaits_[i].record;
            if (!r || r->stopped || r->done) {
                frameWaits_[i].dead = true;
                continue;
            }
        }
        if (frameWaits_[i].kind == EntryKind::Invoke && !frameWaits_[i].owner) {
            frameWaits_[i].dead = true;
            continue;
        }
        bool ready = false;
        try {
            ready = due(frameWaits_[i]);
        } catch (...) {
            // A wait-until test belongs to its sequence: throwing ends that sequence like a throw inside it.
            auto r = frameWaits_[i].record;
            frameWaits_[i].dead = true;
            if (r) {
                detail::logSequenceException(r.get());
                stop(r);
            }
            drainReady();
            continue;
        }
        if (!ready) continue;
        // The predicate may have added waits: index again rather than hold a reference.
        Entry& e = frameWaits_[i];
        // Marked before the work runs, so a callback that cancels, queries or queues calls does
        // not meet this entry as still pending; isInvoking() is false inside the call itself.
        e.dead = true;
        switch (e.kind) {
            case EntryKind::Sequence: {
                auto r = std::move(e.record);
                resume(r);
                break;
            }
            case EntryKind::Invoke: {
                Component* owner = e.owner;
                std::string name = std::move(e.name);
                if (owner && owner->alive()) owner->callOperation(name);
                break;
            }
            case EntryKind::Destroy: {
                Ref<Object> target = std::move(e.target);
                if (Object* o = target.get()) context_.destroy(o);
                break;
            }
        }
        drainReady();
    }
    drainReady();
    inResumePass_ = false;
    compact(frameWaits_);
}

void Scheduler::resumePhysicsStep() { resumeAll(physicsWaits_); }

void Scheduler::resumeEndOfFrame() { resumeAll(endOfFrameWaits_); }

void Scheduler::resumeAll(std::vector<Entry>& list) {
    // Waits begun while this runs are appended past n and wait for the next pass.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        if (list[i].dead) continue;
        list[i].dead = true;
        // The record is moved out and no reference into the list is kept across resume(), because
        // a new wait of the same kind may reallocate the vector.
        auto r = std::move(list[i].record);
        if (r) resume(r);
    }
    compact(list);
}

// Runs only after a pass, since erasing would shift the indexes it walks by. Entries of sequences
// that were stopped while waiting go too, although nothing marked them dead.
template <class List>
void Scheduler::compact(List& list) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const Entry& e) {
                                  return e.dead || (e.kind == EntryKind::Sequence &&
                                                    (!e.record || e.record->stopped || e.record->done));
                              }),
               list.end());
}

size_t Scheduler::runningCount() const { return running_; }

}  // namespace engine
