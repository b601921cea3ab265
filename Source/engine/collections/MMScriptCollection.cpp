// The script collections' registry and the loader that reads script items from an open
// script file, converting the records of big-endian files.
#include "MMScriptCollection.h"

#include <cstring>

#include "ALMemtools.h"
#include "MMScriptFile.h"
#include "UUPulseTaskManager.h"
#include "UUReader.h"
#include "UURefCountBase.h"

// Keeps script collections findable by a 16-bit id and fills script views from an open file. A
// collection enters the shared registry in its constructor and leaves it in its destructor, and
// script ids lead back to it through that registry. The loader's factories open a file and pass it
// to Adopt, which checks it before building the loader that then owns it. GetScriptInfo reads one
// item per call into a fresh buffer, which the info takes over.
MMGenericCollection MMScriptCollection::allCollections;

MMScriptCollection::MMScriptCollection(uint16_t id) : mCollectionId(id) {
    allCollections.Add(this, id);
}

MMScriptCollection::~MMScriptCollection() {
    allCollections.Remove(this, mCollectionId);
}

MMScriptCollection* MMScriptCollection::GetCollection(MMScriptID scriptID) {
    return static_cast<MMScriptCollection*>(allCollections.Get(uint16_t(scriptID >> 16)));
}

MMScriptID MMScriptCollection::GetScriptID(const MMScriptCollection* collection, int16_t item) {
    // A collection whose id was taken is not in the registry, so an id made from it would lead to
    // the other collection.
    if (!collection || !collection->IsRegistered())
        return cNoScriptID;
    // Item 5 of collection 3 gives 0x00030005. The 16-bit cast keeps a negative item from
    // spreading its sign over the collection id.
    return (MMScriptID(collection->mCollectionId) << 16) | uint16_t(item);
}

void MMScriptCollection::ShutDownCollections() {
    MMCollectionOf<MMScriptCollection>::DeleteAll(allCollections);
}

MMScriptLoader* MMScriptLoader::Create(const UUDirectory& directory,
                                       const UUFileSystemString<256>& name) {
    MMScriptFile* file = ALNewMustSucceed<MMScriptFile>();
    return Adopt(file, file->OpenForReading(directory, name, false, false));
}

MMScriptLoader* MMScriptLoader::CreateFromMemory(const void* bytes, int32_t size) {
    MMScriptFile* file = ALNewMustSucceed<MMScriptFile>();
    return Adopt(file, file->OpenForReadingFromMemory(bytes, size, false, false));
}

MMScriptLoader* MMScriptLoader::Adopt(MMScriptFile* file, bool opened) {
    bool ok = opened && file->VerifyTimeStamp() && file->VerifyLanguageCode();
    // A second loader under the same id would stay outside the registry, which is what deletes
    // loaders, so the file is refused before one is built.
    if (ok && allCollections.Get(file->GetCollectionId()))
        ok = file->ReportRefusal();
    if (!ok) {
        file->Finalize();
        delete file;
        return nullptr;
    }
    return new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
        MMScriptLoader(file->GetCollectionId(), file);
}

MMScriptLoader::~MMScriptLoader() {
    mFile->Finalize();
    delete mFile;
}

bool MMScriptLoader::GetItemShape(int16_t item, uint32_t* recordCount, uint32_t* recordSize) const {
    if (item < 0 || item >= mFile->GetItemCount())
        return false;
    int16_t type = mFile->GetItemType(item);
    if (type < 0 || type >= mFile->GetTypeCount())
        return false;
    // The file's checks on opening keep the records inside the item.
    *recordCount = uint32_t(mFile->GetItemRecordCount(item));
    *recordSize = uint32_t(mFile->GetTypeRecordSize(type));
    return true;
}

void MMScriptLoader::GetScriptInfo(MMGenericScriptInfo* info, int16_t item) {
    // Released first, so that every early return below leaves the info empty.
    info->Release();
    uint32_t recordCount = 0;
    uint32_t recordSize = 0;
    if (!GetItemShape(item, &recordCount, &recordSize))
        return;
    uint32_t size = uint32_t(mFile->GetDataSize(item));
    // One byte more than the item, a zero that ends any text of the string area.
    char* data = ALMemtoolsTemplateNewArray(static_cast<char*>(nullptr), size + 1,
                                            ALMemtools::defaultSafeAllocator, ALMemtools::cMayFail);
    if (!data)
        return;
    data[size] = 0;
    UUPulseTaskManager::Run();
    if (!mFile->ReadItemData(item, data)) {
        ALMemtoolsTemplateDeleteArray(data);
        return;
    }
    // The info takes the buffer only after a complete read, with a count of one for itself.
    info->data = data;
    info->refCount = UURefCountBase::Allocate();
    *info->refCount = 1;
    info->dataSize = size;
    info->recordCount = recordCount;
    info->recordSize = recordSize;
    info->itemCount = uint16_t(mFile->GetItemCount());
    info->totalGlobalItemCount = mFile->GetTotalGlobalItemCount();
    info->totalLocalItemCount = mFile->GetTotalLocalItemCount();
    info->baseEnumRange = mFile->GetBaseEnumRange();
    info->swapped = mFile->GetByteOrder() == UUReader::cBigEndian;
    // Only the record area is swapped, as 16-bit values: 10 records of 6 bytes make 30 of them.
    // The text after it stays as read.
    if (info->swapped)
        UUReader::SwapBytes(reinterpret_cast<int16_t*>(data), recordCount * recordSize / 2);
}
