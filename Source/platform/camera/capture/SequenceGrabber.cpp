// The sequence grabber and its video channel over the V4L2 capture nodes.
#include "SequenceGrabber.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <linux/videodev2.h>

#include "CaptureComponents.h"

namespace {

using Kind = ComponentInstanceRecord::Kind;

// Keeps a tree of component instances: a grabber owns its channels, and a channel owns a digitizer
// whose state holds the open capture node. A caller finds and opens the component, initializes the
// grabber and then adds channels, each starting on the first node that opens. Frame rate and
// compressor type are only recorded on the instance; SGPrepare later applies the digitizer's
// format to nodes that are not streaming, and SGRelease stops the streams. Handles are plain
// pointers to one record type, so the functions tell grabbers from channels by the record's kind.
struct ComponentRecordTag {};
// Only its address is used: it is the identity FindNextComponent gives out and OpenComponent
// checks.
ComponentRecordTag gSequenceGrabber;

bool IsGrabber(SeqGrabComponent grabber) {
    return grabber != nullptr && grabber->kind == Kind::grabber;
}

bool IsVideoChannel(SGChannel channel) {
    return channel != nullptr && channel->kind == Kind::videoChannel;
}

// The target needs room for 256 bytes: a length byte and up to 255 characters. Longer text is cut,
// and no ending zero is written. "/dev/video0" becomes the byte 11 followed by its 11 characters.
void SetPascal(unsigned char* target, const std::string& text) {
    size_t length = std::min<size_t>(text.size(), 255);
    target[0] = uint8_t(length);
    std::memcpy(target + 1, text.data(), length);
}

std::string FromPascal(const unsigned char* name) {
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// The capture nodes now present: paths with their input names and availability.
struct CaptureNode {
    std::string path;
    std::string inputName;
    bool unavailable;
};

std::vector<CaptureNode> ListCaptureNodes(VideoDeviceInterface* devices) {
    std::vector<CaptureNode> nodes;
    for (const std::string& path : devices->ListNodes()) {
        CaptureNode node{path, {}, false};
        if (DescribeCaptureNode(devices, path, &node.inputName, &node.unavailable))
            nodes.push_back(node);
        // This limit also bounds the entries SGGetChannelDeviceList fills, as that loop has no
        // check of its own.
        if (nodes.size() == size_t(kSGMaxDevices))
            break;
    }
    return nodes;
}

// Tries to open each node through SGSetChannelDevice, so one that is listed but fails to open is
// passed over for the next. The channel must already have its digitizer.
ComponentResult SelectFirstAvailable(SGChannel channel, const std::vector<CaptureNode>& nodes) {
    for (const CaptureNode& node : nodes) {
        if (node.unavailable)
            continue;
        unsigned char name[256];
        SetPascal(name, node.path);
        if (SGSetChannelDevice(channel, name) == noErr)
            return noErr;
    }
    return couldntGetRequiredComponent;
}

} // namespace

struct ComponentRecord {};

// There is a single component, so a search continued from an earlier find ends at once. A
// manufacturer of 0 matches any.
Component FindNextComponent(Component previous, ComponentDescription* description) {
    if (previous != nullptr || description == nullptr ||
        description->componentType != SeqGrabComponentType ||
        (description->componentManufacturer != 0 &&
         description->componentManufacturer != kAppleManufacturer))
        return nullptr;
    return reinterpret_cast<Component>(&gSequenceGrabber);
}

// The caller owns the instance until CloseComponent. SGNewChannel and SGPrepare refuse it until
// SGInitialize has run.
ComponentInstance OpenComponent(Component component) {
    if (component != reinterpret_cast<Component>(&gSequenceGrabber))
        return nullptr;
    return new ComponentInstanceRecord(Kind::grabber);
}

OSErr CloseComponent(ComponentInstance instance) {
    if (!IsGrabber(instance))
        return paramErr;
    // The channels are deleted with their grabber, so no channel handle may be used after this,
    // nor passed to SGDisposeChannel.
    for (ComponentInstanceRecord* channel : instance->channels)
        delete channel;
    delete instance;
    return noErr;
}

ComponentResult SGInitialize(SeqGrabComponent grabber) {
    if (!IsGrabber(grabber))
        return badSGChannel;
    grabber->initialized = true;
    return noErr;
}

// Once the arguments pass, the result is set to null first, so a later failure leaves the caller
// no stale handle.
ComponentResult SGNewChannel(SeqGrabComponent grabber, OSType media, SGChannel* channel) {
    if (!IsGrabber(grabber) || !grabber->initialized || channel == nullptr)
        return badSGChannel;
    *channel = nullptr;
    if (media != VideoMediaType)
        return couldntGetRequiredComponent;
    auto* made = new ComponentInstanceRecord(Kind::videoChannel);
    made->grabber = grabber;
    // Must exist before a device is selected, because SGSetChannelDevice opens the node into the
    // digitizer's state.
    made->digitizer = std::make_unique<ComponentInstanceRecord>(Kind::digitizer);
    if (SelectFirstAvailable(made, ListCaptureNodes(GetVideoDeviceInterface())) != noErr) {
        delete made;
        return couldntGetRequiredComponent;
    }
    // Joins the grabber only with a node open; a channel that found none was deleted above without
    // ever being in the list.
    grabber->channels.push_back(made);
    *channel = made;
    return noErr;
}

ComponentResult SGDisposeChannel(SeqGrabComponent grabber, SGChannel channel) {
    if (!IsGrabber(grabber) || !IsVideoChannel(channel))
        return badSGChannel;
    auto& channels = grabber->channels;
    auto found = std::find(channels.begin(), channels.end(), channel);
    // A channel of another grabber is refused here; deleting it would leave a dangling pointer in
    // its real owner's list.
    if (found == channels.end())
        return badSGChannel;
    channels.erase(found);
    delete channel;
    return noErr;
}

ComponentResult SGSetChannelPlayFlags(SGChannel channel, int32_t flags) {
    if (!IsVideoChannel(channel))
        return badSGChannel;
    channel->playFlags = flags;
    return noErr;
}

// Lists the nodes afresh at each call. The caller owns the list and gives it back through
// SGDisposeDeviceList, which also frees the input records.
ComponentResult SGGetChannelDeviceList(SGChannel channel, uint32_t flags, SGDeviceList* list) {
    if (!IsVideoChannel(channel) || list == nullptr)
        return badSGChannel;
    auto* made = new SGDeviceListRecord{};
    // Stays -1 when the channel's node is not among those listed, or when the channel has none
    // open.
    made->selectedIndex = -1;
    for (const CaptureNode& node : ListCaptureNodes(GetVideoDeviceInterface())) {
        SGDeviceName& entry = made->entry[made->count];
        SetPascal(entry.name, node.path);
        entry.flags = node.unavailable ? sgDeviceNameFlagDeviceUnavailable : 0;
        // Without this flag inputs stays null from the value-initialization, and deleting null in
        // SGDisposeDeviceList does nothing.
        if (flags & sgDeviceListIncludeInputs) {
            entry.inputs = new SGDeviceInputListRecord{};
            entry.inputs->count = 1;
            SetPascal(entry.inputs->entry[0].name, node.inputName);
        }
        // Count is still this entry's index here; it is raised only afterwards.
        if (node.path == channel->digitizer->state.path && channel->digitizer->state.fd >= 0)
            made->selectedIndex = made->count;
        ++made->count;
    }
    *list = made;
    return noErr;
}

ComponentResult SGDisposeDeviceList(SeqGrabComponent, SGDeviceList list) {
    if (list == nullptr)
        return noErr;
    for (int i = 0; i < list->count; ++i)
        delete list->entry[i].inputs;
    delete list;
    return noErr;
}

ComponentResult SGSetChannelDevice(SGChannel channel, const unsigned char* name) {
    if (!IsVideoChannel(channel) || name == nullptr)
        return badSGChannel;
    // The new node is opened into a local record, so when that fails the channel keeps its present
    // device untouched.
    DigitizerState opened;
    ComponentResult result = OpenDigitizer(opened, GetVideoDeviceInterface(), FromPascal(name));
    if (result != noErr)
        return result;
    DigitizerState& current = channel->digitizer->state;
    // The old node is closed before its record is overwritten; otherwise its descriptor and mapped
    // buffers would be lost.
    CloseDigitizer(current);
    current = opened;
    opened = DigitizerState(); // the channel holds the node now
    // Bounds set earlier are replaced by the new device's full size, so a caller that wants others
    // must set them again after a device change. A 1280 by 720 node gives {0, 0, 720, 1280}.
    channel->bounds = {0, 0, int16_t(current.height), int16_t(current.width)};
    return noErr;
}

ComponentResult SGSetChannelDeviceInput(SGChannel channel, int16_t input) {
    if (!IsVideoChannel(channel))
        return badSGChannel;
    DigitizerState& state = channel->digitizer->state;
    if (state.fd < 0)
        return noDeviceForChannel;
    // VIDIOC_S_INPUT reads a whole int through the pointer, so the 16-bit argument is widened
    // first.
    int index = input;
    return ResultOfErrno(state.devices->Ioctl(state.fd, VIDIOC_S_INPUT, &index));
}

// Reports the size frames are delivered at, not the one the node streams. Sides above 32767, the
// most an int16_t holds, are clamped instead of turning negative.
ComponentResult SGGetSrcVideoBounds(SGChannel channel, Rect* bounds) {
    if (!IsVideoChannel(channel) || bounds == nullptr)
        return badSGChannel;
    const DigitizerState& state = channel->digitizer->state;
    if (state.fd < 0)
        return noDeviceForChannel;
    *bounds = {0, 0, int16_t(std::min<uint32_t>(state.height, 32767)),
               int16_t(std::min<uint32_t>(state.width, 32767))};
    return noErr;
}

ComponentResult SGGetVideoRect(SGChannel channel, Rect* rect) {
    return SGGetSrcVideoBounds(channel, rect);
}

// Fixed carries the whole number in its upper 16 bits, so 30 frames a second is returned as 30 <<
// 16, or 1966080.
ComponentResult SGGetFrameRate(SGChannel channel, Fixed* rate) {
    if (!IsVideoChannel(channel) || rate == nullptr)
        return badSGChannel;
    const DigitizerState& state = channel->digitizer->state;
    if (state.fd < 0)
        return noDeviceForChannel;
    *rate = Fixed(state.framesPerSecond << 16);
    return noErr;
}

ComponentResult SGSetFrameRate(SGChannel channel, Fixed rate) {
    if (!IsVideoChannel(channel))
        return badSGChannel;
    DigitizerState& state = channel->digitizer->state;
    if (state.fd < 0)
        return noDeviceForChannel;
    // The fraction is dropped, but a positive rate never becomes 0: 29.97 is kept as 29 and 0.5 as
    // 1. Zero or a negative rate leaves the present one and still answers noErr. The node learns
    // of the rate in SGPrepare, which skips it while it streams.
    if (rate > 0)
        state.framesPerSecond = uint32_t(rate >> 16) ? uint32_t(rate >> 16) : 1;
    return noErr;
}

ComponentResult SGGetVideoCompressorType(SGChannel channel, OSType* type) {
    if (!IsVideoChannel(channel) || type == nullptr)
        return badSGChannel;
    *type = channel->compressorType;
    return noErr;
}

ComponentResult SGSetVideoCompressorType(SGChannel channel, OSType type) {
    if (!IsVideoChannel(channel))
        return badSGChannel;
    // An unsupported type is refused before anything is stored, so the earlier choice stays. The
    // three types are those GetCodecNameList offers.
    if (type != kRawCodecType && type != kJPEGCodecType && type != kMotionJPEGACodecType)
        return deviceCantMeetRequest;
    channel->compressorType = type;
    return noErr;
}

// Only judges the depth: 0, 24 and 32 are accepted, and nothing is stored. The compressor,
// qualities and key frame argument have no effect.
ComponentResult SGSetVideoCompressor(SGChannel channel, int16_t depth, CompressorComponent, CodecQ,
                                     CodecQ, int32_t) {
    if (!IsVideoChannel(channel))
        return badSGChannel;
    return depth == 0 || depth == 24 || depth == 32 ? noErr : deviceCantMeetRequest;
}

// The channel keeps ownership, so the pointer is good until the channel is disposed of. It
// survives SGSetChannelDevice, which replaces the state inside the same record.
VideoDigitizerComponent SGGetVideoDigitizerComponent(SGChannel channel) {
    return IsVideoChannel(channel) ? channel->digitizer.get() : nullptr;
}

ComponentResult SGGetChannelUsage(SGChannel channel, int32_t* usage) {
    if (!IsVideoChannel(channel) || usage == nullptr)
        return badSGChannel;
    *usage = channel->usage;
    return noErr;
}

ComponentResult SGSetChannelUsage(SGChannel channel, int32_t usage) {
    if (!IsVideoChannel(channel))
        return badSGChannel;
    channel->usage = usage;
    return noErr;
}

ComponentResult SGGetChannelBounds(SGChannel channel, Rect* bounds) {
    if (!IsVideoChannel(channel) || bounds == nullptr)
        return badSGChannel;
    *bounds = channel->bounds;
    return noErr;
}

ComponentResult SGSetChannelBounds(SGChannel channel, const Rect* bounds) {
    if (!IsVideoChannel(channel) || bounds == nullptr)
        return badSGChannel;
    channel->bounds = *bounds;
    return noErr;
}

// Either output may be null when the caller wants only the other.
ComponentResult SGGetGWorld(SeqGrabComponent grabber, GWorldPtr* world, GDHandle* device) {
    if (!IsGrabber(grabber))
        return badSGChannel;
    if (world != nullptr)
        *world = grabber->world;
    if (device != nullptr)
        *device = grabber->device;
    return noErr;
}

ComponentResult SGSetGWorld(SeqGrabComponent grabber, GWorldPtr world, GDHandle device) {
    if (!IsGrabber(grabber))
        return badSGChannel;
    grabber->world = world;
    grabber->device = device;
    return noErr;
}

// Stops at the first channel that has no node or whose format fails; channels before it keep the
// format just applied. A grabber without channels succeeds.
ComponentResult SGPrepare(SeqGrabComponent grabber, bool, bool) {
    if (!IsGrabber(grabber) || !grabber->initialized)
        return badSGChannel;
    for (ComponentInstanceRecord* channel : grabber->channels) {
        DigitizerState& state = channel->digitizer->state;
        if (state.fd < 0)
            return noDeviceForChannel;
        // V4L2 drivers answer EBUSY to a format change while buffers are allocated, so a running
        // stream is left as it is.
        if (state.streaming)
            continue;
        ComponentResult result = ApplyFormat(state);
        if (result != noErr)
            return result;
    }
    return noErr;
}

// Stops the streams but leaves the nodes open, so SGPrepare can follow without choosing devices
// again.
ComponentResult SGRelease(SeqGrabComponent grabber) {
    if (!IsGrabber(grabber))
        return badSGChannel;
    for (ComponentInstanceRecord* channel : grabber->channels)
        StopStreaming(channel->digitizer->state);
    return noErr;
}

OSErr GetCodecNameList(CodecNameSpecListPtr* list, int16_t) {
    if (list == nullptr)
        return paramErr;
    // Value-initialized so that count starts at 0 and can serve as the next free index in the
    // loop. The caller owns the list until DisposeCodecNameList.
    auto* made = new CodecNameSpecList{};
    const std::pair<CodecType, const char*> codecs[] = {{kRawCodecType, "None"},
                                                        {kJPEGCodecType, "Photo - JPEG"},
                                                        {kMotionJPEGACodecType, "Motion JPEG A"}};
    for (const auto& codec : codecs) {
        made->list[made->count].cType = codec.first;
        SetPascal(made->list[made->count].typeName, codec.second);
        ++made->count;
    }
    *list = made;
    return noErr;
}

OSErr DisposeCodecNameList(CodecNameSpecListPtr list) {
    delete list;
    return noErr;
}
