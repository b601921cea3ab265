// The scripted dialog system of the tests.
#include "FakeDialogSystem.h"

#include "Clock.h"

// Plays the user from queued scripts. A new box takes the next script, each wait served by Deliver
// posts one answer from it, and disposal records the box. Panels and replace questions log what
// they were asked and take the next queued outcome, or decline when none is left. A box's script
// has to be queued before the box is made.
void FakeDialogSystem::DialogCreated(DialogRef dialog) {
    mOpen = dialog;
    mScript.clear();
    if (!mBoxScripts.empty()) {
        mScript = mBoxScripts.front();
        mBoxScripts.pop_front();
    }
    mNext = 0;
}

void FakeDialogSystem::DialogDisposed(DialogRef dialog) {
    // Only the box made last is followed; disposing of another records nothing.
    if (dialog != mOpen)
        return;
    mBoxes.push_back(Box{dialog->contents, int(mNext)});
    mOpen = nullptr;
}

// A look without waiting finds nothing new: the user answers while the box waits.
void FakeDialogSystem::Deliver(uint32_t timeoutMicroseconds) {
    if (!mOpen || timeoutMicroseconds == 0)
        return;
    if (mNext < mScript.size()) {
        Post(mScript[mNext++]);
        return;
    }
    int items = int(mOpen->contents.items.size());
    ++mUnanswered;
    // With three items, unanswered waits click 1, 2, 3 and then 1 again. The count runs on from
    // box to box, so a later box may start at another item.
    if (items > 0)
        PostDialogItemHit(mOpen, DialogItemIndex(1 + (mUnanswered - 1) % items));
}

void FakeDialogSystem::Post(const Answer& answer) {
    switch (answer.kind) {
    case Answer::cKey:
        PostEventRecord(EventRecord{keyDown, uintptr_t(answer.keyCode) << 8 | answer.character,
                                    TickCount(), Point{0, 0}, btnState});
        break;
    case Answer::cClick:
        PostDialogItemHit(mOpen, answer.item);
        break;
    case Answer::cDiskInserted:
        PostEvent(diskEvt, 0);
        break;
    }
}

bool FakeDialogSystem::Take(std::deque<Choice>& choices, std::string* chosen) {
    if (choices.empty())
        return false;
    Choice choice = choices.front();
    choices.pop_front();
    // A cancelled choice leaves the caller's path untouched.
    if (choice.confirmed)
        *chosen = choice.path;
    return choice.confirmed;
}

bool FakeDialogSystem::RunFolderPanel(const FolderPanelRequest& request, std::string* chosen) {
    mFolderPanels.push_back(request);
    return Take(mFolderChoices, chosen);
}

bool FakeDialogSystem::RunSavePanel(const SavePanelRequest& request, std::string* chosen) {
    mSavePanels.push_back(request);
    return Take(mSaveChoices, chosen);
}

bool FakeDialogSystem::ConfirmReplace(const SavePanelRequest&, const std::string& path) {
    mReplaceQuestions.push_back(path);
    if (mReplaceAnswers.empty())
        return false;
    bool replace = mReplaceAnswers.front();
    mReplaceAnswers.pop_front();
    return replace;
}
