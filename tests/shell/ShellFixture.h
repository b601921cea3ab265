// Shared pieces of the shell's tests: a scripted desktop installed for a test's life, event
// records, and windows and controls that log what reaches them.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EventManager.h"
#include "MFApplication.h"
#include "MFControl.h"
#include "MFWindow.h"
#include "WindowManager.h"

// The default modifiers describe a button that is up, since btnState is set while the mouse button
// is not pressed. A mouse-down event therefore needs explicit modifiers without that bit. The
// event time is 0.
inline EventRecord MakeEvent(EventKind what, Point where = {0, 0}, uint16_t modifiers = btnState,
                             uintptr_t message = 0) {
    return EventRecord{what, message, 0, where, modifiers};
}

inline EventRecord KeyEvent(char character, uint16_t modifiers = btnState) {
    // The cast to uint8_t keeps characters above 127 within the low byte. Where char is signed,
    // 0xE9 would otherwise be sign-extended and set all the higher bits of the message.
    return MakeEvent(keyDown, {0, 0}, modifiers, uintptr_t(uint8_t(character)));
}

// The order is top, left, bottom, right, so StyleAt(50, 50, 550, 450) gives a window 500 high and
// 400 wide.
inline MFWindowStyle StyleAt(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    MFWindowStyle style;
    style.bounds = UUBoxBase<>(top, left, bottom, right);
    style.visible = true;
    style.hasCloseBox = true;
    return style;
}

// A window that writes its notifications to a shared log.
class LoggingWindow : public MFWindow {
public:
    // The log is borrowed and must outlive the window. Notifications sent while the MFWindow
    // constructor runs do not reach the overrides below, as virtual calls made there stay in the
    // base class.
    LoggingWindow(const MFWindowStyle& style, std::vector<std::string>* log, std::string name,
                  bool modal = false)
        : MFWindow(style), mLog(log), mName(std::move(name)), mModal(modal) {}

    bool IsModalWindow() override { return mModal; }
    void OnWindowActivate() override {
        // Here and in the handlers below the entry is written before the base class runs, so
        // whatever the base handling causes is logged after it.
        mLog->push_back(mName + " activate");
        MFWindow::OnWindowActivate();
    }
    void OnWindowDeactivate() override {
        mLog->push_back(mName + " deactivate");
        MFWindow::OnWindowDeactivate();
    }
    void ProcessMouseDownEvent(const EventRecord& event) override {
        mLog->push_back(mName + " mouse down");
        MFWindow::ProcessMouseDownEvent(event);
    }
    bool ProcessKeyDownEvent(const EventRecord& event) override {
        // The cast to char appends the character itself; the masked message alone would be an
        // integer and could not be joined to the string as text.
        mLog->push_back(mName + " key " + char(event.message & charCodeMask));
        return MFWindow::ProcessKeyDownEvent(event);
    }

private:
    std::vector<std::string>* mLog;
    std::string mName;
    bool mModal;
};

// A visible fake control that logs mouse downs, draws and focus changes.
class LoggingControl : public MFFakeSystemControl {
public:
    LoggingControl(MFWindow* window, const UUBoxBase<>& bounds, std::vector<std::string>* log,
                   std::string name, bool focusable = false)
        : MFFakeSystemControl(window, bounds), mLog(log), mName(std::move(name)),
          mFocusable(focusable) {
        // The visibility is set directly in the member, so no showing call runs and nothing is
        // logged during construction.
        mVisibility = MFWindow::cVisible;
    }

    bool IsFocusable() override { return mFocusable; }
    // Nothing is painted and the base class is not called; the log entry is the whole effect of a
    // draw.
    void Draw() override { mLog->push_back(mName + " draw"); }
    void ProcessMouseDownEvent(const EventRecord& event) override {
        // The vertical coordinate comes first, so a press at v 10 and h 20 is logged as "name
        // mouse down 10,20".
        mLog->push_back(mName + " mouse down " + std::to_string(event.where.v) + "," +
                        std::to_string(event.where.h));
        MFFakeSystemControl::ProcessMouseDownEvent(event);
    }
    void OnGainFocus() override {
        mLog->push_back(mName + " gain focus");
        MFFakeSystemControl::OnGainFocus();
    }

private:
    std::vector<std::string>* mLog;
    std::string mName;
    bool mFocusable;
};

// The scripted desktop for one test, with the application brought to the front.
class ShellTest : public ::testing::Test {
protected:
    ShellTest() : mScoped(&mSource) {}

    // The order of these members matters: mScoped takes the address of mSource, so the source must
    // be constructed first and destroyed last. Members of derived fixtures, such as an
    // application, are constructed after the desktop is installed and destroyed before it is
    // removed.
    ScriptedEventSource mSource;
    ScopedEventSource mScoped;
    std::vector<std::string> mLog;
};
