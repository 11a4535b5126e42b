#pragma once
// Shared plumbing over Firebird's C++ interfaces (private to the data layer).
#include <firebird/Interface.h>

#include <memory>

namespace tav::fb {

using Firebird::ThrowStatusWrapper;

Firebird::IMaster* master();
Firebird::IUtil* util();

// A status wrapper that throws Firebird::FbException; one per call site.
class Status final {
public:
    Status() : status(master()->getStatus()), wrapper(status) {}
    ~Status() { wrapper.dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    ThrowStatusWrapper* operator&() { return &wrapper; }
    ThrowStatusWrapper* get() { return &wrapper; }

private:
    Firebird::IStatus* status;
    ThrowStatusWrapper wrapper;
};

// Owns one reference of a Firebird interface and releases it.
template <typename T>
struct Releaser {
    void operator()(T* p) const {
        if constexpr (requires { p->release(); }) p->release();
        else p->dispose();
    }
};
template <typename T>
using Ref = std::unique_ptr<T, Releaser<T>>;

} // namespace tav::fb
