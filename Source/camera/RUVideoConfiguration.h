// The capture configuration: owns the sequence grabber and its video channel, lists the
// capture devices and their USB identities, selects one by input name or identity, finds
// the sizes a camera delivers and chooses the channel's compressor. Main thread only.
#pragma once

#include <cstdint>

#include "SequenceGrabber.h"
#include "UUFixedSizeString.h"
#include "UUGeometry.h"
#include "UUVector.h"

class RUVideoCaptureControl;

// The older camera's device input names, null-terminated.
extern const char* const cTamberVistrelCameraNames[];

class RUVideoConfiguration {
public:
    // A capture device's USB identity. (0, 0): no channel, or the device cannot be selected;
    // (0xECEC, 0xECEC): selectable but no USB device matches it.
    struct DeviceID {
        uint32_t mProductID = 0;
        uint32_t mVendorID = 0;
        bool operator==(const DeviceID& other) const {
            return mProductID == other.mProductID && mVendorID == other.mVendorID;
        }
        bool operator!=(const DeviceID& other) const { return !(*this == other); }
    };
    static constexpr uint32_t cNoUSBMatch = 0xECEC;

    using Name = UUFixedSizeString<256>;
    using Size = UUDeltaBase<UUDefaultGeometryTraits>;

    explicit RUVideoConfiguration(bool withSound);
    ~RUVideoConfiguration();
    RUVideoConfiguration(const RUVideoConfiguration&) = delete;
    RUVideoConfiguration& operator=(const RUVideoConfiguration&) = delete;

    bool Update();

    bool GetVideoCaptureDevices(UUVector<Name>& names) const;
    bool GetVideoCaptureDevices(UUVector<DeviceID>& ids) const;
    DeviceID GetDeviceID(const Name& name) const;
    DeviceID GetDeviceIDAndUniqueIDs(const Name& name, uint64_t* deviceUniqueID,
                                     uint64_t* inputUniqueID) const;
    bool SetCurrentVideoCaptureDevice(const Name& name, const Size& nativeSize);
    bool SetCurrentVideoCaptureDevice(const DeviceID& id, const Size& nativeSize);
    bool GetCurrentVideoCaptureDevice(DeviceID& id, Size& nativeSize) const;
    bool GetCurrentVideoCaptureDevice(Name& name, Size& nativeSize) const;
    bool HasCurrentCaptureDevice() const;
    bool GetChannelDevice(SeqGrabComponent grabber, SGChannel channel, Name& name) const;

    bool GetNativeCameraVideoSizes(const Name& name, UUVector<Size>& sizes) const;
    bool GetNativeCameraVideoSizes(const DeviceID& id, UUVector<Size>& sizes) const;

    bool GetVideoCompressors(UUVector<Name>& names) const;
    int SetCurrentVideoCompressor(const Name& name);
    int SetCurrentVideoCompressor(uint32_t type);
    bool GetCurrentVideoCompressor(uint32_t& type);
    bool GetCurrentVideoCompressor(Name& name) const;
    bool CompressorName2Type(const Name& name, uint32_t& type) const;
    bool CompressorType2Name(uint32_t type, Name& name) const;

    bool SetCurrentCaptureFrameRate(int32_t framesPerSecondTimes1000);
    bool GetCurrentCaptureFrameRate(int32_t& framesPerSecond) const;
    bool GetAudioCaptureDevices(UUVector<Name>& names) const;
    bool SetCurrentAudioCaptureDevice(const Name& name);
    bool GetCurrentAudioCaptureDevice(Name& name) const;

    // For the capture controller: the platform objects and the owner while it is initialised.
    SeqGrabComponent GetGrabber() const { return mGrabber; }
    SGChannel GetVideoChannel() const { return mVideoChannel; }
    RUVideoCaptureControl* GetOwner() const { return mOwner; }
    void SetOwner(RUVideoCaptureControl* owner) { mOwner = owner; }
    uint64_t GetDeviceUniqueID() const { return mDeviceUniqueID; }
    uint64_t GetInputUniqueID() const { return mInputUniqueID; }

private:
    // The first listed input whose identity is id; false when none.
    bool FindInputName(const DeviceID& id, Name& name) const;
    bool ProbeDigitizerSize(Size* size) const;
    void SelectCurrentInputAgain() const;

    SeqGrabComponent mGrabber = nullptr;
    SGChannel mVideoChannel = nullptr;
    SGChannel mSoundChannel = nullptr;
    uint64_t mDeviceUniqueID = 0;
    uint64_t mInputUniqueID = 0;
    DeviceID mCurrentDeviceID;
    Name mCurrentDeviceInputName;
    Size mNativeSize;
    bool mWithSound;
    Name mAudioDeviceName;
    Name mCompressorName;
    int32_t mFrameRate = 30;
    RUVideoCaptureControl* mOwner = nullptr; // borrowed: the controller initialised with it
};

// Selects the named input on the channel; false without channel or grabber, or when 50
// passes over the device list did not select it.
bool _SetCaptureDevice(const UUFixedSizeString<256>& name, SGChannel channel,
                       SeqGrabComponent grabber);
