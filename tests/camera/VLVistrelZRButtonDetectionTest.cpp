/*
 * Drives the button reader and the HID output path without hardware: a fake USB registry lists the
 * nodes, and a scripted HID backend supplies the descriptor and input reports and records what is
 * written. Each reader opens its device through these backends, then takes reports from the shared
 * queue as it is pulsed, while the test counts and clears its press flag. The descriptor and open
 * error must be set before the reader opens; the reports only before it is pulsed.
 */
#include "VLVistrelZRButtonDetection.h"

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SimulatedCamera.h"

namespace {

using Reports = std::vector<std::vector<uint8_t>>;

// A hidraw node that answers a fixed descriptor and hands out scripted input reports.
class ScriptedHID : public HIDBackend {
public:
    std::vector<uint8_t> descriptor = SimulatedCamera::HIDDescriptor();
    Reports reads;
    Reports writes;
    // Zero lets Open succeed; a negative errno value such as -EACCES makes it return null and is
    // passed on to the caller.
    int openError = 0;

    // The path is ignored, so whichever node is opened plays the same script. The connection keeps
    // a reference to this object and must not outlive it.
    std::unique_ptr<HIDConnection> Open(const std::string&, int* error) override {
        *error = openError;
        if (openError != 0)
            return nullptr;
        return std::make_unique<Connection>(*this);
    }
    // Key input is unavailable here, so presses can come from HID reports alone.
    int ReadKey(const std::string&, int) override { return -ENOENT; }

private:
    class Connection : public HIDConnection {
    public:
        explicit Connection(ScriptedHID& hid) : mHID(hid) {}
        bool ReadDescriptor(std::vector<uint8_t>& out) override {
            out = mHID.descriptor;
            return true;
        }
        // Takes one report off the queue per call. A report longer than capacity is cut and its
        // rest dropped. An empty report returns 0 just as an empty queue does, but it is still
        // removed, so the next call moves on.
        int ReadReport(uint8_t* report, size_t capacity) override {
            if (mHID.reads.empty())
                return 0;
            size_t size = std::min(capacity, mHID.reads.front().size());
            std::copy(mHID.reads.front().begin(), mHID.reads.front().begin() + long(size), report);
            mHID.reads.erase(mHID.reads.begin());
            return int(size);
        }
        // Keeps the bytes exactly as they arrive, report ID included, and reports success.
        int WriteReport(const uint8_t* report, size_t size, int) override {
            mHID.writes.emplace_back(report, report + size);
            return 0;
        }

    private:
        ScriptedHID& mHID;
    };
};

class ZRButtonTest : public testing::Test {
protected:
    ZRButtonTest() {
        mUSB.hidNodes.push_back({"/dev/hidraw3", "/sys/devices/usb1/1-1", 0x19AB, 0x1010});
        // A second node of another vendor and product, so the reader has to choose by identity
        // rather than take whatever is listed.
        mUSB.hidNodes.push_back({"/dev/hidraw4", "/sys/devices/usb1/1-2", 0x046D, 0x0825});
    }

    // Pulses the reader once per report queued and twice more, counting presses as the
    // capture controller does.
    int CountPresses(VLVistrelZRButtonDetection& reader, size_t pulses) {
        int presses = 0;
        for (size_t i = 0; i < pulses; ++i) {
            reader.PulseTask();
            // At most one press is counted per pulse, so two presses already queued need at least
            // two pulses to be seen.
            if (reader.HasButtonPressOccurred()) {
                ++presses;
                reader.ResetButtonPressFlag();
            }
        }
        return presses;
    }

    FakeUSBRegistry mUSB;
    ScriptedHID mHID;
    ScopedUSBRegistryBackend mScopedUSB{&mUSB};
    ScopedHIDBackend mScopedHID{&mHID};
};

// A press is bit 0 going from clear to set: 1, 1, 1, 0 is one press, and 0xFE counts as none
// because its bit 0 is clear.
TEST_F(ZRButtonTest, ReportSequencesGivePresses) {
    const struct {
        const char* name;
        Reports reports;
        int presses;
    } cases[] = {
        {"PressAndRelease", {{1}, {0}}, 1},
        {"TwoPressesBetweenPulses", {{1}, {0}, {1}, {0}}, 2},
        {"HeldAcrossReports", {{1}, {1}, {1}, {0}}, 1},
        {"OtherBitsOnly", {{0xFE}, {0x00}}, 0},
        {"ReleaseOnly", {{0}}, 0},
        {"EmptyReport", {{}}, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A new reader for each row keeps a button state left by one sequence out of the next.
        VLVistrelZRButtonDetection reader(0x1010, 0x19AB);
        ASSERT_TRUE(reader.OpenHIDDeviceForRead());
        mHID.reads = row.reports;
        // Pulses number twice the reports plus two, 10 for four reports, so the extra ones would
        // expose a press counted twice.
        EXPECT_EQ(CountPresses(reader, row.reports.size() * 2 + 2), row.presses);
    }
}

TEST_F(ZRButtonTest, ReaderWithoutItsDeviceNeverPresses) {
    const struct {
        const char* name;
        int product;
        std::vector<uint8_t> descriptor;
        int openError;
    } cases[] = {
        {"NoSuchCamera", 0x1011, SimulatedCamera::HIDDescriptor(), 0},
        {"NoButtonField",
         0x1010,
         {0x06, 0xA1, 0xFF, 0x09, 0x04, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02},
         0},
        {"DamagedDescriptor", 0x1010, {0x06, 0xA1}, 0},
        {"NoAccess", 0x1010, SimulatedCamera::HIDDescriptor(), -EACCES},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        mHID.descriptor = row.descriptor;
        mHID.openError = row.openError;
        VLVistrelZRButtonDetection reader(row.product, 0x19AB);
        EXPECT_FALSE(reader.OpenHIDDeviceForRead());
        // The same reports give one press on a reader that opened, so a count of 0 shows that the
        // failed one delivers nothing.
        mHID.reads = {{1}, {0}};
        EXPECT_EQ(CountPresses(reader, 4), 0);
    }
}

TEST_F(ZRButtonTest, OutputReportsArePaddedBehindReportIDZero) {
    RUHIDUtilities hid(0x1010, 0x19AB);
    ASSERT_TRUE(hid.ConnectToDevice());
    const uint8_t settings[3] = {0x11, 0x22, 0x33};
    IOHIDDeviceInterface122* device = hid.GetDeviceInterface();
    EXPECT_EQ(device->setReport(kIOHIDReportTypeOutput, 0, settings, 3, 5000), kIOReturnSuccess);
    ASSERT_EQ(mHID.writes.size(), 1u);
    // Nine bytes go out: report ID 0, the three settings, then five zeros filling the eight data
    // bytes. Nine data bytes no longer fit and are refused below.
    EXPECT_EQ(mHID.writes[0], (std::vector<uint8_t>{0, 0x11, 0x22, 0x33, 0, 0, 0, 0, 0}));
    uint8_t tooLong[9] = {};
    EXPECT_EQ(device->setReport(kIOHIDReportTypeOutput, 0, tooLong, 9, 5000), kIOReturnBadArgument);
}

} // namespace
