// The still picture's grab, name and write.
#include "VLSnapshotWriter.h"

#include "MM2DOffscreen.h"
#include "RUVideoCaptureControl.h"
#include "UUBitmap.h"
#include "UUFileSystem.h"
#include "UUPalette.h"
#include "VLDefaultNameUtilities.h"
#include "VLImportExportUtilities.h"

// Grabs one frame from a source and stores it as a picture file. Take draws the frame offscreen
// and copies it to a bitmap, Write picks the extension and export function by file type, with JPEG
// for anything but cPICTFileTypeItem, and WriteAs finds a free name and writes. Zero means
// success; other results are message ids passed up unchanged.
VLSnapshotWriter::FileType VLSnapshotWriter::FileTypeOf(VLRadioGroupItemEnum item) {
    if (item == cPICTFileTypeItem)
        return {"pict", &VLImportExportUtilities::ExportPICT};
    return {"jpg", &VLImportExportUtilities::ExportJPEG};
}

int32_t VLSnapshotWriter::Write(const Settings& settings, const UUBitmap& bitmap,
                                UUFileSystemString<256>* name) {
    return WriteAs(FileTypeOf(settings.fileType), settings, bitmap, name);
}

int32_t VLSnapshotWriter::WriteAs(const FileType& type, const Settings& settings,
                                  const UUBitmap& bitmap, UUFileSystemString<256>* name) {
    UUFileSystemString<256> next = VLDefaultNameUtilities::ComputeNextAvailableFilename(
        settings.folder, settings.prefix, type.extension, true);
    // An empty name means none could be found; nothing has been written yet, so nothing needs
    // removing.
    if (next.GetString()[0] == '\0')
        return cNotWrittenMessage;
    if (!type.write(settings.folder, next, bitmap)) {
        // Removes whatever a failed export left behind, so no partial picture stays in the folder.
        UUFileSystem::Delete(settings.folder, next);
        return cNotWrittenMessage;
    }
    // The name is optional and is set only after a successful write.
    if (name)
        *name = next;
    return 0;
}

int32_t VLControllerFrameSource::GetVideoBounds(UUBoxBase<>* bounds) {
    return mControl.GetVideoBounds(bounds);
}

int32_t VLControllerFrameSource::Snapshot(MM2DOffscreen* offscreen) {
    return mControl.Snapshot(offscreen);
}

int32_t VLSnapshotWriter::Take(VLFrameSource& source, const Settings& settings,
                               UUFileSystemString<256>* name) {
    UUBoxBase<> bounds;
    if (source.GetVideoBounds(&bounds) != 0)
        return cGrabFailedMessage;
    // Moves the frame to the origin: bounds 480 high and 640 wide give (0, 0, 480, 640), wherever
    // they started.
    UUBoxBase<> box(0, 0, bounds.GetHeight(), bounds.GetWidth());
    UUOwned<MM2DOffscreen> offscreen = MM2DOffscreen::Create(32, box, box, UUPalette());
    if (!offscreen || source.Snapshot(offscreen.Get()) != 0)
        return cGrabFailedMessage;
    UUBitmap bitmap;
    if (!offscreen->FillInUnclippedBitmap(&bitmap))
        return cGrabFailedMessage;
    return Write(settings, bitmap, name);
}
