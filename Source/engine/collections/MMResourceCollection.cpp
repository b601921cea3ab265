// The list of live collections and the release-and-load pass over it.
#include "MMResourceCollection.h"

#include "UUAlgorithms.h"

UUList<MMResourceCollection*> MMResourceCollection::collectionList;

MMResourceCollection::MMResourceCollection() {
    collectionList.Append(this);
}

MMResourceCollection::~MMResourceCollection() {
    auto entry = UUFindMember(collectionList.Begin(), collectionList.End(), this);
    if (entry != collectionList.End())
        collectionList.Erase(entry);
}

bool MMResourceCollection::LoadUsed() {
    typedef UUList<MMResourceCollection*>::Iterator Iterator;
    Iterator begun = collectionList.Begin();
    bool ok = true;
    for (; begun != collectionList.End(); ++begun) {
        if (!(*begun)->BeginLoadingUsed()) {
            ok = false;
            break;
        }
    }
    // begun stands on the one that failed, or on the end: everything before it began.
    while (begun != collectionList.Begin()) {
        --begun;
        (*begun)->EndLoadingUsed(ok);
    }
    return ok;
}

void MMResourceCollection::UnloadUnused() {
    for (auto i = collectionList.Begin(); i != collectionList.End(); ++i)
        (*i)->DoUnloadUnused();
}
