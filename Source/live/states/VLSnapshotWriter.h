// Taking one still picture: a frame grabbed from the camera into an offscreen, written into
// the still folder under the next free numbered name as a JPEG or PICT file. A write that
// fails leaves no file behind.
#pragma once

#include <cstdint>

#include "UUDirectory.h"
#include "UUFixedSizeString.h"
#include "UUGeometry.h"
#include "VLWidgetItems.h"

class MM2DOffscreen;
class RUVideoCaptureControl;
class UUBitmap;

// Where the frames come from: the capture controller, or a test's fake.
class VLFrameSource {
public:
    virtual ~VLFrameSource() = default;
    // 0 with the box of the camera's frames.
    virtual int32_t GetVideoBounds(UUBoxBase<>* bounds) = 0;
    // 0 when one frame was drawn into the offscreen's pixels.
    virtual int32_t Snapshot(MM2DOffscreen* offscreen) = 0;
};

// The capture controller's frames.
class VLControllerFrameSource : public VLFrameSource {
public:
    explicit VLControllerFrameSource(RUVideoCaptureControl& control) : mControl(control) {}
    int32_t GetVideoBounds(UUBoxBase<>* bounds) override;
    int32_t Snapshot(MM2DOffscreen* offscreen) override;

private:
    RUVideoCaptureControl& mControl; // borrowed for one snapshot
};

class VLSnapshotWriter {
public:
    // Texts of the failure notices.
    static constexpr int32_t cGrabFailedMessage = 257;
    static constexpr int32_t cNotWrittenMessage = 267;

    // What a file type writes. The radio item of the unused third type (a stored 1) names no
    // format of its own and writes a JPEG, so every stored value gives a picture.
    struct FileType {
        const char* extension;
        bool (*write)(const UUDirectory&, const UUFileSystemString<256>&, const UUBitmap&);
    };
    static FileType FileTypeOf(VLRadioGroupItemEnum item);

    struct Settings {
        UUDirectory folder;
        UUFixedSizeString<256> prefix;
        VLRadioGroupItemEnum fileType;
    };

    VLSnapshotWriter() = delete;

    // Writes the bitmap under the next free name of the type; 0 with the name, else
    // cNotWrittenMessage, the partly written file deleted.
    static int32_t Write(const Settings& settings, const UUBitmap& bitmap,
                         UUFileSystemString<256>* name);
    // The same with the type's extension and writer given.
    static int32_t WriteAs(const FileType& type, const Settings& settings, const UUBitmap& bitmap,
                           UUFileSystemString<256>* name);
    // Grabs a frame of the source and writes it: 0, cGrabFailedMessage (nothing written) or
    // cNotWrittenMessage.
    static int32_t Take(VLFrameSource& source, const Settings& settings,
                        UUFileSystemString<256>* name);
};
