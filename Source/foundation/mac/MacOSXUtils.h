// Path and file services for the code that hands files to the platform: conversions between
// colon paths and POSIX paths, file URLs of a folder and a name, extension and symbolic-link
// questions about directory entries, whole-file copies, platform strings of paths, and still
// pictures read from and written to files through the platform's image service. Colon
// paths and POSIX paths made from them are ASCII; file URLs are UTF-8.
#pragma once

#include <cstdint>

#include "ImageIO.h"
#include "UUBitmapWithPixels.h"
#include "UUDirectory.h"
#include "UUDirectoryEntryInfo.h"
#include "UUFixedSizeString.h"
#include "UUOwned.h"
#include "UUVariableSizeString.h"

// Path styles of ConvertPath: the platform's URL path-style numbers.
enum : int32_t {
    cPOSIXPathStyle = 0,
    cHFSPathStyle = 1,
};

// Converts from one style to the other; false when either text is not ASCII, the item's
// volume is not mounted, a name is refused or the result needs more than 255 bytes. to is
// unchanged on failure and may be from itself.
bool ConvertPath(const UUFileSystemString<256>& from, UUFileSystemString<256>& to,
                 int32_t fromStyle, int32_t toStyle, bool isDirectory);

// A file URL: the POSIX path (UTF-8) of a file, which need not exist.
class MacFileURL {
public:
    explicit MacFileURL(const char* posixPath) : mPath(posixPath) {}
    const char* GetPOSIXPath() const { return mPath.GetString(); }

private:
    UUFileSystemString<256> mPath;
};

// Tells CopyFile how much room is left on the volume of a folder; tests install their own.
class MacVolumeSpace {
public:
    virtual ~MacVolumeSpace() = default;
    // The bytes the user may still write there; false when the folder cannot be examined.
    virtual bool GetFreeBytes(const char* posixFolder, uint64_t* bytes) = 0;
};

class MacOSXUtils {
public:
    // Results of CopyFile.
    enum : int32_t {
        cCopyDone = 0,
        cCopyNoRoom = 1,           // the destination's volume has no more free bytes than needed
        cCopySourceUnreadable = 2, // the source cannot be opened and read
        cCopyNotCreated = 3,       // the destination could not be made
    };

    MacOSXUtils() = delete;

    // Volume:Users:x:Pictures: on the start-up volume gives /Users/x/Pictures.
    static bool ConvertHFSPathToPOSIX(const UUFileSystemString<256>& from,
                                      UUFileSystemString<256>& to, bool isDirectory);
    // A folder comes back without its final ':', a bare volume name with one.
    static bool ConvertPOSIXPathToHFS(const UUFileSystemString<256>& from,
                                      UUFileSystemString<256>& to, bool isDirectory);

    // The directory id and volume of the folder at a POSIX path; false for anything else.
    static bool GetDirIDAndVolumeID(const char* posixPath, int32_t* directoryID, int16_t* volume);
    // The URL of the name in the folder; empty when the folder's path cannot be built, the
    // name is refused or not UTF-8, or the path needs more than 255 bytes.
    static UUOwned<MacFileURL> GetURLFromDirAndFile(const UUDirectory& folder,
                                                    const UUFileSystemString<256>& name);
    // True when the text after the last '.' equals extension byte for byte; false without '.'.
    static bool FileHasExtension(const UUFileSystemString<256>& name, const char* extension);
    // Whether the entry is itself a symbolic link (not followed); false when it cannot be
    // examined.
    static bool IsSymlink(const UUDirectoryEntryInfo& entry);

    // Copies the file at the POSIX path source to the POSIX path destination, replacing a
    // file there, with the source's permissions, modification time and type and creator
    // codes (those of a symbolic link's target when traverseLink, else of the link itself,
    // which has none). The copy is written beside the destination and renamed into place, so
    // a failure leaves the destination as it was. Two paths of one file (the same device and
    // inode) copy nothing and answer cCopyDone.
    static int32_t CopyFile(const UUFileSystemString<256>& source,
                            const UUFileSystemString<256>& destination, bool traverseLink);
    // Installs the free-space source of CopyFile and returns the previous one; null puts the
    // file system's own back.
    static MacVolumeSpace* SetVolumeSpace(MacVolumeSpace* space);

    // A platform string of the path's text; empty when the text is not ASCII.
    static UUOwned<UUVariableSizeString>
    StringRefFromUUFullPath(const UUFileSystemString<256>& path);
    // The string's text into path; false, path untouched, when it is not ASCII or needs more
    // than 255 bytes.
    static bool SetUUFullPathFromStringRef(const UUVariableSizeString& string,
                                           UUFileSystemString<256>* path);

    // Reads the first image of the file, whatever its name says, into a new opaque XRGB
    // bitmap of box (0, 0, height, width). On failure (no URL, no image, damaged data, a
    // side over 32767 pixels, too little memory) bitmap keeps what it held.
    static bool ImportImageWithCG(const UUDirectory& folder, const UUFileSystemString<256>& name,
                                  UUOwned<UUBitmapWithPixels>& bitmap);
    // Writes a 32-bit XRGB bitmap as one image of type (kUTTypeJPEG or kUTTypePICT), creating
    // or replacing the file; the transparency byte is not written. Rows are taken at the
    // bitmap's row bytes, which may be negative. False for other formats or any failure.
    static bool ExportImageWithCG(const UUDirectory& folder, const UUFileSystemString<256>& name,
                                  const UUBitmap& bitmap, const char* type);
    // An opaque XRGB bitmap with the image's pixels; empty for a null image, a layout other
    // than 8-bit components in 32-bit pixels, a decoding that fails, or too little memory.
    static UUOwned<UUBitmapWithPixels> CreateBitmapFromCGImage(CGImageRef image);
};

// Prints the name and the image's size, components, row bytes, pixel size and alpha
// layout to standard output, each on its own line, then an empty line.
void PrintImageInfo(const UUFileSystemString<256>& name, CGImageRef image);
