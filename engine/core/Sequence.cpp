/*
 * Connects the coroutine types to the scheduler: Task owns a frame until it is released, and the
 * await_suspend() methods pass the suspended sequence's record to the scheduler of its context.
 * They rely on the record pointer that Scheduler::start() stores in the promise before the first
 * resume.
 */
#include "engine/core/Sequence.h"

#include <exception>

#include "engine/core/Context.h"
#include "engine/core/Scheduler.h"

namespace engine {

Task& Task::operator=(Task&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Task::~Task() {
    if (handle_) handle_.destroy();
}

bool SequenceHandle::running() const { return record_ && !record_->done && !record_->stopped; }

void SequenceHandle::stop() const {
    // A handle may outlive its context; a sequence that is not running needs no scheduler.
    if (running() && record_->context) record_->context->scheduler().stop(record_);
}

void SequenceHandle::await_suspend(std::coroutine_handle<detail::TaskPromise> h) {
    detail::SequenceRecord* awaiting = h.promise().record;
    awaiting->context->scheduler().addAwait(awaiting, record_);
}

void Wait::await_suspend(std::coroutine_handle<detail::TaskPromise> h) {
    detail::SequenceRecord* record = h.promise().record;
    record->context->scheduler().addWait(record, *this);
}

namespace detail {

void logSequenceException(const SequenceRecord* record) {
    std::string what = "unknown exception";
    try {
        // Rethrows the exception being handled to learn its type; with none in flight this would
        // terminate the program.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    if (record && record->context) {
        const char* owner = record->owner ? record->owner->className() : "a destroyed component";
        record->context->log().error(format("A sequence of {0} ended with an exception: {1}", owner, what));
    }
}

// Returning normally takes the coroutine to its final suspend point, so the scheduler finishes it
// like any ended sequence and its awaiters continue.
void TaskPromise::unhandled_exception() { logSequenceException(record); }

}  // namespace detail
}  // namespace engine
