// Callbacks for scheduler and command tests that record, in one shared log, which task ran
// and at what time of its group, and that may act when they run; and the fixture of a
// manager with one group whose passes report the ids that ran.
#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "ALMemtools.h"
#include "MMTaskGroup.h"
#include "MMTaskManager.h"
#include "UUCallback.h"
#include "UURefCount.h"

struct TaskRun {
    int32_t id;
    int32_t groupTime;
    bool operator==(TaskRun const& other) const {
        return id == other.id && groupTime == other.groupTime;
    }
};

struct TaskLog {
    std::vector<TaskRun> runs;
    int32_t deleted = 0;

    std::vector<int32_t> Ids() const {
        std::vector<int32_t> ids;
        for (TaskRun const& run : runs)
            ids.push_back(run.id);
        return ids;
    }
};

// Logs its id and its group's time, then does its action, if any.
class RecordingTask : public UUCallback {
public:
    RecordingTask(TaskLog* log, int32_t id, MMTaskGroup* group, std::function<void()> action)
        : mLog(log), mId(id), mGroup(group), mAction(std::move(action)) {}
    ~RecordingTask() override { ++mLog->deleted; }

    void Callback() override {
        mLog->runs.push_back({mId, mGroup ? mGroup->GetTime() : 0});
        if (mAction)
            mAction();
    }

private:
    TaskLog* mLog;
    int32_t mId;
    MMTaskGroup* mGroup; // borrowed: read only while the task runs
    std::function<void()> mAction;
};

inline UUCallback* NewRecordingTask(TaskLog* log, int32_t id, MMTaskGroup* group = nullptr,
                                    std::function<void()> action = {}) {
    return ALNewMustSucceed<RecordingTask>(log, id, group, std::move(action));
}

inline UURefCount<UUCallback> SharedRecordingTask(TaskLog* log, int32_t id,
                                                  MMTaskGroup* group = nullptr,
                                                  std::function<void()> action = {}) {
    return UURefCount<UUCallback>(NewRecordingTask(log, id, group, std::move(action)));
}

// A scheduler with one group; RunPass runs one pass and returns the ids of the tasks it ran.
class RecordedPassTest : public testing::Test {
protected:
    std::vector<int32_t> RunPass(int32_t now) {
        log.runs.clear();
        manager.RunTasks(now);
        return log.Ids();
    }

    TaskLog log;
    MMTaskManager manager;
    MMTaskGroup group{&manager};
};
