#pragma once
// Timed sequences: C++20 coroutines owned by a component and resumed by the context's scheduler.
//
//   Task Door::swing() {
//       co_await seconds(0.25);      // scaled time; frozen at time scale 0
//       co_await until([&] { return done; });
//   }
//   startSequence(swing());
//
// Building closures and aggregates inside a co_await expression: GCC 12 destroys a temporary twice when it
// initializes a by-value capture of a lambda or a member of a brace-initialized aggregate made within the
// expression being awaited (once as the member, once as a temporary of its own), whether the sequence resumes or
// is stopped there. Function-call arguments, returned awaiters and named locals are destroyed once, so
// `co_await seconds(t)`, `co_await startSequence(fade(Ref<Image>(image), 0.5))`, `co_await until([&] { ... })` and
// awaiting a handle are safe. A closure that captures by value something with a destructor (a Ref, a string, a
// std::function) is built before the co_await, named, and passed by name (by copy); until() refuses it in place.
#include <coroutine>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class Context;

namespace detail {
struct TaskPromise;
struct SequenceRecord;
}  // namespace detail

/// The return type of every sequence. Created suspended; startSequence() runs it.
class Task {
public:
    using promise_type = detail::TaskPromise;
    Task() = default;
    explicit Task(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Task& operator=(Task&& o) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();
    std::coroutine_handle<promise_type> release() {
        auto h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    std::coroutine_handle<promise_type> handle_;
};

/// A weak handle to a started sequence; it outlives the sequence.
class SequenceHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::shared_ptr<detail::SequenceRecord> r) : record_(std::move(r)) {}
    /// True until the sequence ends or is stopped.
    bool running() const;
    /// Stops it; a suspended sequence's frame is destroyed at once. Stopping an ended one does nothing.
    void stop() const;
    const std::shared_ptr<detail::SequenceRecord>& record() const { return record_; }

    // Awaiting a handle: continues at once if the sequence has ended, else in phase 7 after it ends or stops.
    bool await_ready() const noexcept { return !running(); }
    void await_suspend(std::coroutine_handle<detail::TaskPromise> h);
    void await_resume() const noexcept {}

private:
    std::shared_ptr<detail::SequenceRecord> record_;
};

enum class WaitKind { ScaledSeconds, RealSeconds, NextFrame, EndOfFrame, PhysicsStep, Until };

/// One wait of a sequence; made by the functions below.
struct Wait {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;

    bool await_ready() const { return kind == WaitKind::Until && predicate && predicate(); }
    void await_suspend(std::coroutine_handle<detail::TaskPromise> h);
    void await_resume() const noexcept {}
};

/// Scaled seconds: resumes in phase 7 of the first later frame in which the scaled clock has advanced by >= t
/// (t <= 0: the next frame; a NaN warns and counts as 0).
inline Wait seconds(double t) { return {WaitKind::ScaledSeconds, t, {}}; }
/// The same on the real clock.
inline Wait realSeconds(double t) { return {WaitKind::RealSeconds, t, {}}; }
/// Phase 7 of the next frame.
inline Wait nextFrame() { return {WaitKind::NextFrame, 0, {}}; }
/// Phase 11 of this frame (of the next one when begun during phase 11).
inline Wait endOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
/// After the notices of the next physics step.
inline Wait nextPhysicsStep() { return {WaitKind::PhysicsStep, 0, {}}; }
namespace detail {
/// A predicate until() may take: a named one, or a temporary that needs no destructor (a second destruction of it
/// does nothing; see the top of this file). A temporary std::function may wrap a closure built in place: refused.
template <class F>
concept SafeInCoAwait = std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>;
}  // namespace detail

/// Tested at once, then in phase 7 of every later frame.
template <class F>
    requires std::is_invocable_r_v<bool, std::remove_cvref_t<F>&> && detail::SafeInCoAwait<F>
inline Wait until(F&& p) {
    return {WaitKind::Until, 0, std::function<bool()>(std::forward<F>(p))};
}

namespace detail {

struct SequenceRecord {
    Context* context = nullptr;
    Component* owner = nullptr;  // cleared when the owner stops its sequences
    std::coroutine_handle<TaskPromise> handle;
    bool stopped = false;
    bool done = false;
    bool executing = false;  // inside resume(): a stop then only marks it
    std::weak_ptr<SequenceRecord> self;
    std::vector<std::shared_ptr<SequenceRecord>> awaiters;
};

/// Logs the exception being handled as the end of this sequence; call only inside a handler.
void logSequenceException(const SequenceRecord* record);

struct TaskPromise {
    SequenceRecord* record = nullptr;
    Task get_return_object() { return Task(std::coroutine_handle<TaskPromise>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
};

}  // namespace detail
}  // namespace engine
