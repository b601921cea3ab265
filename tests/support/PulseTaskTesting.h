// Pulse tasks for tests: each run is logged by name, and what the run does is scripted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "UUPulseTask.h"

class ScriptedTask : public UUPulseTask {
public:
    typedef std::function<int32_t()> Body;

    ScriptedTask(std::string name, std::vector<std::string>* log, Body body = Body())
        : mName(std::move(name)), mLog(log), mBody(std::move(body)) {}

    int32_t Run() override {
        mLog->push_back(mName);
        return mBody ? mBody() : mDelay;
    }

    int32_t mDelay = 0; // returned when there is no body

private:
    std::string mName;
    std::vector<std::string>* mLog;
    Body mBody;
};

// Deletes itself in its Run().
class SelfDeletingTask : public UUPulseTask {
public:
    explicit SelfDeletingTask(std::vector<std::string>* log) : mLog(log) {}
    int32_t Run() override {
        mLog->push_back("self-deleting");
        delete this;
        return 0;
    }

private:
    std::vector<std::string>* mLog;
};
