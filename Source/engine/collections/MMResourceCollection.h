// MMResourceCollection: the base of the picture and sound collections. Every live
// collection stands on one list, over which the stage runs the release-and-load pass after
// each act change.
#pragma once

#include "UUList.h"

class MMResourceCollection {
public:
    // Joins the end of the list; the destructor leaves it.
    MMResourceCollection();
    MMResourceCollection(MMResourceCollection const&) = delete;
    MMResourceCollection& operator=(MMResourceCollection const&) = delete;
    virtual ~MMResourceCollection();

    // Phase one: reserves and locks a block for every used item. A collection that fails
    // undoes its own work before it answers false.
    virtual bool BeginLoadingUsed() = 0;
    // Phase two: with ok, reads the newly reserved items; either way unlocks the pass's
    // blocks, freeing those that hold nothing read.
    virtual void EndLoadingUsed(bool ok) = 0;
    virtual void DoUnloadUnused() = 0;

    // Every collection begins in list order until one fails; those that began end, in
    // reverse order, with the common result, which is returned.
    static bool LoadUsed();
    // Every collection in list order frees its items that are neither used nor locked.
    static void UnloadUnused();

    static UUList<MMResourceCollection*> collectionList; // not owned
};
