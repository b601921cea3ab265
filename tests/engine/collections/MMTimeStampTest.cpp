// Stamp names, the check against the built-in stamps and the packing of local times.
#include "MMTimeStamp.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

// Covers the text form of stamps, their verification, and the packing of a local time into 32
// bits. Name returns the generated text and checks the reported length along the way, while
// LocalTime builds the inputs for the packing tests. The conversion tests run in a fixed time
// zone, set before and restored after each of them, so their results do not depend on the machine.
// The last test uses the machine's own zone and clock.
std::string Name(const char* signature, uint16_t id) {
    // Room for exactly 21 characters and the terminator, as in MM_TIMESTAMP_MMP_0000. A signature
    // longer than three letters would not fit.
    char out[22];
    int length = MMTimeStamp::CreateTimeStampName(out, signature, id);
    EXPECT_EQ(int(std::string(out).size()), length);
    return out;
}

TEST(MMTimeStamp, NamesCarryTheSignatureAndFourUpperCaseHexDigits) {
    EXPECT_EQ("MM_TIMESTAMP_MMP_0000", Name("MMP", 0));
    EXPECT_EQ("MM_TIMESTAMP_MMS_00AB", Name("MMS", 0x00AB));
    EXPECT_EQ("MM_TIMESTAMP_MMA_FFFF", Name("MMA", 0xFFFF));
    EXPECT_TRUE(MMTimeStamp::IsPossibleTimeStampName("MM_TIMESTAMP_MMP_0000"));
    // The bare prefix is already enough to pass, and one character less is not.
    EXPECT_TRUE(MMTimeStamp::IsPossibleTimeStampName("MM_TIMESTAMP"));
    EXPECT_FALSE(MMTimeStamp::IsPossibleTimeStampName("MM_TIMESTAM"));
    EXPECT_STREQ("MM_REGISTER_TIMESTAMP", MMTimeStamp::GetTimeStampCompileFlag());
}

TEST(MMTimeStamp, VerifiesAgainstTheHeldStampOnlyWhereOneIsHeld) {
    const uint32_t held = MMTimeStamp::cBuiltInStamp;
    struct Case {
        const char* signature;
        uint16_t id;
        uint32_t primary, secondary;
        bool accepted;
    };
    const Case cases[] = {
        {"MMP", 0, held, 1, true}, {"MMP", 0, 1, held, true}, {"MMP", 0, 1, 2, false},
        {"MMS", 0, 1, 2, false},   {"MMA", 0, 2, held, true}, {"MMP", 1, 1, 2, true},
        {"???", 0, 1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.signature << " " << c.id);
        EXPECT_EQ(c.accepted,
                  MMTimeStamp::VerifyTimeStamp(c.signature, c.id, c.primary, c.secondary));
    }
}

// Takes the calendar year and a month from 1 to 12, while std::tm counts years from 1900 and
// months from 0. The weekday and the day of the year stay 0.
std::tm LocalTime(int year, int month, int day, int hour, int minute, int second, int isDst) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = isDst;
    return t;
}

class MMTimeStampConversion : public testing::Test {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        // The text is copied because setenv may invalidate the pointer that getenv returned. The
        // flag beside it tells an unset variable from an empty one, so TearDown can restore either
        // state.
        mSavedZone = zone ? zone : "";
        mHadZone = zone != nullptr;
        setenv("TZ", "Europe/Berlin", 1);
        // Makes the C library take over the changed TZ, which is needed again after TearDown puts
        // the old value back.
        tzset();
    }
    void TearDown() override {
        if (mHadZone)
            setenv("TZ", mSavedZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string mSavedZone;
    bool mHadZone = false;
};

// Known stamps pin the layout, which round trips alone cannot: the built-in stamp, and one
// whose every field differs. The year field wraps, so 2020 reads back as 2004.
TEST_F(MMTimeStampConversion, KnownStampsHoldEachFieldInItsPlace) {
    // From the top, a stamp holds 2 bits for summer time (1 without, 2 with), 4 for the year since
    // 1990, 4 for the month from 0, 5 for the day, 5 for the hour and 6 each for minute and
    // second. In 0x959CDB7B these are 2, 5, 6, 14, 13, 45 and 59, which is 14 July 1995, 13:45:59
    // in summer time.
    struct Case {
        const char* name;
        uint32_t stamp;
        std::tm time;
        int readYear;
    };
    const Case cases[] = {
        {"built-in", 0x7802C000u, LocalTime(2020, 1, 1, 12, 0, 0, 0), 2004},
        {"summer", 0x959CDB7Bu, LocalTime(1995, 7, 14, 13, 45, 59, 1), 1995},
    };
    EXPECT_EQ(0x7802C000u, MMTimeStamp::cBuiltInStamp);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.stamp, MMTimeStamp::ConvertTimeToTimeStamp(c.time));
        std::tm read = MMTimeStamp::ConvertTimeStampToTime(c.stamp);
        // The year has its own expected value because 2020 is 30 years after 1990, and 4 bits keep
        // only 14 of that.
        EXPECT_EQ(c.readYear - 1900, read.tm_year);
        EXPECT_EQ(c.time.tm_mon, read.tm_mon);
        EXPECT_EQ(c.time.tm_mday, read.tm_mday);
        EXPECT_EQ(c.time.tm_hour, read.tm_hour);
        EXPECT_EQ(c.time.tm_min, read.tm_min);
        EXPECT_EQ(c.time.tm_sec, read.tm_sec);
    }
}

TEST_F(MMTimeStampConversion, YearFieldWrapsEverySixteenYears) {
    uint32_t lastOf2005 =
        MMTimeStamp::ConvertTimeToTimeStamp(LocalTime(2005, 12, 31, 23, 59, 30, 0));
    // 2005 is 15 years after 1990, the largest value the field holds. The next year wraps to 0 and
    // reads back as 1990.
    EXPECT_EQ(15u, (lastOf2005 >> 26) & 0xF);
    EXPECT_EQ(1u, lastOf2005 >> 30);
    EXPECT_EQ(30u, lastOf2005 & 0x3F);

    uint32_t firstOf2006 = MMTimeStamp::ConvertTimeToTimeStamp(LocalTime(2006, 1, 1, 0, 0, 0, 0));
    EXPECT_EQ(0u, (firstOf2006 >> 26) & 0xF);
    EXPECT_EQ(90, MMTimeStamp::ConvertTimeStampToTime(firstOf2006).tm_year);
}

TEST_F(MMTimeStampConversion, RoundTripsLocalTimesOf1990To2005) {
    const std::tm times[] = {
        LocalTime(1990, 1, 1, 0, 0, 0, 0),     LocalTime(1995, 7, 14, 13, 45, 59, 1),
        LocalTime(2001, 2, 28, 23, 59, 59, 0), LocalTime(2005, 12, 31, 23, 59, 30, 0),
        LocalTime(1998, 8, 31, 6, 7, 8, 1),
    };
    for (const std::tm& t : times) {
        SCOPED_TRACE(testing::Message()
                     << t.tm_year + 1900 << "-" << t.tm_mon + 1 << "-" << t.tm_mday);
        uint32_t stamp = MMTimeStamp::ConvertTimeToTimeStamp(t);
        std::tm back = MMTimeStamp::ConvertTimeStampToTime(stamp);
        // Stamps are compared rather than the std::tm values, since unpacking also fills in fields
        // that LocalTime leaves at 0.
        EXPECT_EQ(stamp, MMTimeStamp::ConvertTimeToTimeStamp(back));
    }
}

TEST_F(MMTimeStampConversion, UnpackingFillsInTheDayOfTheWeek) {
    std::tm t = MMTimeStamp::ConvertTimeStampToTime(
        MMTimeStamp::ConvertTimeToTimeStamp(LocalTime(2000, 1, 1, 12, 0, 0, 0)));
    // The input had 0 here, so the 6 must have been worked out from the date.
    EXPECT_EQ(6, t.tm_wday); // a Saturday
    EXPECT_EQ(0, t.tm_yday);
}

TEST(MMTimeStampNow, CreatesTheStampOfTheCurrentLocalTime) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    uint32_t stamp = MMTimeStamp::CreateTimeStamp();
    // Years since 1990 cut to 4 bits, as in the stamp: 2024 gives 34 and so 2. Only year and month
    // are compared, so seconds passing between the two clock reads make no difference within a
    // month.
    EXPECT_EQ(uint32_t(local.tm_year - 90) & 0xF, (stamp >> 26) & 0xF);
    EXPECT_EQ(uint32_t(local.tm_mon), (stamp >> 22) & 0xF);
}

} // namespace
