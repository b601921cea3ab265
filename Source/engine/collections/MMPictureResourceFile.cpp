// The picture section: reading it with every count, size and dimension checked against
// the file before use, writing it, the per-picture getters and setters, and the checks
// and byte-order conversion of a picture's item data.
#include "MMPictureResourceFile.h"

#include "ALMemCopy.h"
#include "MMEncodedImage.h"

using Errors = MMResourceFileErrors;

namespace {

// Editing flags, picture flags, dimensions, unpacked sizes and colour-map bytes.
constexpr int32_t cTableBytesPerPicture = 1 + 1 + 4 + 4 + 1;
// In the table's colour-map byte, 0 is no map, 1 is an own map, and from 2 on the byte is a shared
// map's number plus 2.
constexpr int32_t cFirstSharedMapByte = 2;
// Bounds the run-encoded data behind the palette, whose length cannot be worked out from the
// dimensions as a bitmap's can.
constexpr uint32_t cLargestEncodedData = 65535;
// An LZO1X stream produces at most about 255 bytes for each of its own: a longer claim is
// refused before any memory is asked for it.
constexpr int64_t cLargestExpansion = 255;

UUPalette ZeroPalette() {
    UUPalette palette;
    for (int32_t k = 0; k < UUPalette::cEntryCount; ++k)
        palette[k] = UUPixelFormat_XRGB{0};
    return palette;
}

uint32_t DimensionWord(const UUDeltaBase<>& size) {
    // The casts to 16 bits keep a negative width from spilling into the height. 480 high and 640
    // wide gives 0x01E00280, which ReadDimensions splits again.
    return (uint32_t(uint16_t(size.v)) << 16) | uint16_t(size.h);
}

bool FitsSixteenBitSize(uint32_t value) {
    return value <= uint32_t(MMPictureResourceFile::cLargestDimension);
}

} // namespace

int32_t MMPictureResourceFile::GetColorMapMode(int16_t i) const {
    uint8_t byte = mColorMapBytes[i];
    // A byte of 5 is the shared mode, and GetColorMapIndex gives map 3 for it.
    return byte >= cFirstSharedMapByte ? int32_t(cSharedColorMap) : int32_t(byte);
}

int32_t MMPictureResourceFile::GetColorMapIndex(int16_t i) const {
    uint8_t byte = mColorMapBytes[i];
    return byte >= cFirstSharedMapByte ? byte - cFirstSharedMapByte : -1;
}

const UUPalette* MMPictureResourceFile::GetColorMap(int16_t k) const {
    if (k < 0 || k >= mColorMaps.GetSize())
        return nullptr;
    return &mColorMaps[k];
}

int32_t MMPictureResourceFile::EditingBits(int16_t i, int32_t shift, int32_t mask) const {
    // The table is empty when the names were not read, so this one test covers both a bad index
    // and absent flags.
    if (i < 0 || i >= mEditingFlags.GetSize())
        return 0;
    // Flags of 0x28 give 1 for the two bits at shift 3 and 1 for the bit at shift 5.
    return (mEditingFlags[i] >> shift) & mask;
}

bool MMPictureResourceFile::SetEditingBits(int16_t i, int32_t shift, int32_t mask, int32_t value) {
    // Without the editing table nothing is stored, and the result still reports only the file's
    // state.
    if (i >= 0 && i < mEditingFlags.GetSize())
        mEditingFlags[i] =
            uint8_t((mEditingFlags[i] & ~(mask << shift)) | ((value & mask) << shift));
    return IsOkay();
}

bool MMPictureResourceFile::SetPictureBits(int16_t i, int32_t shift, int32_t mask, int32_t value) {
    // The old field is cleared first and the value is masked, so neighbouring bits survive:
    // opacity 2 set on flags 0x11 gives 0x19. The index is not checked here and must be below the
    // item count.
    mPictureFlags[i] = uint8_t((mPictureFlags[i] & ~(mask << shift)) | ((value & mask) << shift));
    return IsOkay();
}

bool MMPictureResourceFile::SetDimensions(int16_t i, const UUDeltaBase<>& size) {
    mDimensions[i] = size;
    return IsOkay();
}

bool MMPictureResourceFile::SetUnpackSize(int16_t i, int32_t size) {
    // Zero means that the item is stored unpacked; a positive size makes the loader decompress it.
    mUnpackSizes[i] = size;
    return IsOkay();
}

bool MMPictureResourceFile::SetPixelDepth(int16_t i, PixelDepth depth) {
    return SetPictureBits(i, 0, 1, depth);
}

bool MMPictureResourceFile::SetOpacity(int16_t i, Opacity opacity) {
    return SetPictureBits(i, cOpacityShift, 3, opacity);
}

bool MMPictureResourceFile::SetIsImageEncoded(int16_t i, bool encoded) {
    // The shift of 4 must stay in step with cEncodedBit, which is 16.
    return SetPictureBits(i, 4, 1, encoded ? 1 : 0);
}

bool MMPictureResourceFile::SetColorMapModeAndIndex(int16_t i, ColorMapMode mode, int16_t index) {
    // Shared map 3 is stored as 5. One byte holds shared numbers 0 to 253, and the index is
    // ignored for the other modes.
    mColorMapBytes[i] = uint8_t(mode == cSharedColorMap ? index + cFirstSharedMapByte : mode);
    return IsOkay();
}

bool MMPictureResourceFile::SetColorMapCount(int16_t count) {
    if (count > 0)
        mColorMaps.Insert(mColorMaps.GetSize(), count, ZeroPalette());
    return IsOkay();
}

bool MMPictureResourceFile::SetColorMap(int16_t k, const UUPalette& palette) {
    // The map must already exist through SetColorMapCount or reading. The 1024 bytes are 256
    // entries of four bytes.
    ALMemCopyDisjoint(&mColorMaps[k], &palette, cPaletteBytes);
    return IsOkay();
}

int32_t MMPictureResourceFile::GetPaletteBytes(int16_t i) const {
    return GetColorMapMode(i) == cOwnColorMap ? cPaletteBytes : 0;
}

int32_t MMPictureResourceFile::GetRowBytes(int32_t width, int32_t bytesPerPixel) {
    // Five 8-bit pixels take 8 bytes, while five 32-bit pixels take 20, already whole words.
    return (width * bytesPerPixel + 3) / 4 * 4;
}

int64_t MMPictureResourceFile::GetLeastItemSize(int16_t i) const {
    int32_t height = mDimensions[i].v;
    // For encoded data only the header can be counted, as the runs vary in length. The product is
    // 64-bit because 32767 rows of 131068 bytes exceed 32 bits signed.
    int64_t pixels = GetIsImageEncoded(i)
                         ? int64_t(MMEncodedImage::GetHeaderSize(height))
                         : int64_t(height) * GetRowBytes(mDimensions[i].h, GetBytesPerPixel(i));
    return GetPaletteBytes(i) + pixels;
}

int64_t MMPictureResourceFile::GetSectionSize(int32_t count, int32_t mapCount) {
    // The version and the map count take 2 bytes each and a picture takes 11, so 3 pictures and 2
    // maps make 2 + 33 + 2 + 2048 = 2085.
    return 2 + int64_t(cTableBytesPerPicture) * count + 2 + int64_t(cPaletteBytes) * mapCount;
}

bool MMPictureResourceFile::ReadData() {
    if (!MMResourceFileWithNamedSubfiles::ReadData())
        return AlreadyReported();
    int16_t version = -1;
    if (!Input().Read(&version, 1))
        return Report(Errors::cRead);
    if (version != cSectionVersion)
        return Report(Errors::cBadVersion);
    // The version is already read, hence the 2 taken off. The number of maps is not known yet, so
    // ReadSharedColorMaps checks their room itself.
    if (!FitsInFile(GetSectionSize(GetItemCount(), 0) - 2) || !ReadPictureTable() ||
        !ReadSharedColorMaps())
        return Report(Errors::cRead);
    // Waits until the tables are complete, since the check combines flags, dimensions, sizes and
    // colour-map bytes.
    for (int16_t i = 0; i < GetItemCount(); ++i) {
        if (!IsPictureConsistent(i))
            return Report(Errors::cRead);
    }
    return true;
}

bool MMPictureResourceFile::ReadPictureTable() {
    int32_t count = GetItemCount();
    // An empty table has no first element whose address could be taken below.
    if (count == 0)
        return true;
    UURandomAccessReader& in = Input();
    // The columns lie one after another for all pictures, so unwanted editing flags must still be
    // stepped over to reach the next column.
    if (GetReadNames())
        in.DoRead(&mEditingFlags[0], uint32_t(count));
    else
        in.Advance(uint32_t(count));
    in.DoRead(&mPictureFlags[0], uint32_t(count));
    if (!ReadDimensions(count))
        return false;
    in.Read(&mUnpackSizes[0], uint32_t(count));
    in.DoRead(&mColorMapBytes[0], uint32_t(count));
    return in.GetError() == UUReader::cNoError;
}

// Each is a 32-bit number, the height in the high and the width in the low 16 bits.
bool MMPictureResourceFile::ReadDimensions(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        int32_t word = 0;
        if (!Input().Read(&word, 1))
            return false;
        uint32_t height = uint32_t(word) >> 16;
        uint32_t width = uint32_t(word) & 0xFFFFu;
        // Tested before the narrowing below, where 32768 would turn into a negative dimension.
        if (!FitsSixteenBitSize(height) || !FitsSixteenBitSize(width))
            return false;
        mDimensions[i] = UUDeltaBase<>(int16_t(height), int16_t(width));
    }
    return true;
}

bool MMPictureResourceFile::ReadSharedColorMaps() {
    int16_t count = -1;
    // The count is checked against the file before the palettes are inserted, so a damaged count
    // cannot claim memory for maps the file does not hold.
    if (!Input().Read(&count, 1) || count < 0 || !FitsInFile(int64_t(cPaletteBytes) * count))
        return false;
    mColorMaps.Insert(0, count, ZeroPalette());
    for (int16_t k = 0; k < count; ++k) {
        if (!UUPalette::Read(Input(), &mColorMaps[k]))
            return false;
    }
    return true;
}

// The unpacked size is not negative, no larger than the picture can need and no larger
// than its packed stream can produce, the item holds at least the palette and the rows (or
// the encoded offsets), and an encoded row fits the row buffer.
bool MMPictureResourceFile::IsPictureConsistent(int16_t i) const {
    int32_t unpacked = mUnpackSizes[i];
    int64_t least = GetLeastItemSize(i);
    // A bitmap's most equals its least, so a packed one must match exactly. With 10 rows of 8
    // bytes and no own palette, 80 passes, 81 fails here and 79 fails the test against least.
    int64_t most = GetIsImageEncoded(i) ? GetPaletteBytes(i) + int64_t(cLargestEncodedData) : least;
    if (unpacked < 0 || unpacked > most)
        return false;
    // 100 stored bytes may claim at most 25500 unpacked ones.
    if (unpacked > int64_t(GetDataSize(i)) * cLargestExpansion)
        return false;
    int64_t held = unpacked > 0 ? unpacked : GetDataSize(i);
    if (held < least)
        return false;
    int64_t rowBytes = int64_t(mDimensions[i].h) * GetBytesPerPixel(i);
    return !GetIsImageEncoded(i) || rowBytes <= MMEncodedImage::cRowBufferSize;
}

bool MMPictureResourceFile::WriteData() {
    if (!MMResourceFileWithNamedSubfiles::WriteData())
        return false;
    // The order of the columns must match ReadPictureTable, with the maps last.
    UUFile& out = Output();
    int16_t version = cSectionVersion;
    WriteNumbers(&version, 1);
    uint32_t count = uint32_t(GetItemCount());
    if (count > 0) {
        out.DoWrite(&mEditingFlags[0], count);
        out.DoWrite(&mPictureFlags[0], count);
        for (uint32_t i = 0; i < count; ++i) {
            int32_t word = int32_t(DimensionWord(mDimensions[i]));
            WriteNumbers(&word, 1);
        }
        WriteNumbers(&mUnpackSizes[0], count);
        out.DoWrite(&mColorMapBytes[0], count);
    }
    int16_t mapCount = int16_t(mColorMaps.GetSize());
    WriteNumbers(&mapCount, 1);
    for (int16_t k = 0; k < mapCount; ++k)
        WritePalette(mColorMaps[k]);
    // Write errors are looked at once, after the whole section.
    if (out.GetError() != UUReader::cNoError)
        return Report(Errors::cWrite);
    return true;
}

void MMPictureResourceFile::WritePalette(const UUPalette& palette) {
    // Swapping works in place, so it is done on a copy and the map in memory keeps the machine's
    // order.
    UUPalette copy = palette;
    if (GetWritingByteOrder() != UUReader::cMachineByteOrder)
        UUPalette::SwapBytes(&copy);
    UUPalette::Write(Output(), &copy);
}

bool MMPictureResourceFile::AllocateItems() {
    if (!MMResourceFileWithNamedSubfiles::AllocateItems())
        return false;
    // Old entries go first, because the inserts below would otherwise only push them back. A
    // zeroed picture is a 32-bit opaque bitmap, not packed and without a colour map.
    EmptyTables();
    int32_t count = GetItemCount();
    if (GetReadNames())
        mEditingFlags.Insert(0, count, 0);
    mPictureFlags.Insert(0, count, 0);
    mDimensions.Insert(0, count, UUDeltaBase<>());
    mUnpackSizes.Insert(0, count, 0);
    mColorMapBytes.Insert(0, count, 0);
    return true;
}

void MMPictureResourceFile::EmptyTables() {
    mEditingFlags.Erase(0, mEditingFlags.GetSize());
    mPictureFlags.Erase(0, mPictureFlags.GetSize());
    mDimensions.Erase(0, mDimensions.GetSize());
    mUnpackSizes.Erase(0, mUnpackSizes.GetSize());
    mColorMapBytes.Erase(0, mColorMapBytes.GetSize());
    mColorMaps.Erase(0, mColorMaps.GetSize());
}

bool MMPictureResourceFile::CloseDown(bool deleteRequest, bool errorRequest) {
    EmptyTables();
    return MMResourceFileWithNamedSubfiles::CloseDown(deleteRequest, errorRequest);
}

bool MMPictureResourceFile::IsItemDataUsable(int16_t i, const unsigned char* data,
                                             uint32_t size) const {
    // This also guarantees that size covers the palette, so the subtraction below cannot wrap. A
    // bitmap needs no more, its rows being of fixed length.
    if (!data || int64_t(size) < GetLeastItemSize(i))
        return false;
    if (!GetIsImageEncoded(i))
        return true;
    uint32_t palette = uint32_t(GetPaletteBytes(i));
    return MMEncodedImage::IsSafeToUnpack(data + palette, size - palette, mDimensions[i].v,
                                          mDimensions[i].h, GetBytesPerPixel(i));
}

bool MMPictureResourceFile::SwapItemData(int16_t i, unsigned char* data, uint32_t size,
                                         bool toMachine) const {
    uint32_t palette = uint32_t(GetPaletteBytes(i));
    if (size < palette)
        return false;
    // An own palette is 256 words to swap; without one the count is 0.
    ALMemSwapDWords(data, palette / 4);
    unsigned char* pixels = data + palette;
    uint32_t left = size - palette;
    int32_t height = mDimensions[i].v;
    int32_t bytes = GetBytesPerPixel(i);
    // The direction matters for encoded data because its offsets are in the machine's order only
    // after the conversion in one case and only before it in the other.
    if (GetIsImageEncoded(i) && toMachine)
        return MMEncodedImage::SwapEncodedDataBytes(pixels, height, bytes, left);
    if (GetIsImageEncoded(i))
        return MMEncodedImage::ConvertEncodedDataToOtherOrder(pixels, height, bytes, left);
    // One-byte pixels have no byte order and stay as they are. Bytes behind the last row are left
    // alone: two rows of three pixels swap 6 words even when 30 bytes are left.
    if (bytes == 4) {
        int64_t rows = int64_t(height) * GetRowBytes(mDimensions[i].h, bytes);
        ALMemSwapDWords(pixels, uint32_t(rows < int64_t(left) ? rows : int64_t(left)) / 4);
    }
    return true;
}
