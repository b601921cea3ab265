// The cameras' udev rule, read as udev reads it: the HID nodes of every ZR camera and the
// button's input node of the older camera get the uaccess tag, which hands them to the person
// at the seat, and nothing else; other makers' devices and the cameras' other nodes get
// nothing.
#include <fnmatch.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A device node as udev sees it: its subsystem and kernel name, and the USB identity of the
// USB device it hangs under (lower-case hexadecimal, as sysfs gives it).
struct Device {
    const char* name;
    const char* subsystem;
    const char* kernel;
    const char* vendor;
    const char* product;
    bool access;
};

// Whether a value matches a rule's pattern: shell-style patterns, "|" between alternatives.
bool Matches(const std::string& pattern, const std::string& value) {
    std::stringstream alternatives(pattern);
    std::string alternative;
    while (std::getline(alternatives, alternative, '|'))
        if (fnmatch(alternative.c_str(), value.c_str(), 0) == 0)
            return true;
    return false;
}

// What the rules assign to the device ("TAG+=uaccess"), line by line; a match key this
// reader does not know fails the test, so that the rule cannot outgrow it unseen.
std::multiset<std::string> Assignments(const std::string& rules, const Device& device) {
    static const std::regex cKey(R"re(([A-Z]+(?:\{[^}]*\})?)\s*(==|!=|\+=|-=|:=|=)\s*"([^"]*)")re");
    std::multiset<std::string> assigned;
    std::stringstream lines(rules);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        bool matches = true;
        std::vector<std::string> assignments;
        for (std::sregex_iterator it(line.begin(), line.end(), cKey), end; it != end; ++it) {
            std::string key = (*it)[1], op = (*it)[2], value = (*it)[3];
            if (op != "==" && op != "!=") {
                assignments.push_back(key + op + value);
                continue;
            }
            std::string actual;
            if (key == "SUBSYSTEM")
                actual = device.subsystem;
            else if (key == "KERNEL")
                actual = device.kernel;
            else if (key == "ATTRS{idVendor}")
                actual = device.vendor;
            else if (key == "ATTRS{idProduct}")
                actual = device.product;
            else
                ADD_FAILURE() << "a match key the test does not know: " << key;
            matches = matches && Matches(value, actual) == (op == "==");
        }
        if (matches)
            assigned.insert(assignments.begin(), assignments.end());
    }
    return assigned;
}

TEST(UdevRuleTest, HandsTheCamerasHIDAndButtonNodesToTheSeatAndNothingElse) {
    std::ifstream file(VISTREL_UDEV_RULE);
    std::string rules(std::istreambuf_iterator<char>(file), {});
    ASSERT_FALSE(rules.empty()) << VISTREL_UDEV_RULE;
    const Device devices[] = {
        {"ZR1, first product", "hidraw", "hidraw0", "19ab", "1000", true},
        {"ZR1, last product", "hidraw", "hidraw1", "19ab", "100f", true},
        {"ZR2, first product", "hidraw", "hidraw2", "19ab", "1010", true},
        {"ZR2, last product", "hidraw", "hidraw3", "19ab", "1fff", true},
        {"the maker's product below the family", "hidraw", "hidraw0", "19ab", "0fff", false},
        {"the maker's product above the family", "hidraw", "hidraw0", "19ab", "2000", false},
        {"another maker's product 1000", "hidraw", "hidraw0", "046d", "1000", false},
        {"a ZR camera's video node", "video4linux", "video0", "19ab", "1010", false},
        {"the older camera's button", "input", "event7", "06a5", "d001", true},
        {"the older camera's input device itself", "input", "input12", "06a5", "d001", false},
        {"the older camera's video node", "video4linux", "video0", "06a5", "d001", false},
        {"another maker's keyboard", "input", "event3", "046d", "c31c", false},
    };
    for (const Device& device : devices) {
        SCOPED_TRACE(device.name);
        std::multiset<std::string> expected;
        if (device.access)
            expected.insert("TAG+=uaccess");
        EXPECT_EQ(Assignments(rules, device), expected);
    }
}

} // namespace
