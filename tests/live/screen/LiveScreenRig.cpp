// The live screen's test rig: shipped data, user, cameras, dialogs, stage and live act.
#include "LiveScreenRig.h"

#include "CameraRig.h"
#include "FakeDialogSystem.h"
#include "FakeStageHost.h"
#include "MMKeyEvent.h"
#include "RecordingRenderer.h"
#include "ShippedData.h"
#include "UserFolderFixture.h"
#include "VLLiveAct.h"
#include "VLStage.h"

namespace {

// The user of one test, without running as a test of its own.
class LiveUser : public UserFolderFixture {
public:
    // This object is a plain member of the rig, so the test framework does not call SetUp on it;
    // the constructor makes the folders instead.
    LiveUser() { MakeUserFolders("Pictures", "Movies"); }
    // The framework declares this pure virtual, so the class needs a body for it before an object
    // can be made.
    void TestBody() override {}
};

class LiveActFactory : public MMActFactory {
public:
    // The stage gets ownership, while the factory keeps a plain pointer so that Start can return
    // the act by its own type.
    UUOwned<MMAct> CreateAct(MMStage* stage) const override {
        act = new VLLiveAct(static_cast<VLStage*>(stage));
        return UUOwned<MMAct>(act);
    }
    // Mutable because CreateAct is const. It owns nothing and stays null if no act was created,
    // which is what Start then returns.
    mutable VLLiveAct* act = nullptr;
};

} // namespace

// Members are built in this order and destroyed in reverse. The stage comes after the host and
// display it points to, and the scoped dialogs after the dialogs whose address they take.
struct LiveScreenRig::Parts {
    LiveUser user;
    ShippedData data{VISTREL_RESOURCES};
    CameraRig cameras;
    FakeDialogSystem dialogs;
    ScopedFakeDialogs scopedDialogs{&dialogs};
    FakeStageHost host;
    RendererDisplayServices display;
    UUOwned<VLStage> stage;
    int32_t time = 0;
    size_t copiedSeen = 0;
};

LiveScreenRig::LiveScreenRig() : mParts(new Parts) {}

// Takes the stage down in steps while the other parts still exist: first the act is replaced by
// none, then the display is detached, then the stage is released. There is no stage if Start was
// not called or failed.
LiveScreenRig::~LiveScreenRig() {
    if (mParts->stage) {
        MMNoActFactory none;
        mParts->stage->ChangeAct(none);
        mParts->stage->SetDisplayServices(nullptr);
        mParts->stage = UUOwned<VLStage>();
    }
}

bool LiveScreenRig::HasData() const {
    return mParts->data.IsLoaded();
}

void LiveScreenRig::AddCamera(int index, const std::string& card,
                              const std::vector<LiveCameraSize>& sizes, uint16_t vendor,
                              uint16_t product) {
    // The header has its own size type so that tests can avoid the camera's headers; the sizes are
    // converted here.
    std::vector<CameraSize> converted;
    for (const LiveCameraSize& size : sizes)
        converted.push_back({size.width, size.height});
    mParts->cameras.AddCamera(index, card, converted, vendor, product);
}

void LiveScreenRig::SetPlugged(int index, bool plugged) {
    mParts->cameras.devices.SetPlugged("/dev/video" + std::to_string(index), plugged);
}

VLLiveAct* LiveScreenRig::Start() {
    mParts->stage = VLStage::Create(&mParts->host, nullptr);
    if (!mParts->stage)
        return nullptr;
    // The host needs the stage pointer before the calls below. The act is created last, on a stage
    // already started, focused and given a display.
    mParts->host.stage = mParts->stage.Get();
    mParts->stage->Start();
    mParts->stage->OnGainFocus();
    mParts->stage->SetDisplayServices(&mParts->display);
    LiveActFactory factory;
    mParts->stage->ChangeAct(factory);
    return factory.act;
}

void LiveScreenRig::Pass() {
    // Time moves only here, 20 a pass, so the first pass runs at 20 and twelve passes reach 240.
    // Tasks run before the two updates, so what they change can be drawn in the same pass.
    mParts->time += 20;
    mParts->stage->RunTasks(mParts->time);
    mParts->stage->UpdateOffscreen();
    mParts->stage->UpdateScreen();
}

void LiveScreenRig::Key(uint16_t virtualKey) {
    MMKeyEvent event;
    event.virtualKey = virtualKey;
    mParts->stage->ProcessKeyEvent(event);
}

std::vector<std::string> LiveScreenRig::Notices() const {
    std::vector<std::string> texts;
    for (const FakeDialogSystem::Box& box : mParts->dialogs.Boxes()) {
        // The item texts are joined with nothing between them; a box without items gives just its
        // title and ": ".
        std::string text = box.contents.title + ": ";
        for (const DialogItem& item : box.contents.items)
            text += item.text;
        texts.push_back(text);
    }
    return texts;
}

VLPreferenceManager* LiveScreenRig::Preferences() const {
    return mParts->stage ? mParts->stage->GetPreferenceManager() : nullptr;
}

bool LiveScreenRig::CopiedInto(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    // The display's list keeps growing, so copiedSeen marks where the last call stopped: after
    // five boxes the next call starts at index 5. Each call uses up what it looked at, whatever
    // box it asked about, and a second call with no new copies returns false.
    const std::vector<UUBoxBase<>>& copied = mParts->display.GetCopiedBoxes();
    MMRegion region;
    for (size_t i = mParts->copiedSeen; i < copied.size(); ++i)
        region.Union(copied[i]);
    mParts->copiedSeen = copied.size();
    return region.Intersects(UUBoxBase<>(top, left, bottom, right));
}
