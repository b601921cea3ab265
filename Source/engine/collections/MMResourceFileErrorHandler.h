// The kinds and error codes of the collection files, and the process-wide handler that
// records the first failure of any of them: once it holds one, every later operation of
// every collection file fails at once.
#pragma once

#include <cstdint>

#include "UUDirectory.h"
#include "UUFixedSizeString.h"

struct MMResourceFileErrors {
    enum ResourceType : int32_t {
        cPictures = 1,
        cSounds = 2,
        cScripts = 3,
    };

    enum ResourceError : int32_t {
        cAlreadyReported = 0,  // a step failed without a code of its own
        cOpenForReading = 1,   // the file cannot be opened for reading
        cOpenForWriting = 2,   // the file cannot be opened for writing, or reopened
        cClose = 3,            // closing the file fails
        cBadHeader = 4,        // header text, byte-order mark or container version
        cBadVersion = 5,       // a subfile or section version
        cBadTimeStamp = 6,     // neither stamp is the one the program holds
        cBadCheckSum = 7,      // the checksum does not match
        cRead = 8,             // a read fails, or the file holds less than it claims
        cWrite = 9,            // a write fails, or the file cannot be cut to length
        cSeek = 10,            // a seek fails
        cWrongScriptCode = 12, // the texts are for another script system
    };
};

class MMResourceFileErrorHandler {
public:
    virtual ~MMResourceFileErrorHandler() = default;

    virtual bool IsOkay() const = 0;
    // Records a failure; answers IsOkay() afterwards.
    virtual bool Report(MMResourceFileErrors::ResourceType type,
                        MMResourceFileErrors::ResourceError error, int32_t streamError,
                        const UUDirectory& directory, const UUFileSystemString<256>& name) = 0;
};

// Keeps the first failure and is never okay again.
class MMSimpleResourceFileErrorHandler : public MMResourceFileErrorHandler {
public:
    bool IsOkay() const override { return mOkay; }
    bool Report(MMResourceFileErrors::ResourceType type, MMResourceFileErrors::ResourceError error,
                int32_t streamError, const UUDirectory& directory,
                const UUFileSystemString<256>& name) override;

    MMResourceFileErrors::ResourceType GetResourceType() const { return mType; }
    MMResourceFileErrors::ResourceError GetError() const { return mError; }
    int32_t GetExtra() const { return mExtra; }
    const UUDirectory& GetDirectory() const { return mDirectory; }
    const UUFileSystemString<256>& GetName() const { return mName; }

private:
    bool mOkay = true;
    MMResourceFileErrors::ResourceType mType = MMResourceFileErrors::cPictures;
    MMResourceFileErrors::ResourceError mError = MMResourceFileErrors::cAlreadyReported;
    int32_t mExtra = 0; // the file's stream error at the time of the report
    UUDirectory mDirectory;
    UUFileSystemString<256> mName;
};
