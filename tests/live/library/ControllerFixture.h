// The library controller's harness: a temporary folder of files whose thumbnails come from
// the media tests' counting picture reader (every listed name gets a flat picture), the
// still list over it, a library on the stage's scene, and the message boxes it would show
// logged as "message <id>".
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "LibraryFixture.h"
#include "MediaTesting.h"
#include "TemporaryFolder.h"
#include "VLMediaSources.h"
#include "VLPictureLibrary.h"

class MessageLog : public RUOneArgumentCallback<long> {
public:
    explicit MessageLog(CallLog* log) : mLog(log) {}
    void Callback() override { mLog->push_back("message " + std::to_string(mArgument)); }

private:
    CallLog* mLog; // borrowed: the test's
};

class ControllerFixture : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        NewFolder();
    }
    // An empty folder of its own; the old one goes.
    void NewFolder() {
        files = std::make_unique<TemporaryFolder>();
        ASSERT_TRUE(files->IsValid());
        folder = FolderAt(files->Path());
    }
    void RemoveFile(const std::string& name) {
        std::error_code ignored;
        std::filesystem::remove(files->PathOf(name), ignored);
    }
    void DestroyWidgets() override { library.reset(); }
    // n files "f00.jpg" ... of one time, so listed by name, the last first: list index i
    // is "f<n - 1 - i>.jpg".
    void MakeFiles(int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            AddFile(FileName(i));
    }
    void AddFile(const std::string& name, size_t size = 10) {
        files->MakeFile(name, size);
        reader.SetPicture(name, {40, 30, 0x3080C0});
    }
    static std::string FileName(int32_t i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%02d.jpg", int(i));
        return name;
    }
    void MakeLibrary(VLVideoPlayer* player = nullptr, VLThumbnailDataManager* list = nullptr) {
        library = std::make_unique<VLPictureLibrary>(scene, Script("Library"),
                                                     list ? *list : stills, player, itemClicked);
        library->SetMessageCallback(
            UUOwned<RUOneArgumentCallback<long>>(NewObject<MessageLog>(&log)));
    }
    VLPictureLibraryUI* Strip() const { return library->GetStrip(); }
    std::string SelectedName() const { return Strip()->GetSelectedEntry().mName.GetString(); }
    std::string NameAt(int32_t listIndex) const {
        return stills.GetEntries()[listIndex]->mEntry.mName.GetString();
    }
    // Selects the list index and shows it in the cell.
    void Arrange(int32_t selected, int32_t cell) {
        Strip()->SetCurrentlySelectedItemByThumbnailListIndex(selected);
        Strip()->PositionCurrentlySelectedItemAtMoleculeIndex(cell);
        log.clear();
        TakeQueuedEvents();
    }

    std::unique_ptr<TemporaryFolder> files;
    UUDirectory folder;
    CountingPictureReader reader;
    VLScopedThumbnailPictureReader readerInstalled{&reader};
    VLStillThumbnailDataManager stills{UUDeltaBase<>(cThumbnailHeight, cThumbnailWidth)};
    VLVideoThumbnailDataManager movies{UUDeltaBase<>(cThumbnailHeight, cThumbnailWidth)};
    std::unique_ptr<VLPictureLibrary> library;
};
