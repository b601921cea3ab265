// The menu bar template 'MBAR': the ids of the menus that make up a menu bar.
#pragma once

#include <cstdint>

class MacUUMenuBarResource {
public:
    static constexpr int16_t cMaximumMenus = 32;

    // Reads 'MBAR' id; a missing resource gives a count of 0. Of a longer list the first 32
    // ids are kept and the count becomes 32.
    explicit MacUUMenuBarResource(int16_t id);

    int16_t GetMenuCount() const { return mMenuCount; }
    // The caller keeps the 0-based index below the count.
    int16_t GetMenuID(int16_t index) const { return mMenuIDs[index]; }

private:
    int16_t mMenuCount = 0;
    int16_t mMenuIDs[cMaximumMenus] = {};
};
