// A dialog system for tests: each box takes the answers scripted for it, one for each wait of
// the box's loop (the fake is the event source too), and each panel the next scripted
// choice; every box and panel is recorded as it was shown. Pulled; no threads.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "DialogManager.h"
#include "EventManager.h"

class FakeDialogSystem : public DialogSystem, public EventSource {
public:
    // One input of the user to a box.
    struct Answer {
        enum Kind { cKey, cClick, cDiskInserted } kind;
        uint8_t character = 0;
        uint8_t keyCode = 0;
        DialogItemIndex item = 0;
    };
    static Answer Return() { return Answer{Answer::cKey, 13, 0x24, 0}; }
    static Answer Enter() { return Answer{Answer::cKey, 3, 0x4C, 0}; }
    static Answer Escape() { return Answer{Answer::cKey, 27, 0x35, 0}; }
    static Answer Key(uint8_t character) { return Answer{Answer::cKey, character, 0, 0}; }
    static Answer Click(DialogItemIndex item) { return Answer{Answer::cClick, 0, 0, item}; }
    static Answer DiskInserted() { return Answer{Answer::cDiskInserted, 0, 0, 0}; }

    // A panel's outcome: confirmed with the path, or cancelled.
    struct Choice {
        bool confirmed;
        std::string path;
    };

    // What a box showed, as it was when it closed.
    struct Box {
        DialogContents contents;
        int answersTaken = 0;
    };

    // The answers of the next box made.
    void ScriptBox(const std::vector<Answer>& answers) { mBoxScripts.push_back(answers); }
    void ScriptFolderPanel(const Choice& choice) { mFolderChoices.push_back(choice); }
    void ScriptSavePanel(const Choice& choice) { mSaveChoices.push_back(choice); }
    // The answer to the next question whether to replace a file; unscripted ones say no.
    void ScriptReplaceAnswer(bool replace) { mReplaceAnswers.push_back(replace); }

    const std::vector<Box>& Boxes() const { return mBoxes; }
    const std::vector<FolderPanelRequest>& FolderPanels() const { return mFolderPanels; }
    const std::vector<SavePanelRequest>& SavePanels() const { return mSavePanels; }
    // The paths the user was asked to replace, in order.
    const std::vector<std::string>& ReplaceQuestions() const { return mReplaceQuestions; }
    // Waits of a box with no scripted answer left; each then clicks the items in turn, so
    // that a box the test did not script still ends.
    int UnansweredWaits() const { return mUnanswered; }
    bool IsBoxOpen() const { return mOpen != nullptr; }

    // Dialog system.
    void DialogCreated(DialogRef dialog) override;
    void DialogChanged(DialogRef) override {}
    void DialogDisposed(DialogRef dialog) override;
    bool RunFolderPanel(const FolderPanelRequest& request, std::string* chosen) override;
    bool RunSavePanel(const SavePanelRequest& request, std::string* chosen) override;
    bool ConfirmReplace(const SavePanelRequest& request, const std::string& path) override;
    // Event source.
    void Deliver(uint32_t timeoutMicroseconds) override;
    Point MouseLocation() override { return Point{0, 0}; }
    bool IsButtonDown() override { return false; }
    uint16_t KeyModifiers() override { return 0; }

private:
    static bool Take(std::deque<Choice>& choices, std::string* chosen);
    void Post(const Answer& answer);

    std::deque<std::vector<Answer>> mBoxScripts;
    std::deque<Choice> mFolderChoices;
    std::deque<Choice> mSaveChoices;
    std::vector<Box> mBoxes;
    std::vector<FolderPanelRequest> mFolderPanels;
    std::vector<SavePanelRequest> mSavePanels;
    std::deque<bool> mReplaceAnswers;
    std::vector<std::string> mReplaceQuestions;
    DialogRef mOpen = nullptr; // borrowed: the box shown, until it is disposed
    std::vector<Answer> mScript;
    std::size_t mNext = 0;
    int mUnanswered = 0;
};

// Installs the fake as dialog system and event source for a scope.
class ScopedFakeDialogs {
public:
    explicit ScopedFakeDialogs(FakeDialogSystem* fake)
        : mPreviousDialogs(SetDialogSystem(fake)), mEvents(fake) {}
    ~ScopedFakeDialogs() { SetDialogSystem(mPreviousDialogs); }
    ScopedFakeDialogs(const ScopedFakeDialogs&) = delete;
    ScopedFakeDialogs& operator=(const ScopedFakeDialogs&) = delete;

private:
    DialogSystem* mPreviousDialogs;
    ScopedEventSource mEvents;
};
