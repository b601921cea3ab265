// The handler that keeps the first failure of the collection files.
#include "MMResourceFileErrorHandler.h"

// Copies the details of the first report and ignores those of later ones, so follow-on failures
// cannot hide the original cause; the answer is false for the first report as well.
bool MMSimpleResourceFileErrorHandler::Report(MMResourceFileErrors::ResourceType type,
                                              MMResourceFileErrors::ResourceError error,
                                              int32_t streamError, const UUDirectory& directory,
                                              const UUFileSystemString<256>& name) {
    if (mOkay) {
        mType = type;
        mError = error;
        mExtra = streamError;
        mDirectory = directory;
        mName = name;
        mOkay = false;
    }
    return mOkay;
}
