// MMReference: one counted use of an item of a picture or sound collection, held through
// the collection's reference manager; copies count a use of their own.
#pragma once

#include <cstdint>

class MMReferenceManager;

class MMReference {
public:
    MMReference() = default;
    MMReference(MMReferenceManager* manager, int16_t index) { Set(manager, index); }
    MMReference(MMReference const& source) { Set(source.mManager, source.mIndex); }
    MMReference& operator=(MMReference const& source) {
        Set(source.mManager, source.mIndex);
        return *this;
    }
    ~MMReference() { Set(nullptr, -1); }

    // Counts the new use before dropping the old one, so that setting the pair already
    // held never lets the item's count reach zero in between.
    void Set(MMReferenceManager* manager, int16_t index);

    MMReferenceManager* GetReferenceManager() const { return mManager; }
    int16_t GetIndex() const { return mIndex; }

private:
    MMReferenceManager* mManager = nullptr; // borrowed: the collection's, outlives the use
    int16_t mIndex = -1;
};
