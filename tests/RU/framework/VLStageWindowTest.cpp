/*
 * Checks who deletes the notification callbacks given to a VLStageWindow. Each callback logs its
 * run and its deletion, and the test replaces, unregisters and abandons them in turn. The window
 * owns what it is given, with video and display callbacks held apart.
 */
#include "VLStage.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PGApplication.h"
#include "ShellFixture.h"

namespace {

// The destructor appends to the log, so the log must still exist when the window drops its
// callbacks.
class DeletionCountingCallback : public UUCallback {
public:
    DeletionCountingCallback(std::string name, std::vector<std::string>* log)
        : mName(std::move(name)), mLog(log) {}
    ~DeletionCountingCallback() override { mLog->push_back(mName + " deleted"); }
    void Callback() override { mLog->push_back(mName + " run"); }

private:
    std::string mName;
    std::vector<std::string>* mLog;
};

class VLStageWindowTest : public ShellTest {
protected:
    VLStageWindowTest()
        : mApp(nullptr, "NoSuchResources.rsrc", UUDeltaBase<>(100, 200),
               PGWindowModeTransition::cWindowed, PGWindowModeTransition::cWindowed) {}
    UUOwned<UUCallback> Callback(const std::string& name) {
        return UUOwned<UUCallback>(new DeletionCountingCallback(name, &mLog));
    }

    PGApplication mApp;
};

TEST_F(VLStageWindowTest, ANewCallbackDeletesTheOneHeldAndTheWindowDeletesTheRest) {
    auto* window = new VLStageWindow(
        &mApp, PGStageWindowStyleAndLocation(StyleAt(50, 50, 250, 250), UUDeltaBase<>(200, 200)));
    window->RegisterForVideoDeviceNotificationMessages(Callback("video 1"));
    window->RegisterForVideoDeviceNotificationMessages(Callback("video 2"));
    window->RegisterForDisplayChangeNotificationMessages(Callback("display 1"));
    // Registering the display callback leaves the video one alone; the single deletion comes from
    // the second video registration.
    EXPECT_EQ((std::vector<std::string>{"video 1 deleted"}), mLog);
    window->UnregisterForVideoDeviceNotificationMessages();
    EXPECT_FALSE(window->HasVideoDeviceCallback());
    window->RegisterForVideoDeviceNotificationMessages(Callback("video 3"));
    // Cleared so that the last check covers just the callbacks still held at the end, one of each
    // kind. The second video callback is already gone by then and must not appear again.
    mLog.clear();
    // Finalize goes before the delete, and the log is compared after both, so the check does not
    // fix which of the two drops the callbacks.
    window->Finalize();
    delete window;
    EXPECT_EQ((std::vector<std::string>{"display 1 deleted", "video 3 deleted"}), mLog);
}

} // namespace
