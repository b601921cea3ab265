// Reading 'MBAR': a count and that many menu ids.
#include "MacUUMenuBarResource.h"

#include "ResourceManager.h"
#include "UUResourceUtilities.h"

MacUUMenuBarResource::MacUUMenuBarResource(int16_t id) {
    UUResourceReader reader(MakeResType("MBAR"), id);
    int16_t count = 0;
    if (!reader.GetStream().Read(&count, 1))
        return;
    int16_t read = 0;
    for (; read < count; ++read) {
        int16_t menu = 0;
        if (!reader.GetStream().Read(&menu, 1))
            break;
        if (read < cMaximumMenus)
            mMenuIDs[read] = menu;
    }
    // A list that ends early counts the ids it holds.
    mMenuCount = read > cMaximumMenus ? cMaximumMenus : read;
}
