#pragma once

#include "platform/core/Runtime.h"

#include <string>
#include <vector>

namespace Zerk::Testing {

// Records every lifecycle callback as "<object>.<callback>" into a journal shared by all probes of
// a test, so one expectation shows the order across objects.
class Probe : public Cloneable<Probe> {
public:
    explicit Probe(std::vector<std::string>* journal = nullptr) : journal_(journal) {}

    int updates = 0;
    int lateUpdates = 0;
    int fixedUpdates = 0;
    int destroys = 0;
    // Runs inside onCreate, for tests that check what creation can see.
    std::function<void(Probe&)> onCreateHook;

protected:
    void onCreate() override {
        note("onCreate");
        if (onCreateHook)
            onCreateHook(*this);
    }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override {
        ++updates;
        note("update");
    }
    void lateUpdate() override {
        ++lateUpdates;
        note("lateUpdate");
    }
    void fixedUpdate() override { ++fixedUpdates; }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override {
        ++destroys;
        note("onDestroy");
    }
    void onApplicationQuit() override { note("onApplicationQuit"); }

private:
    void note(const char* what) {
        if (journal_)
            journal_->push_back(object().name() + "." + what);
    }
    std::vector<std::string>* journal_;
};

inline RuntimeOptions quietOptions() {
    return RuntimeOptions{"test", 1, 1.0 / 50.0, 8};
}

// A runtime whose log stays off the console.
class QuietRuntime : public Runtime {
public:
    QuietRuntime() : Runtime(quietOptions()) { log().setConsole(false); }
};

constexpr double kFrame = 1.0 / 50.0;

} // namespace Zerk::Testing
