// Stands in for the Mac's Sound Manager: sound channels that play queued PCM buffers in
// order, report each finished buffer through a callback command, take a rate multiplier
// (0 pauses) and a level of 0 to 256 for each side, and the default output volume. The real
// backend is our own mixer on one SDL2 audio device; tests install FakeSoundManager or drive
// the mixer without a device.
#pragma once

#include <cstdint>

#include "PlatformTypes.h"

enum : OSErr {
    notEnoughHardwareErr = -201,
    queueFull = -203,
    badChannel = -205,
    badFormat = -206,
};

enum : int16_t { sampledSynth = 5 };
enum : int32_t { initMono = 0x80, initStereo = 0xC0 };
enum : uint16_t {
    nullCmd = 0,
    callBackCmd = 13,
    volumeCmd = 46,
    bufferCmd = 81,
    rateMultiplierCmd = 86,
};
enum : uint8_t { extSH = 0xFF };

// param2 holds pointers (a sound header, the caller's own object), so it is pointer-sized.
struct SndCommand {
    uint16_t cmd = nullCmd;
    int16_t param1 = 0;
    intptr_t param2 = 0;
};

// The extended sound header of a buffer command: samples as sampleSize and numChannels
// describe them (8-bit unsigned or 16-bit signed native, frames interleaved), sampleRate in
// 16.16 fixed point hertz.
struct ExtSoundHeader {
    const unsigned char* samplePtr = nullptr;
    uint32_t numChannels = 1;
    uint32_t sampleRate = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    uint8_t encode = extSH;
    uint8_t baseFrequency = 60;
    uint32_t numFrames = 0;
    long double AIFFSampleRate = 0; // 80-bit extended on x86-64
    void* markerChunk = nullptr;
    void* instrumentChunks = nullptr;
    void* AESRecording = nullptr;
    uint16_t sampleSize = 8;
};

struct SndChannel;
// Called when the channel reaches a callback command. The real backend calls it on its
// audio thread, so a routine may only hand the news over through an atomic.
using SndCallBackProcPtr = void (*)(SndChannel* channel, SndCommand* command);
using SndCallBackUPP = SndCallBackProcPtr;

// A channel as a backend makes it; each backend derives its own.
struct SndChannel {
    virtual ~SndChannel() = default;
    SndCallBackUPP callBack = nullptr;
    int32_t init = initMono;
};

SndCallBackUPP NewSndCallBackUPP(SndCallBackProcPtr routine);
void DisposeSndCallBackUPP(SndCallBackUPP routine);

// synth must be sampledSynth; init initMono or initStereo. On failure *channel is null.
OSErr SndNewChannel(SndChannel** channel, int16_t synth, int32_t init, SndCallBackUPP routine);
// Drops whatever is queued; no callback of the channel runs after it returns.
OSErr SndDisposeChannel(SndChannel* channel, bool quietNow);
// Queues the command behind the buffers already queued; queueFull when 128 are waiting.
OSErr SndDoCommand(SndChannel* channel, const SndCommand* command, bool noWait);
// Applies a rate or volume command at once, ahead of the queue.
OSErr SndDoImmediate(SndChannel* channel, const SndCommand* command);
// Levels 0 to 256: the right side in the high 16 bits, the left in the low 16 bits.
OSErr GetDefaultOutputVolume(int32_t* level);
OSErr SetDefaultOutputVolume(int32_t level);

class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    virtual OSErr NewChannel(SndChannel** channel, int32_t init, SndCallBackUPP routine) = 0;
    virtual OSErr DisposeChannel(SndChannel* channel) = 0;
    virtual OSErr DoCommand(SndChannel* channel, const SndCommand& command) = 0;
    virtual OSErr DoImmediate(SndChannel* channel, const SndCommand& command) = 0;
    virtual OSErr GetDefaultOutputVolume(int32_t* level) = 0;
    virtual OSErr SetDefaultOutputVolume(int32_t level) = 0;
};

// Installs a backend and returns the previous one; null puts the real one back. The real
// backend opens the audio device on first use.
SoundBackend* SetSoundBackend(SoundBackend* backend);

// Installs a backend for the life of a scope.
class ScopedSoundBackend {
public:
    explicit ScopedSoundBackend(SoundBackend* backend) : mPrevious(SetSoundBackend(backend)) {}
    ~ScopedSoundBackend() { SetSoundBackend(mPrevious); }
    ScopedSoundBackend(const ScopedSoundBackend&) = delete;
    ScopedSoundBackend& operator=(const ScopedSoundBackend&) = delete;

private:
    SoundBackend* mPrevious;
};

// The real backend's mixer: voices of 128 queued commands each, mixed into 44,100 Hz 16-bit
// stereo. Buffers are stepped through at their header's rate times the rate multiplier
// (nearest frame); a voice with nothing queued or at rate 0 is silent. Without a device it
// mixes only when Mix is called, which is how tests pull it.
class SoundMixer : public SoundBackend {
public:
    static constexpr int32_t cOutputRate = 44100;
    static constexpr int32_t cQueueLength = 128;

    SoundMixer();
    ~SoundMixer() override;
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    OSErr NewChannel(SndChannel** channel, int32_t init, SndCallBackUPP routine) override;
    OSErr DisposeChannel(SndChannel* channel) override;
    OSErr DoCommand(SndChannel* channel, const SndCommand& command) override;
    OSErr DoImmediate(SndChannel* channel, const SndCommand& command) override;
    OSErr GetDefaultOutputVolume(int32_t* level) override;
    OSErr SetDefaultOutputVolume(int32_t level) override;

    // Fills frames interleaved stereo frames, running callback commands as they are reached.
    // The caller holds the lock (the device's callback does).
    void Mix(int16_t* out, int32_t frames);

protected:
    // Keep the device's thread out while the main thread changes the voices.
    virtual void Lock() {}
    virtual void Unlock() {}

private:
    struct Voice;
    Voice* Find(SndChannel* channel) const;
    void MixVoice(Voice& voice, int32_t* accumulator, int32_t frames);

    Voice* mVoices = nullptr; // owned, linked through Voice::next
    int32_t mMasterLevel = 0x01000100;
};

// The mixer on SDL2's default audio device (only the audio subsystem, no window). Open tries
// the system's drivers, then SDL's dummy driver, which consumes buffers in real time and
// plays nothing; it fails only when not even that can be opened.
class SDLSoundBackend : public SoundMixer {
public:
    SDLSoundBackend() = default;
    ~SDLSoundBackend() override;

    bool Open();
    bool IsOpen() const { return mDevice != 0; }
    // The SDL driver in use ("dummy" when there is no device).
    const char* GetDriverName() const;

    OSErr NewChannel(SndChannel** channel, int32_t init, SndCallBackUPP routine) override;

protected:
    void Lock() override;
    void Unlock() override;

private:
    static void DeviceCallback(void* backend, uint8_t* stream, int length);
    bool OpenDevice();

    uint32_t mDevice = 0;
    bool mSubsystemStarted = false;
};
