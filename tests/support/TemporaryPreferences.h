// Points the preferences at an empty configuration folder made for one test, and puts the
// environment and the preferences held in memory back afterwards.
#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "Preferences.h"
#include "TemporaryFolder.h"

class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : mName(name) {
        const char* previous = std::getenv(name);
        mHadValue = previous != nullptr;
        if (previous)
            mPrevious = previous;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (mHadValue)
            setenv(mName.c_str(), mPrevious.c_str(), 1);
        else
            unsetenv(mName.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string mName;
    std::string mPrevious;
    bool mHadValue = false;
};

class TemporaryPreferences {
public:
    TemporaryPreferences() { ForgetPreferences(); }
    ~TemporaryPreferences() { ForgetPreferences(); }
    TemporaryPreferences(const TemporaryPreferences&) = delete;
    TemporaryPreferences& operator=(const TemporaryPreferences&) = delete;

    const TemporaryFolder& Folder() const { return mFolder; }
    // The preferences file, relative to the configuration folder.
    static constexpr const char* cFile = "vistrel-zr/preferences.ini";

private:
    TemporaryFolder mFolder;
    ScopedEnvironment mConfiguration{"XDG_CONFIG_HOME", mFolder.Path()};
};
