// The recording Sound Manager backend of the tests.
#include "FakeSoundManager.h"

#include <algorithm>

// Callers see only the SndChannel base. NewChannel is the one place that adds to mChannels, and it
// adds objects of this type, which is what makes the casts back to Channel valid.
struct FakeSoundManager::Channel : SndChannel {
    std::deque<SndCommand> queue;
    uint32_t rate = 0x10000;
    int32_t left = 256;
    int32_t right = 256;
};

namespace {

// Any sample size other than 16 counts as one byte. 100 frames of two 16-bit channels give 400
// bytes.
uint32_t BytesOf(const ExtSoundHeader& header) {
    uint32_t bytesPerSample = header.sampleSize == 16 ? 2 : 1;
    return header.numFrames * header.numChannels * bytesPerSample;
}

} // namespace

FakeSoundManager::~FakeSoundManager() {
    for (SndChannel* channel : mChannels)
        delete static_cast<Channel*>(channel);
}

// Looks the pointer up by address without reading through it, so a disposed or unknown channel
// gives null.
FakeSoundManager::Channel* FakeSoundManager::Find(SndChannel* channel) const {
    auto found = std::find(mChannels.begin(), mChannels.end(), channel);
    return found == mChannels.end() ? nullptr : static_cast<Channel*>(*found);
}

// A set creation error stays in force for every call until FailNewChannel(noErr), and then channel
// is not written.
OSErr FakeSoundManager::NewChannel(SndChannel** channel, int32_t init, SndCallBackUPP routine) {
    if (mNewChannelError != noErr)
        return mNewChannelError;
    Channel* made = new Channel;
    made->init = init;
    made->callBack = routine;
    mChannels.push_back(made);
    ++mCreated;
    *channel = made;
    return noErr;
}

OSErr FakeSoundManager::DisposeChannel(SndChannel* channel) {
    Channel* found = Find(channel);
    if (!found)
        return badChannel;
    // The log keeps its records of the channel, whose pointers are afterwards good for comparison
    // only.
    mChannels.erase(std::find(mChannels.begin(), mChannels.end(), channel));
    delete found;
    return noErr;
}

OSErr FakeSoundManager::DoCommand(SndChannel* channel, const SndCommand& command) {
    Channel* found = Find(channel);
    if (!found)
        return badChannel;
    // Logged before the failure check, so a command made to fail appears in the log but not in the
    // queue.
    mLog.push_back({channel, command, false});
    // Only commands of the chosen kind use up the count, on whichever channel they come. After a
    // count of 2, the third one is queued.
    if (mFailures > 0 && command.cmd == mFailingCommand) {
        --mFailures;
        return mFailureError;
    }
    found->queue.push_back(command);
    return noErr;
}

OSErr FakeSoundManager::DoImmediate(SndChannel* channel, const SndCommand& command) {
    Channel* found = Find(channel);
    if (!found)
        return badChannel;
    mLog.push_back({channel, command, true});
    if (command.cmd == rateMultiplierCmd)
        found->rate = uint32_t(command.param2);
    else if (command.cmd == volumeCmd) {
        // The low half is left and the high half right: 0x01000080 sets left to 128 and right to
        // 256.
        found->left = int32_t(command.param2 & 0xFFFF);
        found->right = int32_t((command.param2 >> 16) & 0xFFFF);
    } else
        return paramErr;
    return noErr;
}

OSErr FakeSoundManager::GetDefaultOutputVolume(int32_t* level) {
    *level = mMasterLevel;
    return noErr;
}

OSErr FakeSoundManager::SetDefaultOutputVolume(int32_t level) {
    mMasterLevel = level;
    return noErr;
}

bool FakeSoundManager::CompleteBuffer(SndChannel* channel) {
    Channel* found = Find(channel);
    if (!found || found->rate == 0)
        return false;
    // Commands ahead of the first buffer are dropped without effect, callback commands included.
    while (!found->queue.empty() && found->queue.front().cmd != bufferCmd)
        found->queue.pop_front();
    if (found->queue.empty())
        return false;
    // The queue holds only the header's address, so the header and its samples must stay alive
    // until the buffer is completed.
    const auto* header = reinterpret_cast<const ExtSoundHeader*>(found->queue.front().param2);
    found->queue.pop_front();
    if (header && header->samplePtr)
        mPlayed.insert(mPlayed.end(), header->samplePtr, header->samplePtr + BytesOf(*header));
    // A callback may dispose the channel, so the queue is looked up again after each one.
    while ((found = Find(channel)) && !found->queue.empty() &&
           found->queue.front().cmd != bufferCmd) {
        // Copied and removed before the callback runs, since the callback may queue more commands
        // or dispose the channel, and the queue with it.
        SndCommand command = found->queue.front();
        found->queue.pop_front();
        if (command.cmd == callBackCmd && found->callBack)
            found->callBack(found, &command);
    }
    return true;
}

// Buffers queued by callbacks along the way are completed and counted too, so a callback that
// always queues another keeps this running.
int32_t FakeSoundManager::CompleteAll(SndChannel* channel) {
    int32_t count = 0;
    while (CompleteBuffer(channel))
        ++count;
    return count;
}

// Replaces any earlier setting, including failures not yet used up.
void FakeSoundManager::FailCommands(uint16_t cmd, int32_t count, OSErr error) {
    mFailingCommand = cmd;
    mFailures = count;
    mFailureError = error;
}

int32_t FakeSoundManager::GetQueuedBuffers(SndChannel* channel) const {
    Channel* found = Find(channel);
    if (!found)
        return 0;
    return int32_t(std::count_if(found->queue.begin(), found->queue.end(),
                                 [](const SndCommand& c) { return c.cmd == bufferCmd; }));
}

// An unknown channel gives 0, the same as a paused one.
uint32_t FakeSoundManager::GetRate(SndChannel* channel) const {
    Channel* found = Find(channel);
    return found ? found->rate : 0;
}

int32_t FakeSoundManager::GetLeftLevel(SndChannel* channel) const {
    Channel* found = Find(channel);
    return found ? found->left : 0;
}

int32_t FakeSoundManager::GetRightLevel(SndChannel* channel) const {
    Channel* found = Find(channel);
    return found ? found->right : 0;
}
