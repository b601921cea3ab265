// The framework's cursors: monochrome and colour cursors from resources, the obscured
// cursor (hidden until the mouse moves) and the animated cursor, a pulse task that steps
// through its frames on the application clock.
#pragma once

#include <cstdint>

#include "Cursors.h"
#include "UUOwned.h"
#include "UUPulseTask.h"
#include "UUVector.h"

class MFCursor {
public:
    MFCursor() = default;
    MFCursor(const MFCursor&) = delete;
    MFCursor& operator=(const MFCursor&) = delete;
    virtual ~MFCursor() = default;
    // Leaves no current cursor behind when this one is current.
    virtual void Finalize();
    virtual void StartUpShow() {}
    virtual void Show() = 0;
    virtual void ShutDownShow() {}

    // 'crsr' id as a colour cursor, else 'CURS' id as a monochrome one, else empty.
    static UUOwned<MFCursor> CreateCursorFromResource(int16_t id);
    // Frames from the count resource ids; empty when one of them cannot be made.
    static UUOwned<MFCursor> CreateAnimatedCursor(int16_t count, int32_t period, ...);
};

class MFMonochromeCursor : public MFCursor {
public:
    explicit MFMonochromeCursor(const Cursor& face) : mCursor(face) {}
    void Show() override;

private:
    Cursor mCursor;
};

class MFColorCursor : public MFCursor {
public:
    // Takes the handle over.
    explicit MFColorCursor(CCrsrHandle cursor) : mCursor(cursor) {}
    ~MFColorCursor() override { DisposeCCursor(mCursor); }
    void Show() override;

private:
    CCrsrHandle mCursor;
};

class MFObscuredCursor : public MFCursor {
public:
    void Show() override { ObscureCursor(); }
};

class MFAnimatedCursor : public MFCursor, private UUPulseTask {
public:
    // The frames are taken over; period in milliseconds.
    MFAnimatedCursor(int32_t period, UUVector<UUOwned<MFCursor>>& frames);
    ~MFAnimatedCursor() override = default;
    void StartUpShow() override;
    void Show() override;
    void ShutDownShow() override;

    MFCursor* GetShownFrame() const { return mShownFrame; }
    int32_t GetStartTime() const { return mStartTime; }
    // One turn of the pulse task, for the manager and for tests: the milliseconds until the
    // next frame boundary.
    int32_t Run() override;

private:
    int32_t mPeriod;
    int32_t mStartTime = 0;
    UUVector<UUOwned<MFCursor>> mFrames;
    MFCursor* mShownFrame = nullptr; // one of mFrames
};

class MFCursorManager {
public:
    // Makes the cursor current: the previous one shuts down its showing, the new one starts
    // it and, while the application is in front, shows.
    static void SetCursor(MFCursor* cursor);
    static MFCursor* currentCursor;
};
