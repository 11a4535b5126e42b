/*
 * Runs server calls one at a time on a single worker thread, which starts with the first call and
 * lives until destruction. The worker takes calls from a queue in Shared. The calling thread
 * blocks in wait. It first sleeps on the condition variable, and once the wait is shown it lets
 * the windows work in slices instead. After every slice it calls watch, which applies the running
 * call's deadlines: probing the server, escalating a cancel to an abort, and shutting sockets.
 * Shared is owned through a shared_ptr, so the worker and late probe answers keep its mutex alive.
 */
#include "serverCalls.h"

#include <exception>

namespace tav {

namespace {
using std::chrono::milliseconds;
constexpr int sliceMs = 50;   // how often a shown wait looks at its call
// NotAsked until the first probe, Asking while its answer is out, then Answers or Silent as the
// callback reports; only Answers is asked again.
enum class Probe { NotAsked, Asking, Answers, Silent };
} // namespace

// One queued job and its progress. Its flags are read and written under Shared's mutex. The worker
// stores failure before it sets done under the lock, so a waiter that sees done also sees failure.
struct ServerCalls::Call {
    std::function<void()> job;
    std::exception_ptr failure;
    bool done = false;
    Clock::time_point started;
    bool interrupted = false;
    Clock::time_point interruptedAt;
    bool aborted = false;
    Clock::time_point abortedAt;
    bool socketsClosed = false;
    Probe probe = Probe::NotAsked;
    Clock::time_point probedAt;
};

struct ServerCalls::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Call>> queue;
    std::shared_ptr<Call> running;
    bool stopping = false;
    std::thread::id workerId;
    Patience patience;
    Stoppers stoppers;
};

ServerCalls::ServerCalls() : shared(std::make_shared<Shared>()) {}

// The worker exits only when stopping is set and the queue is empty, so calls still queued run
// before the join returns.
ServerCalls::~ServerCalls() {
    {
        std::lock_guard lock(shared->mutex);
        shared->stopping = true;
    }
    shared->changed.notify_all();
    if (worker.joinable()) worker.join();
}

void ServerCalls::setPatience(const Patience& patience) {
    std::lock_guard lock(shared->mutex);
    shared->patience = patience;
}

ServerCalls::Patience ServerCalls::patience() const {
    std::lock_guard lock(shared->mutex);
    return shared->patience;
}

void ServerCalls::setStoppers(Stoppers stoppers) {
    std::lock_guard lock(shared->mutex);
    shared->stoppers = std::move(stoppers);
}

void ServerCalls::run(const std::function<void()>& job) {
    // A job running on the worker that calls run again would wait for itself, so it runs inline
    // instead.
    if (std::this_thread::get_id() == shared->workerId) {   // a call within a call
        job();
        return;
    }
    auto call = std::make_shared<Call>();
    call->job = job;
    {
        std::lock_guard lock(shared->mutex);
        // The worker starts lazily, on the first call that is not already on it.
        if (!worker.joinable()) {
            worker = std::thread([state = shared] {
                std::unique_lock lock(state->mutex);
                for (;;) {
                    state->changed.wait(lock, [&] { return state->stopping || !state->queue.empty(); });
                    if (state->queue.empty()) return;
                    const std::shared_ptr<Call> next = state->queue.front();
                    state->queue.pop_front();
                    next->started = Clock::now();
                    state->running = next;
                    // The job runs without the lock, so wait, watch and interrupt can look at the
                    // call meanwhile.
                    lock.unlock();
                    try {
                        next->job();
                    } catch (...) {
                        // The exception is kept so that run can rethrow it on the caller's thread.
                        next->failure = std::current_exception();
                    }
                    lock.lock();
                    next->done = true;
                    state->running.reset();
                    state->changed.notify_all();
                }
            });
            shared->workerId = worker.get_id();
        }
        shared->queue.push_back(call);
    }
    shared->changed.notify_all();
    wait(call);
    if (call->failure) std::rethrow_exception(call->failure);
}

// Waits without a word for the first seconds; then shows the wait and lets
// the windows work, looking at the call every few milliseconds.
void ServerCalls::wait(const std::shared_ptr<Call>& call) {
    const Clock::time_point queued = Clock::now();
    bool shown = false;
    std::unique_lock lock(shared->mutex);
    while (!call->done) {
        const milliseconds showAfter(shared->patience.showAfterMs);
        // The wait is shown when a view is set and any of three things holds: an outer wait is
        // already shown (a nested wait shows at once), this wait was shown before, or showAfter
        // has passed. With showAfterMs 3000, the else branch sleeps in 50 ms slices until 3 s have
        // passed; after that, begin is called once and the windows get 50 ms slices.
        if (shownBy && (showing > 0 || shown || Clock::now() - queued >= showAfter)) {
            lock.unlock();
            if (!shown) {
                shown = true;
                ++showing;
                shownBy->begin();
            }
            // The lock is released first, because window code run here may start a nested call or
            // interrupt this one.
            shownBy->processEvents(sliceMs);
        } else {
            Clock::time_point until = Clock::now() + milliseconds(sliceMs);
            // The sleep is capped at the moment the wait is due to be shown, so showing it is not
            // delayed by a slice.
            if (shownBy) until = std::min(until, queued + showAfter);
            shared->changed.wait_until(lock, until, [&] { return call->done; });
            lock.unlock();
        }
        // Deadlines are checked after every slice, whether or not the wait is shown.
        watch();
        lock.lock();
    }
    lock.unlock();
    if (shown) {
        --showing;
        shownBy->end();
    }
}

// The running call's deadlines: whether the server answers at all is asked
// once the call has waited a while (and again while it keeps waiting); a
// silent server past the time-out, or a stop the server does not answer,
// closes the connection; a close that does not end the call shuts its sockets.
void ServerCalls::watch() {
    std::unique_lock lock(shared->mutex);
    const std::shared_ptr<Call> running = shared->running;
    if (!running) return;
    const Patience& patience = shared->patience;
    const Clock::time_point now = Clock::now();
    const auto waited = now - running->started;
    const milliseconds lostAfter(patience.lostAfterMs), grace(patience.graceMs);
    // The probe is first sent after the shorter of showAfter and half of lostAfter. With
    // showAfterMs 3000 and lostAfterMs 10000 it goes at 3 s; with lostAfterMs 4000 it goes at 2 s.
    const milliseconds askAfter(std::min(patience.showAfterMs, patience.lostAfterMs / 2));
    // Probing stops once the connection is being closed. It is also skipped when lostAfterMs is 0
    // or the stoppers have no probe.
    if (!running->aborted && patience.lostAfterMs > 0 && shared->stoppers.probe) {
        const bool askAgain = running->probe == Probe::Answers && now - running->probedAt >= lostAfter;
        if ((running->probe == Probe::NotAsked && waited >= askAfter) || askAgain) {
            running->probe = Probe::Asking;
            running->probedAt = now;
            const auto probe = shared->stoppers.probe;
            lock.unlock();
            // The answer may arrive on another thread after this call has ended. The weak pointer
            // then drops it, and the captured state keeps the mutex alive.
            probe([weak = std::weak_ptr<Call>(running), state = shared](bool answers) {
                std::lock_guard guard(state->mutex);
                if (const auto asked = weak.lock()) asked->probe = answers ? Probe::Answers : Probe::Silent;
            });
            return;
        }
        // A Silent server leads to an abort only after the call itself has run lostAfter, measured
        // from its start, not from the probe.
        if (running->probe == Probe::Silent && waited >= lostAfter) {
            lock.unlock();
            stop(*running, true);
            return;
        }
    }
    // An interrupt the server has not honoured within grace escalates to closing the connection.
    if (running->interrupted && !running->aborted && now - running->interruptedAt >= grace) {
        lock.unlock();
        stop(*running, true);
        return;
    }
    // A close that has not ended the call within grace shuts the sockets, at most once per call.
    if (running->aborted && !running->socketsClosed && now - running->abortedAt >= grace) {
        running->socketsClosed = true;
        const auto closeSockets = shared->stoppers.closeSockets;
        lock.unlock();
        if (closeSockets) closeSockets();
    }
}

// Nothing is done for a finished or already aborted call, and a second interrupt is ignored; an
// abort may still follow an interrupt. The flag and its time are set under the lock, and the
// stopper is called after the lock is released.
void ServerCalls::stop(Call& running, bool abort) {
    std::function<void()> stopper;
    {
        std::lock_guard lock(shared->mutex);
        if (running.done || running.aborted || (!abort && running.interrupted)) return;
        (abort ? running.aborted : running.interrupted) = true;
        (abort ? running.abortedAt : running.interruptedAt) = Clock::now();
        stopper = abort ? shared->stoppers.abort : shared->stoppers.cancel;
    }
    if (stopper) stopper();
}

void ServerCalls::interrupt() {
    std::shared_ptr<Call> running;
    {
        std::lock_guard lock(shared->mutex);
        running = shared->running;
    }
    // The shared_ptr copied under the lock keeps the call alive while stop runs.
    if (running) stop(*running, false);
}

// Stays true until the call ends, even after the stop has escalated to an abort.
bool ServerCalls::isInterrupting() const {
    std::lock_guard lock(shared->mutex);
    return shared->running && shared->running->interrupted;
}

int ServerCalls::waitingMs() const {
    std::lock_guard lock(shared->mutex);
    if (!shared->running) return 0;
    // Measured from when the worker took the call, not from when it was queued.
    return int(std::chrono::duration_cast<milliseconds>(Clock::now() - shared->running->started).count());
}

} // namespace tav
