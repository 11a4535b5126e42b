#pragma once
// The calls a connection makes to the database server run on a thread of
// their own while the calling thread waits for them, so that a server that
// does not answer holds up the call, not the program. After a few seconds the
// wait is shown (and the windows stay alive meanwhile); the user may stop the
// call; a server that stays silent past the connect time-out, or that does
// not answer a stop either, has its connection closed, which ends the call
// as a lost connection (private to the data layer).
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace tav {

// How the program shows a call that waits long. Every function runs on the
// waiting thread; `begin` and `end` pair up, nested when a call waits while
// the windows run.
class ServerWaitView {
public:
    virtual ~ServerWaitView() = default;
    virtual void begin() = 0;
    // Lets the program's windows work for up to this many milliseconds.
    virtual void processEvents(int milliseconds) = 0;
    virtual void end() = 0;
};

class ServerCalls final {
public:
    using Clock = std::chrono::steady_clock;

    struct Patience {
        int showAfterMs = 3000;   // a wait this long is shown
        int lostAfterMs = 0;      // a silent server is given up after this long; 0: never
        int graceMs = 2000;       // how long a stop may take before the connection is closed
    };

    // What the connection gives for stopping the running call; each runs
    // on the waiting thread and returns quickly (the slow part runs on a
    // helper thread of its own).
    struct Stoppers {
        std::function<void()> cancel;          // asks the server to stop the call
        std::function<void()> abort;           // closes the connection
        std::function<void()> closeSockets;    // shuts its sockets when closing did not end the call
        std::function<void(std::function<void(bool answers)>)> probe;   // whether the server answers at all
    };

    ServerCalls();
    ~ServerCalls();
    ServerCalls(const ServerCalls&) = delete;
    ServerCalls& operator=(const ServerCalls&) = delete;

    // Runs `job` on the calls' thread and waits for it; rethrows what it
    // threw. A job that runs another call runs it at once.
    void run(const std::function<void()>& job);

    void setView(ServerWaitView* view) { shownBy = view; }
    void setPatience(const Patience& patience);
    Patience patience() const;
    void setStoppers(Stoppers stoppers);

    // The user gives up on the running call: the server is asked to stop it,
    // and the connection closed when it does not.
    void interrupt();
    bool isInterrupting() const;
    // How long the running call has waited so far; 0 when none runs.
    int waitingMs() const;

private:
    struct Call;
    struct Shared;
    void wait(const std::shared_ptr<Call>& call);
    void watch();
    void stop(Call& running, bool abort);

    std::shared_ptr<Shared> shared;
    std::thread worker;
    ServerWaitView* shownBy = nullptr;
    int showing = 0;   // waits shown now (they nest)
};

} // namespace tav
