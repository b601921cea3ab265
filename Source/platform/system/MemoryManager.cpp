// Relocatable blocks as records of the layer, found by their master pointer's address;
// handles the layer did not make here are asked of the Resource Manager.
#include "MemoryManager.h"

#include <memory>
#include <new>
#include <vector>

#include "ResourceManager.h"

namespace {

// The master pointer comes first, so that a Handle is the record's address.
struct Block {
    char* data;
    Size size;
    bool locked;
    std::unique_ptr<char[]> storage;
};

struct MemoryState {
    std::vector<std::unique_ptr<Block>> blocks;
    OSErr error = noErr;
};

MemoryState& State() {
    static MemoryState state;
    return state;
}

void Report(OSErr error) {
    State().error = error;
}

// The result of a call on a handle, which the layer knows or not.
OSErr HandleResult(Handle block, bool known) {
    if (!block)
        return nilHandleErr;
    return known ? OSErr(noErr) : OSErr(memWZErr);
}

Block* FindBlock(Handle block) {
    for (auto& candidate : State().blocks) {
        if (&candidate->data == block)
            return candidate.get();
    }
    return nullptr;
}

// Sets the locked mark of either kind of handle; false when the handle is unknown.
bool SetLocked(Handle block, bool locked) {
    if (Block* own = block ? FindBlock(block) : nullptr) {
        own->locked = locked;
        return true;
    }
    return block && SetResourceHandleLocked(block, locked);
}

void Lock(Handle block, bool locked) {
    Report(HandleResult(block, SetLocked(block, locked)));
}

} // namespace

Handle NewHandle(Size size) {
    if (size < 0) {
        Report(memSCErr);
        return nullptr;
    }
    auto block = std::unique_ptr<Block>(new (std::nothrow) Block{nullptr, size, false, nullptr});
    // At least one byte, so that an empty block still has a master pointer.
    if (block)
        block->storage.reset(new (std::nothrow) char[std::size_t(size) + 1]());
    if (!block || !block->storage) {
        Report(memFullErr);
        return nullptr;
    }
    block->data = block->storage.get();
    State().blocks.push_back(std::move(block));
    Report(noErr);
    return &State().blocks.back()->data;
}

void DisposeHandle(Handle block) {
    std::vector<std::unique_ptr<Block>>& blocks = State().blocks;
    for (auto it = blocks.begin(); it != blocks.end(); ++it) {
        if (&(*it)->data == block) {
            blocks.erase(it);
            Report(noErr);
            return;
        }
    }
    Report(HandleResult(block, false));
}

Size GetHandleSize(Handle block) {
    if (Block* own = block ? FindBlock(block) : nullptr) {
        Report(noErr);
        return own->size;
    }
    int32_t size = 0;
    bool locked = false;
    bool known = block && GetResourceHandleState(block, &size, &locked);
    Report(HandleResult(block, known));
    return known ? size : 0;
}

void HLock(Handle block) {
    Lock(block, true);
}

void HUnlock(Handle block) {
    Lock(block, false);
}

void HLockHi(Handle block) {
    Lock(block, true);
}

void MoveHHi(Handle block) {
    GetHandleSize(block); // reports whether the handle is known
}

int8_t HGetState(Handle block) {
    if (Block* own = block ? FindBlock(block) : nullptr) {
        Report(noErr);
        return own->locked ? kHandleLockedMask : 0;
    }
    int32_t size = 0;
    bool locked = false;
    bool known = block && GetResourceHandleState(block, &size, &locked);
    Report(HandleResult(block, known));
    if (!known)
        return 0;
    return int8_t(kHandleIsResourceMask | (locked ? kHandleLockedMask : 0));
}

void HSetState(Handle block, int8_t state) {
    Lock(block, (state & kHandleLockedMask) != 0);
}

OSErr MemError() {
    return State().error;
}
