// Our own reader of USB HID report descriptors: short items of the main, global and local
// kinds (long items are skipped), a bounded global stack and collection depth.
#include "HIDReportDescriptor.h"

#include <map>

namespace {

constexpr int cMaxStackDepth = 16;
constexpr int cMaxCollectionDepth = 32;
constexpr uint32_t cMaxReportBits = HIDReportDescriptor::cMaxReportBytes * 8;

// These values carry over from one main item to the next until a global item changes them; push
// and pop save and restore all four together.
struct GlobalState {
    uint16_t usagePage = 0;
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint8_t reportID = 0;
};

struct LocalState {
    std::vector<uint32_t> usages; // page in the high half when the item named one
    uint32_t usageMinimum = 0;
    uint32_t usageMaximum = 0;
    bool hasRange = false;
};

uint32_t ItemData(const uint8_t* data, int size) {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= uint32_t(data[i]) << (8 * i);
    return value;
}

// The low two bits code the length as 0, 1, 2 or 4 bytes: prefix 0x27 ends in binary 11, so four
// data bytes follow.
int ItemDataSize(uint8_t prefix) {
    int code = prefix & 3;
    return code == 3 ? 4 : code;
}

class Parser {
public:
    Parser(std::vector<HIDReportField>& fields, bool& usesIDs)
        : mFields(fields), mUsesIDs(usesIDs) {}

    bool Run(const uint8_t* bytes, size_t size) {
        size_t at = 0;
        while (at < size) {
            uint8_t prefix = bytes[at];
            // Must be tested before Item(): read as a short item, 0xFE has type 3 and would be
            // refused.
            if (prefix == 0xFE) { // long item: size, tag, data
                // The first test guarantees the three header bytes, so the subtraction in the
                // second cannot wrap around.
                if (size - at < 3 || size - at - 3 < bytes[at + 1])
                    return false;
                at += 3 + size_t(bytes[at + 1]);
                continue;
            }
            int dataSize = ItemDataSize(prefix);
            if (size - at - 1 < size_t(dataSize))
                return false;
            if (!Item(prefix, ItemData(bytes + at + 1, dataSize)))
                return false;
            at += 1 + size_t(dataSize);
        }
        // Input that ends inside a collection, or with a pushed global state not yet popped, is
        // refused even when its items were all accepted.
        return mCollectionDepth == 0 && mStack.empty();
    }

private:
    bool Item(uint8_t prefix, uint32_t data) {
        int type = (prefix >> 2) & 3;
        int tag = prefix >> 4;
        switch (type) {
        case 0:
            return Main(tag, data);
        case 1:
            return Global(tag, data);
        case 2:
            Local(tag, data);
            return true;
        default:
            return false; // reserved item type
        }
    }

    bool Main(int tag, uint32_t data) {
        bool ok = true;
        switch (tag) {
        case 8:
            ok = AddFields(HIDReportKind::input, data);
            break;
        case 9:
            ok = AddFields(HIDReportKind::output, data);
            break;
        case 11:
            ok = AddFields(HIDReportKind::feature, data);
            break;
        case 10:
            ok = ++mCollectionDepth <= cMaxCollectionDepth;
            break;
        case 12:
            ok = mCollectionDepth-- > 0;
            break;
        default:
            ok = false;
        }
        // The reset follows collection items too, so the usage that names a collection is not
        // given to the first field inside it.
        mLocal = LocalState();
        return ok;
    }

    bool Global(int tag, uint32_t data) {
        switch (tag) {
        case 0:
            mGlobal.usagePage = uint16_t(data);
            return true;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6: // extents, exponent, unit
            return true;
        case 7:
            mGlobal.reportSize = data;
            return data <= 32;
        case 8:
            // ID 0 is refused because a reportID of 0 marks fields declared under no ID.
            if (data == 0 || data > 255)
                return false;
            mGlobal.reportID = uint8_t(data);
            mUsesIDs = true;
            return true;
        case 9:
            mGlobal.reportCount = data;
            return data <= cMaxReportBits;
        case 10:
            if (mStack.size() >= cMaxStackDepth)
                return false;
            mStack.push_back(mGlobal);
            return true;
        case 11:
            if (mStack.empty())
                return false;
            mGlobal = mStack.back();
            mStack.pop_back();
            return true;
        default:
            return false;
        }
    }

    // Usages past the limit are dropped without failing the parse, and tags other than usage,
    // minimum and maximum are ignored.
    void Local(int tag, uint32_t data) {
        if (tag == 0 && mLocal.usages.size() < HIDReportDescriptor::cMaxFields)
            mLocal.usages.push_back(data);
        else if (tag == 1)
            mLocal.usageMinimum = data, mLocal.hasRange = true;
        else if (tag == 2)
            mLocal.usageMaximum = data, mLocal.hasRange = true;
    }

    // Listed usages win over a range, and the last one repeats: with 0x30 and 0x31 listed,
    // elements 0, 1, 2 get 0x30, 0x31, 0x31. A range of 1 to 3 gives 1, 2, 3, 3. With neither, or
    // with a reversed range, the usage is 0.
    uint32_t UsageAt(uint32_t index) const {
        if (!mLocal.usages.empty())
            return mLocal.usages[index < mLocal.usages.size() ? index : mLocal.usages.size() - 1];
        if (mLocal.hasRange && mLocal.usageMaximum >= mLocal.usageMinimum) {
            uint32_t span = mLocal.usageMaximum - mLocal.usageMinimum;
            return mLocal.usageMinimum + (index < span ? index : span);
        }
        return 0;
    }

    bool AddFields(HIDReportKind kind, uint32_t flags) {
        uint64_t bits = uint64_t(mGlobal.reportSize) * mGlobal.reportCount;
        // Each pair of kind and report ID has its own running offset, which starts at 0 when the
        // map creates it, so items of different reports may interleave.
        uint32_t& offset = mOffsets[{int(kind), mGlobal.reportID}];
        if (offset + bits > cMaxReportBits)
            return false;
        bool constant = flags & 1;
        bool variable = flags & 2;
        // A variable item makes one field per element: three of 8 bits at offset 16 land at 16, 24
        // and 32. An array item makes a single field at its first element, though the offset still
        // moves past the whole array below.
        uint32_t count = variable ? mGlobal.reportCount : (mGlobal.reportCount ? 1 : 0);
        uint32_t size = variable ? mGlobal.reportSize : uint32_t(bits);
        if (mGlobal.reportSize == 0)
            count = 0;
        for (uint32_t i = 0; i < count; ++i) {
            if (mFields.size() >= HIDReportDescriptor::cMaxFields)
                return false;
            uint32_t usage = UsageAt(i);
            // A usage above 0xFFFF carries its own page: 0x00090001 is page 9, usage 1. A smaller
            // one takes the page in force at the main item, not the one in force when the usage
            // was listed.
            uint16_t page = usage > 0xFFFF ? uint16_t(usage >> 16) : mGlobal.usagePage;
            mFields.push_back({uint32_t(mFields.size() + 1), kind, mGlobal.reportID,
                               offset + i * mGlobal.reportSize,
                               variable ? size : mGlobal.reportSize, page, uint16_t(usage),
                               constant});
        }
        offset += uint32_t(bits);
        return true;
    }

    std::vector<HIDReportField>& mFields;
    bool& mUsesIDs;
    GlobalState mGlobal;
    LocalState mLocal;
    std::vector<GlobalState> mStack;
    int mCollectionDepth = 0;
    std::map<std::pair<int, uint8_t>, uint32_t> mOffsets;
};

} // namespace

// The parser appends straight to mFields, so a failure midway has to clear them again. Any call,
// even a failed one, invalidates pointers obtained earlier from FindField().
bool HIDReportDescriptor::Parse(const uint8_t* bytes, size_t size) {
    mFields.clear();
    mUsesReportIDs = false;
    if (bytes == nullptr || size == 0)
        return false;
    Parser parser(mFields, mUsesReportIDs);
    if (!parser.Run(bytes, size)) {
        mFields.clear();
        mUsesReportIDs = false;
        return false;
    }
    return true;
}

// Constant fields are passed over, so padding is not returned. The pointer refers into mFields and
// lasts at most until the next Parse().
const HIDReportField* HIDReportDescriptor::FindField(HIDReportKind kind, uint16_t usagePage,
                                                     uint16_t usage) const {
    for (const HIDReportField& field : mFields)
        if (field.kind == kind && field.usagePage == usagePage && field.usage == usage &&
            !field.isConstant)
            return &field;
    return nullptr;
}

// Takes the highest end bit among the matching fields and rounds up: 12 bits give (12 + 7) / 8 = 2
// bytes. No matching field gives 0.
uint32_t HIDReportDescriptor::GetReportBytes(HIDReportKind kind, uint8_t reportID) const {
    uint32_t bits = 0;
    for (const HIDReportField& field : mFields)
        if (field.kind == kind && field.reportID == reportID &&
            field.bitOffset + field.bitSize > bits)
            bits = field.bitOffset + field.bitSize;
    return (bits + 7) / 8;
}

bool HIDReportDescriptor::ReadField(const HIDReportField& field, const uint8_t* report, size_t size,
                                    uint32_t* value) const {
    if (report == nullptr)
        return false;
    if (mUsesReportIDs) {
        if (size == 0 || report[0] != field.reportID)
            return false;
        ++report;
        --size;
    }
    if (field.bitSize == 0 || field.bitSize > 32 ||
        uint64_t(field.bitOffset) + field.bitSize > uint64_t(size) * 8)
        return false;
    // Bits are taken lowest first: offset 10 with size 4 reads bits 2 to 5 of byte 1, and 0x2C
    // there gives 11. The result is not sign-extended.
    uint32_t result = 0;
    for (uint32_t i = 0; i < field.bitSize; ++i) {
        uint32_t bit = field.bitOffset + i;
        if (report[bit / 8] & (1u << (bit % 8)))
            result |= 1u << i;
    }
    *value = result;
    return true;
}
