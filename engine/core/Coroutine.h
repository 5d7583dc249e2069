#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <variant>

namespace Corvel
{

/// What a suspended sequence waits for.
namespace wait
{
struct None
{
};
struct NextFrame
{
};
struct Seconds
{
    double until; ///< Time::time at which to resume
};
struct Realtime
{
    double until; ///< Time::realtimeSinceStartup at which to resume
};
struct EndOfFrame
{
};
struct Until
{
    std::function<bool()> predicate;
};
} // namespace wait

using WaitState =
    std::variant<wait::None, wait::NextFrame, wait::Seconds, wait::Realtime, wait::EndOfFrame, wait::Until>;

/// A timed sequence: a coroutine that waits for frames, game seconds, real seconds, the end of the
/// frame, a condition, or another sequence. Write them as member or free functions taking their
/// arguments by value, and keep every co_await a statement of its own.
class Coroutine
{
public:
    struct promise_type
    {
        WaitState wait;
        std::int64_t suspendedFrame = 0;
        std::coroutine_handle<promise_type> child; ///< the nested sequence being awaited (owned)
        std::coroutine_handle<> continuation;      ///< the sequence awaiting this one

        ~promise_type()
        {
            if (child)
            {
                child.destroy();
            }
        }

        Coroutine get_return_object()
        {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }

        struct FinalAwaiter
        {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept
            {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : m_handle(h) {}
    Coroutine(Coroutine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept
    {
        if (this != &other)
        {
            if (m_handle)
            {
                m_handle.destroy();
            }
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine()
    {
        if (m_handle)
        {
            m_handle.destroy();
        }
    }

    Handle Release() { return std::exchange(m_handle, {}); }
    bool valid() const { return static_cast<bool>(m_handle); }

    /// Awaiting a sequence runs it at once, nested; the awaiting one resumes when it ends.
    struct Awaiter
    {
        Handle child;
        Handle parent;
        bool await_ready() const noexcept { return !child; }
        std::coroutine_handle<> await_suspend(Handle awaiting) noexcept
        {
            parent = awaiting;
            parent.promise().child = child;
            parent.promise().wait = wait::None{};
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() noexcept
        {
            // The nested sequence has reached its end: free its frame.
            if (parent && parent.promise().child)
            {
                parent.promise().child.destroy();
                parent.promise().child = {};
            }
        }
    };
    Awaiter operator co_await() && { return Awaiter{Release(), {}}; }

private:
    Handle m_handle;
};

namespace detail
{
void SuspendOn(Coroutine::promise_type& promise, WaitState state);

template <class Derived> struct WaitAwaiter
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) { SuspendOn(h.promise(), static_cast<Derived*>(this)->State()); }
    void await_resume() const noexcept {}
};
} // namespace detail

/// Resumes on the next frame.
struct NextFrame : detail::WaitAwaiter<NextFrame>
{
    WaitState State() const { return wait::NextFrame{}; }
};

/// Resumes once this many seconds of game time have passed (stops while time is frozen).
struct WaitForSeconds : detail::WaitAwaiter<WaitForSeconds>
{
    explicit WaitForSeconds(float s) : seconds(s) {}
    WaitState State() const;
    float seconds;
};

/// Resumes once this many seconds of real time have passed.
struct WaitForSecondsRealtime : detail::WaitAwaiter<WaitForSecondsRealtime>
{
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    WaitState State() const;
    float seconds;
};

/// Resumes at the end of the current frame, after rendering.
struct WaitForEndOfFrame : detail::WaitAwaiter<WaitForEndOfFrame>
{
    WaitState State() const { return wait::EndOfFrame{}; }
};

/// Resumes on the first later frame on which the predicate holds.
struct WaitUntil : detail::WaitAwaiter<WaitUntil>
{
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    WaitState State() const { return wait::Until{predicate}; }
    std::function<bool()> predicate;
};

/// Identifies a started sequence, for StopCoroutine. Zero is no sequence.
struct CoroutineHandle
{
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const CoroutineHandle&) const = default;
};

} // namespace Corvel
