// Moving a reference from one item to another.
#include "MMReference.h"

#include "MMReferenceManager.h"

void MMReference::Set(MMReferenceManager* manager, int16_t index) {
    MMReferenceManager* oldManager = mManager;
    int16_t oldIndex = mIndex;
    mManager = manager;
    mIndex = index;
    if (mManager)
        mManager->IncrementUse(mIndex);
    if (oldManager)
        oldManager->DecrementUse(oldIndex);
}
