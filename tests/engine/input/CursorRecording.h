// A host that records the system cursors it is asked to show, and stage cursors that
// record their selection, finalization and deletion, for the cursor tests.
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "ALMemtools.h"
#include "MMCursor.h"
#include "MMStageServices.h"
#include "UUOwned.h"

class RecordingStageServices : public MMStageServices {
public:
    void SetSystemCursor(int32_t number) override { systemCursors.push_back(number); }
    std::vector<int32_t> TakeSystemCursors() {
        std::vector<int32_t> taken;
        taken.swap(systemCursors);
        return taken;
    }

    std::vector<int32_t> systemCursors;
};

class RecordingCursor : public MMCursor {
public:
    RecordingCursor(MMCursorManager* manager, int32_t number, std::vector<std::string>* log)
        : MMCursor(manager, number), mLog(log) {}
    ~RecordingCursor() override { Record("delete"); }
    void Finalize() override {
        Record("finalize");
        MMCursor::Finalize();
    }
    void OnStageCursorSelect() override { Record("select"); }
    void OnStageCursorDeselect() override { Record("deselect"); }

private:
    void Record(const char* what) {
        mLog->push_back(std::string(what) + " " + std::to_string(GetSystemCursorNumber()));
    }
    std::vector<std::string>* mLog; // borrowed: the test's
};

inline UUOwned<MMCursor> NewRecordingCursor(MMCursorManager* manager, int32_t number,
                                            std::vector<std::string>* log) {
    return UUOwned<MMCursor>(ALNewMustSucceed<RecordingCursor>(manager, number, log));
}
