// Emulated V4L2 capture nodes: the ioctls that the capture service sends, answered from a
// node's description as the kernel documents them.
#include "V4L2EmulatedDevice.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <linux/videodev2.h>

#include "Clock.h"

namespace {

// A buffer goes from idle to queued (VIDIOC_QBUF), then to queued and done once Advance has put a
// frame in it, and back to idle when Dequeue hands it out. The queued flag stays set while done is
// set, so a filled buffer can't be queued a second time before it is dequeued.
struct Buffer {
    std::vector<uint8_t> memory;
    bool queued = false;
    bool done = false;
    uint32_t bytesUsed = 0;
    uint32_t flags = 0; // the node's frame flags of the frame it holds
    uint32_t sequence = 0;
    uint64_t timestamp = 0;
};

// Clearing the whole field and copying at most capacity - 1 bytes leaves a terminating zero even
// when a long name is cut short.
void CopyName(uint8_t* target, size_t capacity, const std::string& text) {
    std::memset(target, 0, capacity);
    std::memcpy(target, text.c_str(), std::min(capacity - 1, text.size()));
}

bool IsCaptureType(uint32_t type) {
    return type == V4L2_BUF_TYPE_VIDEO_CAPTURE;
}

// The size of one buffer and the sizeimage reported for it, which must agree. At 640×480 there are
// 307200 pixels: Motion JPEG gets 204800 + 4096 = 208896 bytes, any other format two bytes a
// pixel, 614400.
uint32_t ImageBytes(uint32_t fourcc, uint32_t width, uint32_t height) {
    uint32_t pixels = width * height;
    return fourcc == V4L2_PIX_FMT_MJPEG ? pixels * 2 / 3 + 4096 : pixels * 2;
}

} // namespace

// One node with its settings and its stream. The settings belong to the node and not to a
// descriptor, so they outlast a close and are shared by everyone who has it open; the buffers have
// a single owner, the streamer.
struct EmulatedVideoDevices::NodeState {
    EmulatedVideoNode node;
    bool plugged = true;
    uint32_t generation = 0; // counts unplugs, so that stale descriptors are told apart
    uint32_t fourcc = 0, width = 0, height = 0, framesPerSecond = 30;
    int streamer = 0; // the descriptor that owns the buffers, 0 when none
    bool streaming = false;
    uint64_t streamStart = 0;
    // The number of the last frame delivered; -1 lets frame 0 count as new when streaming starts.
    int64_t lastSequence = -1;
    std::vector<std::unique_ptr<Buffer>> buffers;
    std::vector<std::unique_ptr<Buffer>> retired; // kept while a mapping may still exist

    // Moves the buffers aside rather than freeing them: Map gave out the address of their memory,
    // and a program may still read there after an unplug, a close or a new VIDIOC_REQBUFS. Moving
    // the unique_ptr leaves that address unchanged. The format and the frame rate are kept.
    void ResetBuffers() {
        for (auto& buffer : buffers)
            retired.push_back(std::move(buffer));
        buffers.clear();
        streaming = false;
        streamer = 0;
        lastSequence = -1;
    }
};

// The generation is the node's at the time of opening; once the two differ, the descriptor dates
// from before an unplug and is refused. The state pointer stays good while nodes are added,
// because mNodes holds the states by unique_ptr.
struct EmulatedVideoDevices::OpenFile {
    int fd;
    NodeState* state;
    uint32_t generation;
};

namespace {

using NodeState = EmulatedVideoDevices::NodeState;

const EmulatedFormat* FindFormat(const EmulatedVideoNode& node, uint32_t fourcc) {
    for (const EmulatedFormat& format : node.formats)
        if (format.fourcc == fourcc)
            return &format;
    return nullptr;
}

// Compares squared distances, and on a tie the size listed first wins. Asked for 800×600 with
// 640×480 and 1280×1024 on offer, the distances are 160² + 120² = 40000 and 480² + 424² = 410176,
// so 640×480 is chosen. Null when the format lists no sizes.
const EmulatedFrameSize* NearestSize(const EmulatedFormat& format, uint32_t width,
                                     uint32_t height) {
    const EmulatedFrameSize* best = nullptr;
    uint64_t bestDistance = UINT64_MAX;
    for (const EmulatedFrameSize& size : format.sizes) {
        int64_t dw = int64_t(size.width) - width, dh = int64_t(size.height) - height;
        uint64_t distance = uint64_t(dw * dw + dh * dh);
        if (distance < bestDistance)
            best = &size, bestDistance = distance;
    }
    return best;
}

EmulatedControl* FindControl(EmulatedVideoNode& node, uint32_t id) {
    for (EmulatedControl& control : node.controls)
        if (control.id == id)
            return &control;
    return nullptr;
}

// Gives a new node the first size of its first format, so that VIDIOC_G_FMT has an answer before
// anyone sets a format. A node without formats or sizes keeps fourcc 0.
void ChooseDefaultFormat(NodeState& state) {
    if (state.fourcc != 0 || state.node.formats.empty() || state.node.formats[0].sizes.empty())
        return;
    const EmulatedFrameSize& size = state.node.formats[0].sizes[0];
    state.fourcc = state.node.formats[0].fourcc;
    state.width = size.width;
    state.height = size.height;
    state.framesPerSecond = size.framesPerSecond.empty() ? 30 : size.framesPerSecond[0];
}

int QueryCapability(NodeState& state, v4l2_capability* cap) {
    std::memset(cap, 0, sizeof(*cap));
    CopyName(cap->driver, sizeof(cap->driver), state.node.driver);
    CopyName(cap->card, sizeof(cap->card), state.node.card);
    CopyName(cap->bus_info, sizeof(cap->bus_info), state.node.busInfo);
    cap->version = 0x00060100;
    // device_caps tells what this node does, while capabilities below describes the whole device,
    // metadata node included. A caller looking for capture nodes must therefore go by device_caps.
    cap->device_caps = state.node.capture ? V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING
                                          : V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;
    cap->capabilities =
        V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_DEVICE_CAPS;
    return 0;
}

// Callers count the index up from 0 until they get EINVAL, so running past the end is the normal
// way for the list to finish.
int EnumerateFormat(NodeState& state, v4l2_fmtdesc* desc) {
    if (!state.node.capture || !IsCaptureType(desc->type) ||
        desc->index >= state.node.formats.size())
        return EINVAL;
    const EmulatedFormat& format = state.node.formats[desc->index];
    desc->flags = format.fourcc == V4L2_PIX_FMT_MJPEG ? V4L2_FMT_FLAG_COMPRESSED : 0;
    CopyName(desc->description, sizeof(desc->description), format.description);
    desc->pixelformat = format.fourcc;
    return 0;
}

int EnumerateSize(NodeState& state, v4l2_frmsizeenum* entry) {
    const EmulatedFormat* format = FindFormat(state.node, entry->pixel_format);
    if (format == nullptr || entry->index >= format->sizes.size())
        return EINVAL;
    entry->type = V4L2_FRMSIZE_TYPE_DISCRETE;
    entry->discrete.width = format->sizes[entry->index].width;
    entry->discrete.height = format->sizes[entry->index].height;
    return 0;
}

int EnumerateInterval(NodeState& state, v4l2_frmivalenum* entry) {
    const EmulatedFormat* format = FindFormat(state.node, entry->pixel_format);
    if (format == nullptr)
        return EINVAL;
    // The size must match exactly here, unlike in VIDIOC_S_FMT, which takes the nearest. Rates are
    // given as the time of one frame, so 30 a second becomes 1/30.
    for (const EmulatedFrameSize& size : format->sizes) {
        if (size.width != entry->width || size.height != entry->height)
            continue;
        if (entry->index >= size.framesPerSecond.size())
            return EINVAL;
        entry->type = V4L2_FRMIVAL_TYPE_DISCRETE;
        entry->discrete.numerator = 1;
        entry->discrete.denominator = size.framesPerSecond[entry->index];
        return 0;
    }
    return EINVAL;
}

void FillFormat(NodeState& state, v4l2_pix_format& pix) {
    pix.width = state.width;
    pix.height = state.height;
    pix.pixelformat = state.fourcc;
    pix.field = V4L2_FIELD_NONE;
    // Compressed lines have no fixed length, hence 0 for Motion JPEG; the other formats take two
    // bytes a pixel, as in ImageBytes.
    pix.bytesperline = state.fourcc == V4L2_PIX_FMT_MJPEG ? 0 : state.width * 2;
    pix.sizeimage = ImageBytes(state.fourcc, state.width, state.height);
    pix.colorspace = V4L2_COLORSPACE_SRGB;
}

// Serves both VIDIOC_TRY_FMT and VIDIOC_S_FMT. A request that can't be met exactly is adjusted and
// not refused: an unknown pixel format becomes the node's first, and the size becomes the nearest
// one offered. The caller must read back what it was given.
int TryOrSetFormat(NodeState& state, v4l2_format* request, bool set) {
    if (!state.node.capture || !IsCaptureType(request->type) || state.node.formats.empty())
        return EINVAL;
    v4l2_pix_format& pix = request->fmt.pix;
    const EmulatedFormat* format = FindFormat(state.node, pix.pixelformat);
    if (format == nullptr)
        format = &state.node.formats[0];
    const EmulatedFrameSize* size = NearestSize(*format, pix.width, pix.height);
    if (size == nullptr)
        return EINVAL;
    // The buffers were sized for the current format, so it can't change while they exist; the
    // caller first frees them with VIDIOC_REQBUFS and a count of 0. Trying a format changes
    // nothing and stays allowed.
    if (set && !state.buffers.empty())
        return EBUSY;
    // A scratch state, so that FillFormat can describe a format that is merely being tried without
    // touching the node.
    NodeState chosen = {};
    chosen.fourcc = format->fourcc;
    chosen.width = size->width;
    chosen.height = size->height;
    if (set) {
        bool sizeChanged = state.width != size->width || state.height != size->height;
        state.fourcc = chosen.fourcc, state.width = chosen.width, state.height = chosen.height;
        // The rate survives a change of pixel format if the same size still offers it. A new size
        // starts at its own first rate, or at 30 when it lists none.
        if (sizeChanged || std::find(size->framesPerSecond.begin(), size->framesPerSecond.end(),
                                     state.framesPerSecond) == size->framesPerSecond.end())
            state.framesPerSecond = size->framesPerSecond.empty() ? 30 : size->framesPerSecond[0];
    }
    // Clearing is left until here because the wanted width, height and pixel format were read from
    // this same structure.
    std::memset(&pix, 0, sizeof(pix));
    FillFormat(set ? state : chosen, pix);
    return 0;
}

int Parameters(NodeState& state, v4l2_streamparm* parm, bool set) {
    if (!state.node.capture || !IsCaptureType(parm->type))
        return EINVAL;
    // A numerator of 0 asks for no particular rate: the current one stays and is reported below,
    // and the division is avoided.
    if (set && parm->parm.capture.timeperframe.numerator != 0) {
        const v4l2_fract& wanted = parm->parm.capture.timeperframe;
        // The fraction is seconds per frame, so it is turned over, and whole-number division drops
        // the rest: 1/30 gives 30, but 1001/30000 gives 29.
        uint32_t fps = wanted.denominator / wanted.numerator;
        const EmulatedFormat* format = FindFormat(state.node, state.fourcc);
        const EmulatedFrameSize* size =
            format ? NearestSize(*format, state.width, state.height) : nullptr;
        if (size != nullptr && !size->framesPerSecond.empty()) {
            uint32_t best = size->framesPerSecond[0];
            for (uint32_t offered : size->framesPerSecond)
                if (offered >= fps && offered < best)
                    best = offered;
            state.framesPerSecond = best;
        }
    }
    // The wanted interval lies inside this union, so it has to be used before the union is
    // cleared. The answer carries the rate now in force, for a get as for a set.
    std::memset(&parm->parm, 0, sizeof(parm->parm));
    parm->parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
    parm->parm.capture.timeperframe = {1, state.framesPerSecond};
    parm->parm.capture.readbuffers = 0;
    return 0;
}

int Input(v4l2_input* input) {
    if (input->index != 0)
        return EINVAL;
    std::memset(input, 0, sizeof(*input));
    CopyName(input->name, sizeof(input->name), "Camera 1");
    input->type = V4L2_INPUT_TYPE_CAMERA;
    return 0;
}

int QueryControl(NodeState& state, v4l2_queryctrl* query) {
    EmulatedControl* found = nullptr;
    if (query->id & V4L2_CTRL_FLAG_NEXT_CTRL) {
        // With the flag set, the id means "the next control after this one". The search takes the
        // smallest larger id, so callers meet the controls in ascending order however the node
        // lists them. Starting from id 0 gives the lowest, and EINVAL after the highest ends the
        // walk.
        uint32_t after = query->id & ~(V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND);
        for (EmulatedControl& control : state.node.controls)
            if (control.id > after && (found == nullptr || control.id < found->id))
                found = &control;
    } else {
        found = FindControl(state.node, query->id);
    }
    if (found == nullptr)
        return EINVAL;
    std::memset(query, 0, sizeof(*query));
    query->id = found->id;
    // The type is derived from the range: 0 to 1 is shown as a switch, anything else as a number.
    query->type = found->minimum == 0 && found->maximum == 1 ? V4L2_CTRL_TYPE_BOOLEAN
                                                             : V4L2_CTRL_TYPE_INTEGER;
    CopyName(query->name, sizeof(query->name), found->name);
    query->minimum = found->minimum;
    query->maximum = found->maximum;
    query->step = found->step;
    query->default_value = found->defaultValue;
    return 0;
}

int Control(NodeState& state, v4l2_control* control, bool set) {
    EmulatedControl* found = FindControl(state.node, control->id);
    if (found == nullptr)
        return EINVAL;
    if (set) {
        // A value out of range is refused and not clamped, and neither the control nor the log
        // changes.
        if (control->value < found->minimum || control->value > found->maximum)
            return ERANGE;
        // As uvcvideo: the exposure time is inactive unless the exposure is manual.
        const EmulatedControl* mode = FindControl(state.node, V4L2_CID_EXPOSURE_AUTO);
        if (control->id == V4L2_CID_EXPOSURE_ABSOLUTE && mode != nullptr &&
            mode->value != V4L2_EXPOSURE_MANUAL)
            return EACCES;
        found->value = control->value;
        // Reached after the checks have passed, so the log holds the values accepted, in order,
        // including those that repeat the current one.
        state.node.controlLog.push_back({control->id, control->value});
    }
    control->value = found->value;
    return 0;
}

} // namespace

EmulatedVideoDevices::EmulatedVideoDevices(VideoDeviceInterface* others) : mOthers(others) {}

EmulatedVideoDevices::~EmulatedVideoDevices() = default;

// Takes a copy of the description and returns the address of that copy, through which the caller
// can go on changing the node. The address stays valid when more nodes are added, since each state
// has its own allocation.
EmulatedVideoNode* EmulatedVideoDevices::AddNode(const EmulatedVideoNode& node) {
    auto state = std::make_unique<NodeState>();
    state->node = node;
    ChooseDefaultFormat(*state);
    mNodes.push_back(std::move(state));
    return &mNodes.back()->node;
}

EmulatedVideoDevices::NodeState* EmulatedVideoDevices::FindState(const std::string& path) {
    for (auto& state : mNodes)
        if (state->node.path == path)
            return state.get();
    return nullptr;
}

EmulatedVideoNode* EmulatedVideoDevices::FindNode(const std::string& path) {
    NodeState* state = FindState(path);
    return state ? &state->node : nullptr;
}

void EmulatedVideoDevices::SetPlugged(const std::string& path, bool plugged) {
    NodeState* state = FindState(path);
    // Repeating the present state does nothing, so one unplug counts as one generation.
    if (state == nullptr || state->plugged == plugged)
        return;
    state->plugged = plugged;
    if (!plugged) {
        // Plugging in again does not turn the count back, so descriptors opened before the unplug
        // go on failing with ENODEV and the program has to open the node anew. The node's controls
        // and format are kept across the unplug.
        ++state->generation;
        state->ResetBuffers();
    }
}

bool EmulatedVideoDevices::IsPlugged(const std::string& path) const {
    for (const auto& state : mNodes)
        if (state->node.path == path)
            return state->plugged;
    return false;
}

std::vector<std::string> EmulatedVideoDevices::ListNodes() {
    std::vector<std::string> paths;
    // The other interface's nodes come first, so adding emulated ones does not shift their places
    // in the list.
    if (mOthers != nullptr)
        paths = mOthers->ListNodes();
    for (auto& state : mNodes)
        if (state->plugged)
            paths.push_back(state->node.path);
    return paths;
}

int EmulatedVideoDevices::Open(const std::string& path) {
    NodeState* state = FindState(path);
    // An emulated path hides the same path of the other interface, even while it is unplugged;
    // paths unknown here are passed on.
    if (state == nullptr)
        return mOthers != nullptr ? mOthers->Open(path) : -ENOENT;
    if (!state->plugged)
        return -ENOENT;
    if (state->node.openError != 0)
        return -state->node.openError;
    // Numbers are counted up and not reused. They must not fall below cFirstDescriptor, since the
    // calls below take a smaller number for one of the other interface's descriptors.
    int fd = mNextDescriptor++;
    mFiles.push_back(std::make_unique<OpenFile>(OpenFile{fd, state, state->generation}));
    return fd;
}

EmulatedVideoDevices::OpenFile* EmulatedVideoDevices::FindFile(int fd) {
    for (auto& file : mFiles)
        if (file->fd == fd)
            return file.get();
    return nullptr;
}

namespace {

int RequestBuffers(NodeState& state, int fd, v4l2_requestbuffers* request) {
    if (!IsCaptureType(request->type) || request->memory != V4L2_MEMORY_MMAP)
        return EINVAL;
    // The first descriptor to get buffers owns them until it frees them or closes. Another one may
    // still query the node and set controls, but not stream.
    if (state.streamer != 0 && state.streamer != fd)
        return EBUSY;
    if (state.streaming)
        return EBUSY;
    // A repeated request replaces the earlier buffers, and addresses mapped from them show no new
    // frames. A count of 0 leaves the node without buffers or owner, which also makes VIDIOC_S_FMT
    // possible again.
    state.ResetBuffers();
    uint32_t count = std::min<uint32_t>(request->count, 32);
    for (uint32_t i = 0; i < count; ++i) {
        auto buffer = std::make_unique<Buffer>();
        buffer->memory.resize(ImageBytes(state.fourcc, state.width, state.height));
        state.buffers.push_back(std::move(buffer));
    }
    state.streamer = count ? fd : 0;
    request->count = count;
    request->capabilities = V4L2_BUF_CAP_SUPPORTS_MMAP;
    return 0;
}

void DescribeBuffer(const NodeState& state, uint32_t index, v4l2_buffer* out) {
    const Buffer& buffer = *state.buffers[index];
    // The caller's type and memory are saved because the clearing that follows would wipe them.
    uint32_t type = out->type, memory = out->memory;
    std::memset(out, 0, sizeof(*out));
    out->index = index;
    out->type = type;
    out->memory = memory;
    out->length = uint32_t(buffer.memory.size());
    // The index sits above the low 24 bits, and Map shifts it back down: buffer 2 gets the offset
    // 33554432, and 33554432 >> 24 is 2 again.
    out->m.offset = index << 24;
    out->bytesused = buffer.bytesUsed;
    out->sequence = buffer.sequence;
    out->field = V4L2_FIELD_NONE;
    // The timestamp is in microseconds: 2500000 becomes 2 seconds and 500000 microseconds.
    out->timestamp.tv_sec = long(buffer.timestamp / 1000000);
    out->timestamp.tv_usec = long(buffer.timestamp % 1000000);
    out->flags = V4L2_BUF_FLAG_MAPPED | V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC |
                 (buffer.queued ? V4L2_BUF_FLAG_QUEUED : 0) |
                 (buffer.done ? V4L2_BUF_FLAG_DONE : 0) | buffer.flags;
}

// Fills one queued buffer with the newest frame that the clock says is due, if it is new.
void Advance(NodeState& state) {
    if (!state.streaming || state.framesPerSecond == 0)
        return;
    uint64_t now = MicrosecondsValue();
    // Multiplying before dividing keeps the fraction of a second: 100000 µs into the stream at 30
    // a second gives 3000000 / 1000000 = frame 3. If nobody asked in the meantime, frames 1 and 2
    // are never made and the sequence numbers show the gap, as with dropped frames.
    int64_t due = int64_t((now - state.streamStart) * state.framesPerSecond / 1000000);
    if (due <= state.lastSequence)
        return;
    // The first free buffer by index is taken, not the one queued longest ago. With none free,
    // lastSequence stays as it is, so a frame can still be delivered as soon as a buffer is
    // queued.
    for (auto& buffer : state.buffers) {
        if (!buffer->queued || buffer->done)
            continue;
        std::vector<uint8_t> bytes;
        if (state.node.frames)
            state.node.frames(state.width, state.height, uint32_t(due), bytes);
        // A frame larger than the buffer is cut to fit; without a frame source the buffer is
        // delivered with 0 bytes used.
        size_t used = std::min(bytes.size(), buffer->memory.size());
        std::copy(bytes.begin(), bytes.begin() + long(used), buffer->memory.begin());
        buffer->bytesUsed = uint32_t(used);
        buffer->flags = state.node.frameFlags ? state.node.frameFlags(uint32_t(due)) : 0;
        buffer->sequence = uint32_t(due);
        buffer->timestamp = now;
        buffer->done = true;
        state.lastSequence = due;
        return;
    }
}

int Dequeue(NodeState& state, v4l2_buffer* out) {
    if (!state.streaming)
        return EINVAL;
    // Run here as well as in Poll, so a caller that dequeues without polling first still gets
    // frames.
    Advance(state);
    int32_t oldest = -1;
    // Several buffers can be done when polls came faster than dequeues, so the lowest sequence
    // number goes out first and the frames keep their order.
    for (size_t i = 0; i < state.buffers.size(); ++i) {
        const Buffer& buffer = *state.buffers[i];
        if (buffer.done && (oldest < 0 || buffer.sequence < state.buffers[oldest]->sequence))
            oldest = int32_t(i);
    }
    if (oldest < 0)
        return EAGAIN;
    Buffer& buffer = *state.buffers[oldest];
    // Cleared before the buffer is described, so the caller gets it without the queued and done
    // flags and may queue it again.
    buffer.queued = buffer.done = false;
    DescribeBuffer(state, uint32_t(oldest), out);
    return 0;
}

int BufferRequest(NodeState& state, int fd, unsigned long request, v4l2_buffer* buffer) {
    if (!IsCaptureType(buffer->type) || buffer->memory != V4L2_MEMORY_MMAP)
        return EINVAL;
    // Handled ahead of the index check because in a dequeue the index is an answer, and whatever
    // the caller left there must not matter.
    if (request == VIDIOC_DQBUF)
        return state.streamer == fd ? Dequeue(state, buffer) : EINVAL;
    if (buffer->index >= state.buffers.size() || state.streamer != fd)
        return EINVAL;
    if (request == VIDIOC_QBUF) {
        // Queuing is allowed before streaming starts; queuing the same buffer twice without a
        // dequeue between is an error.
        if (state.buffers[buffer->index]->queued)
            return EINVAL;
        state.buffers[buffer->index]->queued = true;
    }
    DescribeBuffer(state, buffer->index, buffer);
    return 0;
}

int Stream(NodeState& state, int fd, bool on) {
    // A descriptor that has requested no buffers is not the streamer, so it can't start the
    // stream.
    if (state.streamer != fd)
        return EINVAL;
    // Starting a stream that already runs succeeds but leaves its clock and frame numbers alone.
    if (on && !state.streaming) {
        state.streaming = true;
        state.streamStart = MicrosecondsValue();
        state.lastSequence = -1;
    } else if (!on) {
        state.streaming = false;
        // Stopping takes back every buffer, undelivered frames included, so they must be queued
        // again before the next start brings any frames. The buffers and their mappings remain.
        for (auto& buffer : state.buffers)
            buffer->queued = buffer->done = false;
    }
    return 0;
}

// The functions called here return 0 or a positive errno, and Ioctl turns the sign once for all of
// them. Returning a negative value from one would reach the caller as a positive number, which is
// no error in this interface.
int Dispatch(NodeState& state, int fd, unsigned long request, void* argument) {
    switch (request) {
    case VIDIOC_QUERYCAP:
        return QueryCapability(state, static_cast<v4l2_capability*>(argument));
    case VIDIOC_ENUM_FMT:
        return EnumerateFormat(state, static_cast<v4l2_fmtdesc*>(argument));
    case VIDIOC_ENUM_FRAMESIZES:
        return EnumerateSize(state, static_cast<v4l2_frmsizeenum*>(argument));
    case VIDIOC_ENUM_FRAMEINTERVALS:
        return EnumerateInterval(state, static_cast<v4l2_frmivalenum*>(argument));
    case VIDIOC_G_FMT: {
        auto* format = static_cast<v4l2_format*>(argument);
        if (!state.node.capture || !IsCaptureType(format->type))
            return EINVAL;
        std::memset(&format->fmt, 0, sizeof(format->fmt));
        FillFormat(state, format->fmt.pix);
        return 0;
    }
    case VIDIOC_S_FMT:
    case VIDIOC_TRY_FMT:
        return TryOrSetFormat(state, static_cast<v4l2_format*>(argument), request == VIDIOC_S_FMT);
    case VIDIOC_G_PARM:
    case VIDIOC_S_PARM:
        return Parameters(state, static_cast<v4l2_streamparm*>(argument), request == VIDIOC_S_PARM);
    case VIDIOC_ENUMINPUT:
        return Input(static_cast<v4l2_input*>(argument));
    case VIDIOC_G_INPUT:
        *static_cast<int*>(argument) = 0;
        return 0;
    case VIDIOC_S_INPUT:
        return *static_cast<int*>(argument) == 0 ? 0 : EINVAL;
    case VIDIOC_QUERYCTRL:
        return QueryControl(state, static_cast<v4l2_queryctrl*>(argument));
    case VIDIOC_G_CTRL:
    case VIDIOC_S_CTRL:
        return Control(state, static_cast<v4l2_control*>(argument), request == VIDIOC_S_CTRL);
    case VIDIOC_REQBUFS:
        return RequestBuffers(state, fd, static_cast<v4l2_requestbuffers*>(argument));
    case VIDIOC_QUERYBUF:
    case VIDIOC_QBUF:
    case VIDIOC_DQBUF:
        return BufferRequest(state, fd, request, static_cast<v4l2_buffer*>(argument));
    case VIDIOC_STREAMON:
    case VIDIOC_STREAMOFF:
        if (!IsCaptureType(uint32_t(*static_cast<int*>(argument))))
            return EINVAL;
        return Stream(state, fd, request == VIDIOC_STREAMON);
    default:
        return ENOTTY;
    }
}

} // namespace

int EmulatedVideoDevices::Ioctl(int fd, unsigned long request, void* argument) {
    if (fd < cFirstDescriptor)
        return mOthers != nullptr ? mOthers->Ioctl(fd, request, argument) : -EBADF;
    OpenFile* file = FindFile(fd);
    if (file == nullptr)
        return -EBADF;
    NodeState& state = *file->state;
    // The generation is checked as well as the plug, because after a quick unplug and replug the
    // node is present again while this descriptor is still dead.
    if (!state.plugged || file->generation != state.generation)
        return -ENODEV;
    // The node's fault hook can fail a chosen request before it is carried out, so an injected
    // error leaves the node's state unchanged.
    if (state.node.fault)
        if (int error = state.node.fault(request))
            return -error;
    return -Dispatch(state, fd, request, argument);
}

void* EmulatedVideoDevices::Map(int fd, size_t length, int64_t offset) {
    if (fd < cFirstDescriptor)
        return mOthers != nullptr ? mOthers->Map(fd, length, offset) : nullptr;
    OpenFile* file = FindFile(fd);
    if (file == nullptr || file->generation != file->state->generation)
        return nullptr;
    size_t index = size_t(offset >> 24);
    if (index >= file->state->buffers.size() || length > file->state->buffers[index]->memory.size())
        return nullptr;
    // The caller gets the buffer's own memory, so a frame written by Advance is visible there
    // without a copy. That depends on the memory never being resized after RequestBuffers.
    return file->state->buffers[index]->memory.data();
}

void EmulatedVideoDevices::Unmap(void* address, size_t length) {
    // Emulated buffers live in vectors and must not reach the other interface's unmapping. The
    // retired ones are searched too, since programs often unmap after an unplug or after giving
    // the buffers back.
    for (auto& state : mNodes) {
        for (auto& buffer : state->buffers)
            if (buffer->memory.data() == address)
                return;
        for (auto& buffer : state->retired)
            if (buffer->memory.data() == address)
                return;
    }
    if (mOthers != nullptr)
        mOthers->Unmap(address, length);
}

int EmulatedVideoDevices::Poll(int fd, int timeoutMilliseconds) {
    if (fd < cFirstDescriptor)
        return mOthers != nullptr ? mOthers->Poll(fd, timeoutMilliseconds) : -EBADF;
    OpenFile* file = FindFile(fd);
    if (file == nullptr)
        return -EBADF;
    NodeState& state = *file->state;
    if (!state.plugged || file->generation != state.generation)
        return -ENODEV;
    // An emulated node does not wait: the time-out is ignored, and the answer is whether a frame
    // is ready now. A caller that loops on 0 has to pause by itself.
    Advance(state);
    for (auto& buffer : state.buffers)
        if (buffer->done)
            return 1;
    return 0;
}

void EmulatedVideoDevices::Close(int fd) {
    if (fd < cFirstDescriptor) {
        if (mOthers != nullptr)
            mOthers->Close(fd);
        return;
    }
    for (size_t i = 0; i < mFiles.size(); ++i) {
        if (mFiles[i]->fd != fd)
            continue;
        NodeState& state = *mFiles[i]->state;
        // Closing the owner stops the stream and lets another descriptor request buffers. After an
        // unplug there is no owner left, so closing a stale descriptor can't disturb the one that
        // streams now.
        if (state.streamer == fd)
            state.ResetBuffers();
        mFiles.erase(mFiles.begin() + long(i));
        return;
    }
}
