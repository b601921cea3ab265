// The live screen on the engine tests' fake host: the shipped data loaded, a test user's
// folders and preferences, emulated cameras, scripted message boxes, the program's stage and
// the live act on it. Only declarations here, so that tests can also include the camera's
// headers, which cannot meet the shell's window headers in one file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VLLiveAct;
class VLPreferenceManager;

struct LiveCameraSize {
    uint32_t width;
    uint32_t height;
};

class LiveScreenRig {
public:
    LiveScreenRig();
    ~LiveScreenRig();
    LiveScreenRig(const LiveScreenRig&) = delete;
    LiveScreenRig& operator=(const LiveScreenRig&) = delete;

    // The shipped data was found and loaded (VISTREL_RESOURCES).
    bool HasData() const;
    // A capture node at /dev/video<index>; with a vendor it hangs under a USB device.
    void AddCamera(int index, const std::string& card, const std::vector<LiveCameraSize>& sizes,
                   uint16_t vendor = 0, uint16_t product = 0);
    void SetPlugged(int index, bool plugged);
    // Makes the stage and changes to the live act; null when that failed.
    VLLiveAct* Start();
    // One stage pass: tasks (the machine's tick), then the offscreen and screen updates.
    void Pass();
    void Key(uint16_t virtualKey);
    // The message boxes shown so far, each answered by Return: "<title>: <texts>".
    std::vector<std::string> Notices() const;
    VLPreferenceManager* Preferences() const;
    // Whether a screen update since the last call copied a part of the box (top, left,
    // bottom, right).
    bool CopiedInto(int16_t top, int16_t left, int16_t bottom, int16_t right);

private:
    struct Parts;
    std::unique_ptr<Parts> mParts;
};
