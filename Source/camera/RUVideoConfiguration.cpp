// The capture configuration over the sequence grabber.
#include "RUVideoConfiguration.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "MemoryManager.h"
#include "MovieToolbox.h"
#include "USBRegistry.h"
#include "UULanguageUtilities.h"

// Wraps a sequence grabber and its channel to list, select and describe capture inputs,
// compressors and frame rates. The constructor opens the grabber and makes the channel, and Update
// then copies the state the grabber reports into the members that the getters return. Inputs are
// known by name or by a product and vendor ID; lookups by ID turn into lookups by name, and these
// end in _SetCaptureDevice. Finding an input's ID or its native size means selecting that input on
// the shared channel, even in const methods, so these methods select the current input again when
// they finish. Calls that share a configuration therefore must not overlap.
const char* const cTamberVistrelCameraNames[] = {"Tamber USB Microscope",
                                                 "Tamber USB Microscope M-1 - Kelvara",
                                                 "Tamber USB Microscope M-2 - Kelvara", nullptr};

namespace {

constexpr int cChannelAttempts = 52;
constexpr int cSelectionPasses = 50;
constexpr OSErr cComponentNotAvailable = -9405;
constexpr int32_t cPreviewUsage = 2;
constexpr uint32_t cTamberProduct = 0xD001;
constexpr uint32_t cTamberVendor = 0x06A5;

void SleepTenMilliseconds() {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

bool SameName(const char* a, const char* b) {
    return UULanguageUtilities::Compare(a, b) == 0;
}

// A Pascal string starts with its length byte, so the bytes 3, 'U', 'S', 'B' become "USB". The
// length can reach 255, so text needs room for 256 bytes with the terminator.
void PascalToC(const unsigned char* pascal, char* text) {
    std::memcpy(text, pascal + 1, pascal[0]);
    text[pascal[0]] = 0;
}

// The walk stops at the null pointer that ends the table, so new names must go before it.
bool IsTamberCameraName(const char* name) {
    for (const char* const* candidate = cTamberVistrelCameraNames; *candidate; ++candidate)
        if (SameName(name, *candidate))
            return true;
    return false;
}

// Calls visit(name) for every input of every available device, in list order, until it
// answers false; false when the list cannot be read.
template <class Visit> bool ForEachInputName(SGChannel channel, Visit visit) {
    SGDeviceList list = nullptr;
    if (channel == nullptr ||
        SGGetChannelDeviceList(channel, sgDeviceListIncludeInputs, &list) != noErr)
        return false;
    bool more = true;
    for (int device = 0; more && device < list->count; ++device) {
        const SGDeviceName& entry = list->entry[device];
        // Unavailable devices and devices without an input list are passed over, so their names
        // never reach visit.
        if ((entry.flags & sgDeviceNameFlagDeviceUnavailable) || entry.inputs == nullptr)
            continue;
        for (int input = 0; more && input < entry.inputs->count; ++input) {
            char name[256];
            PascalToC(entry.inputs->entry[input].name, name);
            more = visit(name);
        }
    }
    // Every path after a successful read comes through here, because visit ends the loops through
    // more and not by a return. The list is disposed of once.
    SGDisposeDeviceList(nullptr, list);
    return true;
}

// One pass over the device list; true when the named input was selected.
bool SelectionPass(const UUFixedSizeString<256>& name, SGChannel channel,
                   SeqGrabComponent grabber) {
    SGDeviceList list = nullptr;
    if (SGGetChannelDeviceList(channel, sgDeviceListIncludeInputs, &list) != noErr)
        return false;
    bool selected = false;
    for (int device = 0; !selected && device < list->count; ++device) {
        const SGDeviceName& entry = list->entry[device];
        if ((entry.flags & sgDeviceNameFlagDeviceUnavailable) || entry.inputs == nullptr)
            continue;
        for (int input = 0; !selected && input < entry.inputs->count; ++input) {
            char inputName[256];
            PascalToC(entry.inputs->entry[input].name, inputName);
            if (!SameName(inputName, name.GetString()) ||
                SGSetChannelDevice(channel, entry.name) != noErr)
                continue;
            // A device that was accepted but refuses its input gets ten milliseconds before the
            // search goes on. The channel is already on that device by then, so a failed pass can
            // leave the selection changed.
            if (SGSetChannelDeviceInput(channel, int16_t(input)) == noErr)
                selected = true;
            else
                SleepTenMilliseconds();
        }
    }
    SGDisposeDeviceList(grabber, list);
    return selected;
}

// The registry's USB device at the location of the unique IDs; false when none.
bool FindUSBDeviceAt(uint64_t deviceUniqueID, uint64_t inputUniqueID,
                     RUVideoConfiguration::DeviceID* id) {
    CFMutableDictionaryRef matching = IOServiceMatching("IOUSBDevice");
    if (matching == nullptr)
        return false;
    // IOServiceGetMatchingServices consumes one reference to the dictionary whether it succeeds or
    // fails. This extra one keeps the dictionary alive for the CFRelease after the call, and the
    // two balance.
    CFRetain(matching);
    io_iterator_t iterator = 0;
    kern_return_t result = IOServiceGetMatchingServices(kIOMasterPortDefault, matching, &iterator);
    CFRelease(matching);
    if (result != KERN_SUCCESS)
        return false;
    bool found = false;
    while (io_service_t service = IOIteratorNext(iterator)) {
        IOUSBDeviceInterface* device = nullptr;
        if (IOCreateUSBDeviceInterface(service, &device) == KERN_SUCCESS) {
            uint32_t location = 0;
            uint16_t vendor = 0, product = 0;
            // Only the low 32 bits of the unique IDs take part: a deviceUniqueID of
            // 0x0000000114200000 matches the location 0x14200000. The low half of inputUniqueID
            // must be zero, or no device matches.
            if (device->GetLocationID(&location) == kIOReturnSuccess &&
                location == uint32_t(deviceUniqueID) && uint32_t(inputUniqueID) == 0 &&
                device->GetDeviceVendor(&vendor) == kIOReturnSuccess &&
                device->GetDeviceProduct(&product) == kIOReturnSuccess) {
                id->mVendorID = vendor;
                id->mProductID = product;
                found = true;
            }
            device->Release();
        }
        // The service is released before the loop is left, so the matching device gives up its
        // reference as the others do.
        IOObjectRelease(service);
        if (found)
            break;
    }
    IOObjectRelease(iterator);
    return found;
}

} // namespace

// Repeats the whole pass, reading the device list anew each time, so a device that refuses at
// first or appears late can still be selected. A name that is not in the list costs all 50 list
// reads before the answer is false. Only the channel changes; the members that record the current
// device are left to the caller.
bool _SetCaptureDevice(const UUFixedSizeString<256>& name, SGChannel channel,
                       SeqGrabComponent grabber) {
    if (channel == nullptr || grabber == nullptr)
        return false;
    for (int pass = 0; pass < cSelectionPasses; ++pass)
        if (SelectionPass(name, channel, grabber))
            return true;
    return false;
}

RUVideoConfiguration::RUVideoConfiguration(bool withSound) : mWithSound(withSound) {
    EnterMovies();
    ComponentDescription description = {SeqGrabComponentType, 0, kAppleManufacturer, 0, 0};
    Component component = FindNextComponent(nullptr, &description);
    if (component != nullptr)
        mGrabber = OpenComponent(component);
    if (mGrabber == nullptr)
        return;
    if (SGInitialize(mGrabber) == noErr) {
        // Only the component-not-available result is tried again; success or another error ends
        // the loop. Each attempt is followed by ten milliseconds of sleep, so 52 failed attempts
        // hold the constructor for at least 520 ms.
        for (int attempt = 0; attempt < cChannelAttempts; ++attempt) {
            ComponentResult result = SGNewChannel(mGrabber, VideoMediaType, &mVideoChannel);
            SleepTenMilliseconds();
            if (result != cComponentNotAvailable)
                break;
        }
        if (mVideoChannel != nullptr)
            SGSetChannelPlayFlags(mVideoChannel, channelPlayFast);
        if (mWithSound && mVideoChannel == nullptr)
            SGNewChannel(mGrabber, SoundMediaType, &mSoundChannel);
    }
    Update();
}

// With mOwner set, the channels and the grabber are left open. Otherwise the channels go first,
// because disposing of them still needs the open grabber.
RUVideoConfiguration::~RUVideoConfiguration() {
    if (mOwner != nullptr)
        return;
    if (mSoundChannel != nullptr)
        SGDisposeChannel(mGrabber, mSoundChannel);
    if (mVideoChannel != nullptr)
        SGDisposeChannel(mGrabber, mVideoChannel);
    if (mGrabber != nullptr)
        CloseComponent(mGrabber);
}

// Values that cannot be read keep what they held before, and the result is true either way. The
// current device ID is not refreshed here, only the input name, size, rate and compressor name.
bool RUVideoConfiguration::Update() {
    if (mVideoChannel != nullptr) {
        if (GetChannelDevice(mGrabber, mVideoChannel, mCurrentDeviceInputName)) {
            Rect bounds;
            if (SGGetSrcVideoBounds(mVideoChannel, &bounds) == noErr)
                mNativeSize =
                    Size(int16_t(bounds.bottom - bounds.top), int16_t(bounds.right - bounds.left));
            Fixed rate = 0;
            // Fixed holds 16 bits of whole number above 16 bits of fraction, so the shift drops
            // the fraction: 0x001E0000 gives 30, and a rate of 29.97 gives 29.
            if (SGGetFrameRate(mVideoChannel, &rate) == noErr)
                mFrameRate = rate >> 16;
        }
        OSType type = 0;
        if (SGGetVideoCompressorType(mVideoChannel, &type) == noErr)
            CompressorType2Name(type, mCompressorName);
    }
    if (mSoundChannel != nullptr)
        GetChannelDevice(mGrabber, mSoundChannel, mAudioDeviceName);
    return true;
}

// Appends to names without clearing it, so entries the caller already had stay in front.
bool RUVideoConfiguration::GetVideoCaptureDevices(UUVector<Name>& names) const {
    return ForEachInputName(mVideoChannel, [&](const char* name) {
        names.Append(Name(name));
        return true;
    });
}

bool RUVideoConfiguration::GetVideoCaptureDevices(UUVector<DeviceID>& ids) const {
    // The names are collected first because GetDeviceID selects each input in turn and reads the
    // device list itself. The IDs come out in the order of the names, one for each, including
    // those that could not be determined.
    UUVector<Name> names;
    bool listed = GetVideoCaptureDevices(names);
    for (int32_t i = 0; i < names.GetSize(); ++i)
        ids.Append(GetDeviceID(names[i]));
    return listed;
}

RUVideoConfiguration::DeviceID RUVideoConfiguration::GetDeviceID(const Name& name) const {
    uint64_t deviceUniqueID = 0, inputUniqueID = 0;
    return GetDeviceIDAndUniqueIDs(name, &deviceUniqueID, &inputUniqueID);
}

// Selects the named input, reads its unique IDs from the digitizer and derives the product and
// vendor ID from them. There are three outcomes: a default DeviceID with zero unique IDs when the
// input cannot be selected, cNoUSBMatch in all four values when it was selected but no USB device
// lies at its location, and otherwise the ID found.
RUVideoConfiguration::DeviceID
RUVideoConfiguration::GetDeviceIDAndUniqueIDs(const Name& name, uint64_t* deviceUniqueID,
                                              uint64_t* inputUniqueID) const {
    DeviceID id;
    if (mGrabber != nullptr)
        SGIdle(mGrabber);
    if (mVideoChannel == nullptr || !_SetCaptureDevice(name, mVideoChannel, mGrabber)) {
        *deviceUniqueID = *inputUniqueID = 0;
    } else {
        VDGetUniqueIDs(SGGetVideoDigitizerComponent(mVideoChannel), deviceUniqueID, inputUniqueID);
        // Names in the table get a fixed product and vendor ID without a registry search, and keep
        // the unique IDs just read.
        if (IsTamberCameraName(name.GetString())) {
            id.mProductID = cTamberProduct;
            id.mVendorID = cTamberVendor;
        } else if (!FindUSBDeviceAt(*deviceUniqueID, *inputUniqueID, &id)) {
            *deviceUniqueID = *inputUniqueID = cNoUSBMatch;
            id.mProductID = id.mVendorID = cNoUSBMatch;
        }
    }
    if (mGrabber != nullptr)
        SGIdle(mGrabber);
    // The selection above was only for the lookup, so the channel goes back to the current input.
    // A caller that wants the named input must select it again.
    SelectCurrentInputAgain();
    return id;
}

void RUVideoConfiguration::SelectCurrentInputAgain() const {
    // An empty name means that no input is current, and the channel then stays where the last
    // lookup left it.
    if (mCurrentDeviceInputName.GetString()[0] != 0)
        _SetCaptureDevice(mCurrentDeviceInputName, mVideoChannel, mGrabber);
}

bool RUVideoConfiguration::SetCurrentVideoCaptureDevice(const Name& name, const Size& nativeSize) {
    // The lookup writes the unique IDs straight into the members and then returns the channel to
    // the old input, which is why the new one is selected a second time below. The old name must
    // still be in place during this call.
    DeviceID id = GetDeviceIDAndUniqueIDs(name, &mDeviceUniqueID, &mInputUniqueID);
    mCurrentDeviceID = DeviceID();
    mCurrentDeviceInputName = "";
    // A default ID means that the input could not be selected. An input without a USB match
    // carries cNoUSBMatch instead and can still become current if that differs from the default.
    if (id == DeviceID() || mVideoChannel == nullptr ||
        !_SetCaptureDevice(name, mVideoChannel, mGrabber)) {
        mDeviceUniqueID = mInputUniqueID = 0; // no device is current: none of its IDs stay
        return false;
    }
    mCurrentDeviceInputName = name;
    mNativeSize = nativeSize;
    mCurrentDeviceID = id;
    return true;
}

// Tries the inputs in list order, selecting each one to learn its ID, so a search can be slow.
// Inputs without a USB match share one ID, and looking for that ID gives the first of them. When
// nothing matches, name is unchanged.
bool RUVideoConfiguration::FindInputName(const DeviceID& id, Name& name) const {
    UUVector<Name> names;
    GetVideoCaptureDevices(names);
    for (int32_t i = 0; i < names.GetSize(); ++i)
        if (GetDeviceID(names[i]) == id) {
            name = names[i];
            return true;
        }
    return false;
}

bool RUVideoConfiguration::SetCurrentVideoCaptureDevice(const DeviceID& id,
                                                        const Size& nativeSize) {
    Name name;
    // The search result is not checked: after a miss the overload for names runs with the name as
    // constructed, and it clears the current device if that name cannot be selected.
    FindInputName(id, name);
    return SetCurrentVideoCaptureDevice(name, nativeSize);
}

bool RUVideoConfiguration::GetCurrentVideoCaptureDevice(DeviceID& id, Size& nativeSize) const {
    id = mCurrentDeviceID;
    nativeSize = mNativeSize;
    return true;
}

bool RUVideoConfiguration::GetCurrentVideoCaptureDevice(Name& name, Size& nativeSize) const {
    name = mCurrentDeviceInputName;
    nativeSize = mNativeSize;
    return true;
}

// One nonzero half of the ID is enough. Update fills in the input name but not the ID, so an input
// the grabber had selected by itself does not change this answer.
bool RUVideoConfiguration::HasCurrentCaptureDevice() const {
    return mCurrentDeviceID.mProductID != 0 || mCurrentDeviceID.mVendorID != 0;
}

// The result tells whether the device list was read. With no device or input selected, or with the
// selected device unavailable, the result is still true and name keeps its old value, so a caller
// cannot take true as proof of a fresh name.
bool RUVideoConfiguration::GetChannelDevice(SeqGrabComponent grabber, SGChannel channel,
                                            Name& name) const {
    SGDeviceList list = nullptr;
    if (channel == nullptr ||
        SGGetChannelDeviceList(channel, sgDeviceListIncludeInputs, &list) != noErr)
        return false;
    if (list->selectedIndex >= 0 && list->selectedIndex < list->count) {
        const SGDeviceName& entry = list->entry[list->selectedIndex];
        if (!(entry.flags & sgDeviceNameFlagDeviceUnavailable) && entry.inputs != nullptr &&
            entry.inputs->selectedIndex >= 0 && entry.inputs->selectedIndex < entry.inputs->count) {
            char text[256];
            PascalToC(entry.inputs->entry[entry.inputs->selectedIndex].name, text);
            name = text;
        }
    }
    SGDisposeDeviceList(grabber, list);
    return true;
}

// Learns the size the digitizer really delivers by preparing the grabber to draw into a temporary
// offscreen and reading the image description. The caller must have selected the input and set the
// channel usage; size is written only when the result is true.
bool RUVideoConfiguration::ProbeDigitizerSize(Size* size) const {
    Rect rect;
    if (SGGetVideoRect(mVideoChannel, &rect) != noErr || rect.bottom <= rect.top ||
        rect.right <= rect.left)
        return false;
    // Four bytes for each BGRA pixel with no padding: a 640 by 480 rectangle gives 2560 bytes a
    // row and 1228800 in all. The check above keeps both factors positive.
    int32_t rowBytes = int32_t(rect.right - rect.left) * 4;
    std::vector<uint8_t> pixels(size_t(rowBytes) * size_t(rect.bottom - rect.top));
    GWorldPtr world = nullptr;
    if (QTNewGWorldFromPtr(&world, k32BGRAPixelFormat, &rect, nullptr, nullptr, kNativeEndianPixMap,
                           pixels.data(), rowBytes) != noErr)
        return false;
    bool probed = false;
    GWorldPtr savedWorld = nullptr;
    GDHandle savedDevice = nullptr;
    Rect savedBounds, sourceBounds;
    // The old graphics world, and inside it the old channel bounds, are saved before they are
    // replaced. They are put back in reverse order, so the grabber no longer points at the
    // temporary world when that is disposed of.
    if (SGGetGWorld(mGrabber, &savedWorld, &savedDevice) == noErr &&
        SGSetGWorld(mGrabber, world, nullptr) == noErr) {
        if (SGGetChannelBounds(mVideoChannel, &savedBounds) == noErr &&
            SGGetSrcVideoBounds(mVideoChannel, &sourceBounds) == noErr &&
            SGSetChannelBounds(mVideoChannel, &sourceBounds) == noErr) {
            if (SGPrepare(mGrabber, true, true) == noErr && SGIdle(mGrabber) == noErr) {
                Handle handle = NewHandle(sizeof(ImageDescription));
                ImageDescriptionHandle description =
                    reinterpret_cast<ImageDescriptionHandle>(handle);
                if (handle != nullptr &&
                    VDGetImageDescription(SGGetVideoDigitizerComponent(mVideoChannel),
                                          description) == noErr) {
                    int width = (*description)->width, height = (*description)->height;
                    std::printf("VDGetImageDescription: %d, %d\n", width, height);
                    // A description with a zero width or height counts as no answer. Size takes
                    // the height first, so 640 by 480 is stored as (480, 640).
                    if (width != 0 && height != 0) {
                        *size = Size(int16_t(height), int16_t(width));
                        probed = true;
                    }
                }
                if (handle != nullptr)
                    DisposeHandle(handle);
                SGRelease(mGrabber);
            }
            SGSetChannelBounds(mVideoChannel, &savedBounds);
        }
        SGSetGWorld(mGrabber, savedWorld, savedDevice);
    }
    // The world draws into the memory of pixels and does not own it, so it has to go before the
    // vector is freed at the return.
    DisposeGWorld(world);
    return probed;
}

bool RUVideoConfiguration::GetNativeCameraVideoSizes(const Name& name,
                                                     UUVector<Size>& sizes) const {
    if (mVideoChannel == nullptr || !_SetCaptureDevice(name, mVideoChannel, mGrabber))
        return false;
    // These two sizes are offered without asking the device, and they stay in the list when the
    // probe fails. A false result can therefore come with sizes added.
    sizes.Append(Size(240, 320));
    sizes.Append(Size(480, 640));
    int32_t savedUsage = 0;
    bool result = false;
    if (SGGetChannelUsage(mVideoChannel, &savedUsage) == noErr &&
        SGSetChannelUsage(mVideoChannel, cPreviewUsage) == noErr) {
        Size digitizerSize;
        bool probed = ProbeDigitizerSize(&digitizerSize);
        // The usage is put back whether or not the probe succeeded, and the probed size counts
        // only if that worked too.
        bool restored = SGSetChannelUsage(mVideoChannel, savedUsage) == noErr;
        if (probed && restored) {
            // A digitizer that reports 640 by 480 adds nothing, since (480, 640) is already there.
            // The check also covers sizes the caller had in the list.
            bool present = false;
            for (int32_t i = 0; i < sizes.GetSize(); ++i)
                present = present || sizes[i] == digitizerSize;
            if (!present)
                sizes.Append(digitizerSize);
            result = true;
        }
    }
    SelectCurrentInputAgain(); // the probe selected the named input
    return result;
}

bool RUVideoConfiguration::GetNativeCameraVideoSizes(const DeviceID& id,
                                                     UUVector<Size>& sizes) const {
    Name name;
    FindInputName(id, name);
    return GetNativeCameraVideoSizes(name, sizes);
}

bool RUVideoConfiguration::GetVideoCompressors(UUVector<Name>& names) const {
    CodecNameSpecListPtr list = nullptr;
    if (GetCodecNameList(&list, 1) != noErr)
        return false;
    for (int i = 0; i < list->count; ++i) {
        char text[256];
        PascalToC(list->list[i].typeName, text);
        names.Append(Name(text));
    }
    DisposeCodecNameList(list);
    return true;
}

// Takes the first codec whose type name matches and leaves type unchanged when none does. The
// codec list is disposed of on both outcomes.
bool RUVideoConfiguration::CompressorName2Type(const Name& name, uint32_t& type) const {
    CodecNameSpecListPtr list = nullptr;
    if (GetCodecNameList(&list, 1) != noErr)
        return false;
    bool found = false;
    for (int i = 0; !found && i < list->count; ++i) {
        char text[256];
        PascalToC(list->list[i].typeName, text);
        if (SameName(text, name.GetString())) {
            type = list->list[i].cType;
            found = true;
        }
    }
    DisposeCodecNameList(list);
    return found;
}

bool RUVideoConfiguration::CompressorType2Name(uint32_t type, Name& name) const {
    CodecNameSpecListPtr list = nullptr;
    if (GetCodecNameList(&list, 1) != noErr)
        return false;
    bool found = false;
    for (int i = 0; !found && i < list->count; ++i)
        if (list->list[i].cType == type) {
            char text[256];
            PascalToC(list->list[i].typeName, text);
            name = text;
            found = true;
        }
    DisposeCodecNameList(list);
    return found;
}

// Answers 0 for success and 1 for failure, the reverse of the bool methods here. Besides the type
// it sets depth 24 and normal quality, which the overload for types does not.
int RUVideoConfiguration::SetCurrentVideoCompressor(const Name& name) {
    if (mVideoChannel == nullptr)
        return 1;
    mCompressorName = name;
    uint32_t type = 0;
    if (!CompressorName2Type(name, type) || SGSetVideoCompressorType(mVideoChannel, type) != noErr)
        return 1;
    return SGSetVideoCompressor(mVideoChannel, 24, nullptr, codecNormalQuality, 0, 0) == noErr ? 0
                                                                                               : 1;
}

int RUVideoConfiguration::SetCurrentVideoCompressor(uint32_t type) {
    Name name;
    bool known = CompressorType2Name(type, name);
    // The stored name changes only for a type that the codec list knows, but it does so even
    // without a video channel or when the channel then refuses the type.
    if (known)
        mCompressorName = name;
    std::printf("CODEC: \"%s\"\n", name.GetString());
    if (mVideoChannel == nullptr || !known ||
        SGSetVideoCompressorType(mVideoChannel, type) != noErr)
        return 1;
    return 0;
}

// Asks the channel itself, whereas the overload for names returns the name stored last, so the two
// can differ if the channel was changed elsewhere.
bool RUVideoConfiguration::GetCurrentVideoCompressor(uint32_t& type) {
    OSType current = 0;
    if (mVideoChannel == nullptr || SGGetVideoCompressorType(mVideoChannel, &current) != noErr)
        return false;
    type = current;
    return true;
}

bool RUVideoConfiguration::GetCurrentVideoCompressor(Name& name) const {
    name = mCompressorName;
    return true;
}

bool RUVideoConfiguration::SetCurrentCaptureFrameRate(int32_t framesPerSecondTimes1000) {
    mFrameRate = framesPerSecondTimes1000;
    if (mVideoChannel == nullptr)
        return true;
    // The integer division comes before the shift, so the channel gets whole frames only: 30000
    // becomes 30 and then 0x001E0000, while 29970 becomes 29.
    return SGSetFrameRate(mVideoChannel, Fixed((framesPerSecondTimes1000 / 1000) << 16)) != noErr;
}

bool RUVideoConfiguration::GetCurrentCaptureFrameRate(int32_t& framesPerSecond) const {
    framesPerSecond = mFrameRate;
    return true;
}

bool RUVideoConfiguration::GetAudioCaptureDevices(UUVector<Name>& names) const {
    SGDeviceList list = nullptr;
    if (mSoundChannel == nullptr || SGGetChannelDeviceList(mSoundChannel, 0, &list) != noErr)
        return false;
    for (int i = 0; i < list->count; ++i)
        if (list->entry[i].flags != 1) {
            char text[256];
            PascalToC(list->entry[i].name, text);
            names.Append(Name(text));
        }
    SGDisposeDeviceList(mGrabber, list);
    return true;
}

bool RUVideoConfiguration::SetCurrentAudioCaptureDevice(const Name& name) {
    mAudioDeviceName = name;
    if (mSoundChannel == nullptr)
        return false;
    // The length byte can count up to 255 characters, which with the byte itself fills the array
    // exactly, so a longer name must not get here. The terminator is not copied because a Pascal
    // string has none.
    unsigned char pascal[256];
    size_t length = std::strlen(name.GetString());
    pascal[0] = uint8_t(length);
    std::memcpy(pascal + 1, name.GetString(), length);
    return SGSetChannelDevice(mSoundChannel, pascal) == noErr;
}

bool RUVideoConfiguration::GetCurrentAudioCaptureDevice(Name& name) const {
    name = mAudioDeviceName;
    return true;
}
