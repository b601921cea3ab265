// The Sound Manager calls, our mixer of queued PCM buffers and its SDL2 audio device.
#include "SoundManager.h"

#include <algorithm>
#include <new>

#include <SDL.h>

namespace {

// Plays queued PCM buffers by summing every voice into 16-bit stereo, pulled by SDL's audio
// thread. The Snd calls check their arguments and pass to the current backend, where a command
// waits in its voice's ring queue until Mix takes it off, starts the buffer or runs the callback.
// The calling thread and the audio thread share the voice list and the queues, so the mixer
// changes them between Lock and Unlock, while Mix runs with the lock already held.
constexpr int32_t cFullLevel = 256;
constexpr uint32_t cNormalRate = 0x10000;
constexpr int32_t cDeviceFrames = 1024;

int32_t ClampLevel(int32_t level) {
    return std::min(std::max(level, int32_t(0)), cFullLevel);
}

int16_t ClampSample(int32_t value) {
    return int16_t(std::min(std::max(value, int32_t(INT16_MIN)), int32_t(INT16_MAX)));
}

// Anything above 256 counts as full: a half of 512 gives 256, and so does 0xFFFF, which reads as
// 65535 and not as -1.
int32_t LeftLevel(intptr_t level) {
    return ClampLevel(int32_t(level & 0xFFFF));
}

int32_t RightLevel(intptr_t level) {
    return ClampLevel(int32_t((level >> 16) & 0xFFFF));
}

// Frames of the buffer, in 16.16 fixed point, that one output frame moves on.
uint64_t FrameStep(uint32_t sampleRate, uint32_t rateMultiplier) {
    // Rate times multiplier is 32.32 fixed point, so dividing by the 16.16 output rate leaves
    // 16.16: a 22,050 Hz buffer at multiplier 0x10000 steps 0x8000, half a frame. A header without
    // a rate is taken as 44,100 Hz.
    uint64_t rate = sampleRate != 0 ? sampleRate : uint64_t(SoundMixer::cOutputRate) << 16;
    uint64_t step = rate * rateMultiplier / (uint64_t(SoundMixer::cOutputRate) << 16);
    // A step rounded down to 0 would hold the voice on one frame, and its buffer would never
    // finish.
    return std::max<uint64_t>(step, 1);
}

// One sample of a buffer as a 16-bit value: 8-bit samples are unsigned around 128.
int32_t SampleAt(const ExtSoundHeader& header, uint32_t frame, uint32_t channel) {
    uint32_t channels = header.numChannels >= 2 ? header.numChannels : 1;
    // A mono buffer gives its one sample for channel 1 too, so both sides sound.
    uint32_t index = frame * channels + std::min(channel, channels - 1);
    if (header.sampleSize == 16) {
        int16_t value;
        const unsigned char* at = header.samplePtr + index * 2;
        // Copied bytewise, since samplePtr need not be aligned for int16_t.
        std::copy(at, at + 2, reinterpret_cast<unsigned char*>(&value));
        return value;
    }
    // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512, which matches the 16-bit range.
    return (int32_t(header.samplePtr[index]) - 128) * 256;
}

SoundBackend* gBackend = nullptr;

SoundBackend& Real() {
    static SDLSoundBackend backend;
    // Static initialization opens the device once, on first use. The result can be dropped because
    // SDLSoundBackend::NewChannel reports a missing device itself.
    static bool tried = backend.Open();
    (void)tried;
    return backend;
}

SoundBackend& Current() {
    return gBackend ? *gBackend : Real();
}

} // namespace

struct SoundMixer::Voice : SndChannel {
    Voice* next = nullptr;
    SndCommand queue[cQueueLength];
    int32_t head = 0;
    int32_t count = 0;
    const ExtSoundHeader* playing = nullptr; // borrowed from the caller until its callback
    uint64_t position = 0;                   // 16.16 frames into the playing buffer
    uint32_t rate = cNormalRate;
    int32_t left = cFullLevel;
    int32_t right = cFullLevel;

    // Needs count above 0. The copy frees the slot before the command is applied.
    SndCommand Pop() {
        SndCommand command = queue[head];
        head = (head + 1) % cQueueLength;
        --count;
        return command;
    }
    bool IsPlayingDone() const { return playing && (position >> 16) >= playing->numFrames; }
    // Applies commands at the head up to the next buffer, which it starts.
    bool StartNext() {
        if (IsPlayingDone())
            playing = nullptr;
        while (!playing && count > 0) {
            SndCommand command = Pop();
            Apply(command);
        }
        return playing != nullptr;
    }
    void Apply(SndCommand& command) {
        switch (command.cmd) {
        case bufferCmd:
            playing = reinterpret_cast<const ExtSoundHeader*>(command.param2);
            position = 0;
            // A buffer with nothing to play is dropped, so StartNext goes on and a callback queued
            // behind it still runs.
            if (playing && (!playing->samplePtr || playing->numFrames == 0))
                playing = nullptr;
            break;
        case callBackCmd:
            if (callBack)
                callBack(this, &command);
            break;
        case rateMultiplierCmd:
            rate = uint32_t(command.param2);
            break;
        case volumeCmd:
            left = LeftLevel(command.param2);
            right = RightLevel(command.param2);
            break;
        default:
            break;
        }
    }
};

SoundMixer::SoundMixer() = default;

SoundMixer::~SoundMixer() {
    while (mVoices) {
        Voice* next = mVoices->next;
        delete mVoices;
        mVoices = next;
    }
}

// Compares addresses without reading through channel, so a pointer that is not in the list just
// gives null.
SoundMixer::Voice* SoundMixer::Find(SndChannel* channel) const {
    for (Voice* voice = mVoices; voice; voice = voice->next)
        if (voice == channel)
            return voice;
    return nullptr;
}

OSErr SoundMixer::NewChannel(SndChannel** channel, int32_t init, SndCallBackUPP routine) {
    Voice* voice = new (std::nothrow) Voice;
    if (!voice)
        return memFullErr;
    voice->init = init;
    voice->callBack = routine;
    // The voice is complete before it is linked, so the audio thread cannot meet it half set up.
    Lock();
    voice->next = mVoices;
    mVoices = voice;
    Unlock();
    *channel = voice;
    return noErr;
}

OSErr SoundMixer::DisposeChannel(SndChannel* channel) {
    Lock();
    Voice** link = &mVoices;
    while (*link && *link != channel)
        link = &(*link)->next;
    Voice* voice = *link;
    if (voice)
        *link = voice->next;
    Unlock();
    // Once off the list the voice is out of Mix's reach, so it is deleted outside the lock.
    delete voice;
    return voice ? OSErr(noErr) : OSErr(badChannel);
}

// Writes behind the last waiting command, wrapping at 128: with head 126 and count 3 the slot is
// 129 % 128 = 1.
OSErr SoundMixer::DoCommand(SndChannel* channel, const SndCommand& command) {
    Lock();
    OSErr result = noErr;
    Voice* voice = Find(channel);
    if (!voice)
        result = badChannel;
    else if (voice->count == cQueueLength)
        result = queueFull;
    else
        voice->queue[(voice->head + voice->count++) % cQueueLength] = command;
    Unlock();
    return result;
}

OSErr SoundMixer::DoImmediate(SndChannel* channel, const SndCommand& command) {
    // Apply runs ahead of the queue here, so a buffer command would cut off the one playing.
    if (command.cmd != rateMultiplierCmd && command.cmd != volumeCmd)
        return paramErr;
    Lock();
    Voice* voice = Find(channel);
    SndCommand copy = command;
    if (voice)
        voice->Apply(copy);
    Unlock();
    return voice ? OSErr(noErr) : OSErr(badChannel);
}

OSErr SoundMixer::GetDefaultOutputVolume(int32_t* level) {
    *level = mMasterLevel;
    return noErr;
}

OSErr SoundMixer::SetDefaultOutputVolume(int32_t level) {
    Lock();
    // Each side is clamped before it is stored: 0x02000080 becomes 0x01000080, right 256 and left
    // 128.
    mMasterLevel = RightLevel(level) << 16 | LeftLevel(level);
    Unlock();
    return noErr;
}

void SoundMixer::MixVoice(Voice& voice, int32_t* accumulator, int32_t frames) {
    int32_t done = 0;
    // Each round plays one buffer or the rest of it; done carries over, so the next buffer follows
    // without a gap. A voice at rate 0 keeps its position and its queue.
    while (done < frames && voice.rate != 0 && voice.StartNext()) {
        // StartNext may have applied a queued rate of 0; the buffer it started then waits at its
        // first frame.
        if (voice.rate == 0)
            break;
        const ExtSoundHeader& header = *voice.playing;
        uint64_t step = FrameStep(header.sampleRate, voice.rate);
        for (; done < frames && !voice.IsPlayingDone(); ++done, voice.position += step) {
            uint32_t frame = uint32_t(voice.position >> 16);
            accumulator[2 * done] += SampleAt(header, frame, 0) * voice.left / cFullLevel;
            accumulator[2 * done + 1] += SampleAt(header, frame, 1) * voice.right / cFullLevel;
        }
    }
    // Callbacks right behind a finished buffer report it now, not at the next mix.
    if (voice.rate != 0 && (voice.IsPlayingDone() || !voice.playing))
        voice.StartNext();
}

void SoundMixer::Mix(int16_t* out, int32_t frames) {
    // Sums stay in 32 bits and are clamped only after the master level: two voices at 20000 make
    // 40000, which at level 128 goes out as 20000, unclipped.
    int32_t accumulator[2 * cDeviceFrames];
    for (int32_t first = 0; first < frames; first += cDeviceFrames) {
        int32_t count = std::min(cDeviceFrames, frames - first);
        std::fill(accumulator, accumulator + 2 * count, 0);
        for (Voice* voice = mVoices; voice; voice = voice->next)
            MixVoice(*voice, accumulator, count);
        int32_t left = LeftLevel(mMasterLevel);
        int32_t right = RightLevel(mMasterLevel);
        for (int32_t i = 0; i < count; ++i) {
            out[2 * (first + i)] = ClampSample(accumulator[2 * i] * left / cFullLevel);
            out[2 * (first + i) + 1] = ClampSample(accumulator[2 * i + 1] * right / cFullLevel);
        }
    }
}

SDLSoundBackend::~SDLSoundBackend() {
    // Closing the device ends its callbacks before ~SoundMixer frees the voices they mix.
    if (mDevice != 0)
        SDL_CloseAudioDevice(mDevice);
    if (mSubsystemStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SDLSoundBackend::OpenDevice() {
    SDL_AudioSpec wanted{};
    wanted.freq = cOutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = cDeviceFrames;
    wanted.callback = DeviceCallback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // With no changes allowed, SDL converts for the hardware, so Mix can count on the wanted
    // format.
    mDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (mDevice == 0)
        return false;
    SDL_PauseAudioDevice(mDevice, 0);
    return true;
}

bool SDLSoundBackend::Open() {
    if (mDevice != 0)
        return true;
    if (!mSubsystemStarted)
        mSubsystemStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (mSubsystemStarted && OpenDevice())
        return true;
    // No usable device: SDL's dummy driver keeps time and plays nothing.
    if (mSubsystemStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mSubsystemStarted = false;
    // SDL picks its driver when the subsystem starts, so the hint must come between the shutdown
    // and the new start.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    mSubsystemStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return mSubsystemStarted && OpenDevice();
}

const char* SDLSoundBackend::GetDriverName() const {
    const char* name = mSubsystemStarted ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

OSErr SDLSoundBackend::NewChannel(SndChannel** channel, int32_t init, SndCallBackUPP routine) {
    // Without a device nothing would pull Mix, and queued callbacks would never come.
    if (mDevice == 0)
        return notEnoughHardwareErr;
    return SoundMixer::NewChannel(channel, init, routine);
}

void SDLSoundBackend::Lock() {
    if (mDevice != 0)
        SDL_LockAudioDevice(mDevice);
}

void SDLSoundBackend::Unlock() {
    if (mDevice != 0)
        SDL_UnlockAudioDevice(mDevice);
}

void SDLSoundBackend::DeviceCallback(void* backend, uint8_t* stream, int length) {
    // length is in bytes, four to a stereo frame: 4096 bytes are 1024 frames. SDL holds the device
    // lock around this call.
    static_cast<SDLSoundBackend*>(backend)->Mix(reinterpret_cast<int16_t*>(stream),
                                                int32_t(length / 4));
}

SoundBackend* SetSoundBackend(SoundBackend* backend) {
    SoundBackend* previous = gBackend;
    // Channels stay with the backend that made them: a mixer answers badChannel for one it did not
    // make.
    gBackend = backend;
    return previous;
}

SndCallBackUPP NewSndCallBackUPP(SndCallBackProcPtr routine) {
    return routine;
}

// NewSndCallBackUPP hands back the routine itself, so there is nothing to free.
void DisposeSndCallBackUPP(SndCallBackUPP) {}

OSErr SndNewChannel(SndChannel** channel, int16_t synth, int32_t init, SndCallBackUPP routine) {
    *channel = nullptr;
    if (synth != sampledSynth || (init != initMono && init != initStereo))
        return badChannel;
    return Current().NewChannel(channel, init, routine);
}

OSErr SndDisposeChannel(SndChannel* channel, bool) {
    return channel ? Current().DisposeChannel(channel) : OSErr(badChannel);
}

// The last argument is ignored: a full queue is reported at once either way.
OSErr SndDoCommand(SndChannel* channel, const SndCommand* command, bool) {
    return channel ? Current().DoCommand(channel, *command) : OSErr(badChannel);
}

OSErr SndDoImmediate(SndChannel* channel, const SndCommand* command) {
    return channel ? Current().DoImmediate(channel, *command) : OSErr(badChannel);
}

OSErr GetDefaultOutputVolume(int32_t* level) {
    return Current().GetDefaultOutputVolume(level);
}

OSErr SetDefaultOutputVolume(int32_t level) {
    return Current().SetDefaultOutputVolume(level);
}
