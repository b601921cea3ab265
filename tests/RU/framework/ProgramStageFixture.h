// The program's stage on the engine tests' fake host, with the preferences, user folders
// and strings of a test user, a stage script built by the collection builder (collection
// 0: the stage script, a picture library item, a common scene item and its background), a
// background picture in collection 1, and a state-event act made of recording states.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActFixtures.h"
#include "CollectionBuilding.h"
#include "FakeStageHost.h"
#include "MMPictureCollection.h"
#include "MMScriptCollection.h"
#include "PictureLoading.h"
#include "RecordingRenderer.h"
#include "ScopedResourceFileErrorHandler.h"
#include "UserFolderFixture.h"
#include "VLScene.h"
#include "VLStage.h"
#include "VLStateEventAct.h"

using CallLog = std::vector<std::string>;

// Records its entering and leaving and the calls of its handler, which runs the test's
// action.
class LoggingState : public VLState {
public:
    LoggingState(VLStateEventAct* act, std::string name, CallLog* log)
        : VLState(act), mName(std::move(name)), mLog(log) {}
    ~LoggingState() override { mLog->push_back(mName + " deleted"); }
    void Enter() override { mLog->push_back(mName + " enter"); }
    void Leave() override { mLog->push_back(mName + " leave"); }
    void Handle(long argument) {
        mLog->push_back(mName + " handle " + std::to_string(argument));
        if (action)
            action(this);
    }

    std::function<void(LoggingState*)> action;

private:
    std::string mName;
    CallLog* mLog; // borrowed: the test's
};

class LoggingSet : public VLSet {
public:
    LoggingSet(VLStateEventAct* act, std::string name, CallLog* log)
        : VLSet(act), mName(std::move(name)), mLog(log) {}
    void Enter() override { mLog->push_back(mName + " enter"); }
    void Leave() override { mLog->push_back(mName + " leave"); }

private:
    std::string mName;
    CallLog* mLog;
};

inline UURefCount<RUEvent> LoggedEvent(long argument) {
    return RUMakeEvent<RUClassEvent1Parameter<LoggingState>>(&LoggingState::Handle, argument);
}

// A live act in small: states 0 to 2 named S0 to S2, a set "A" holding S1 and S2 and a set
// "B" holding S2, and a common scene over the fixture's scene item.
class LoggingStateAct : public VLStateEventAct {
public:
    LoggingStateAct(VLStage* stage, CallLog* log, MMScriptID sceneID) : VLStateEventAct(stage) {
        for (int32_t key = 0; key < 3; ++key)
            AddState(key, UUOwned<VLState>(
                              NewObject<LoggingState>(this, "S" + std::to_string(key), log)));
        a = std::make_unique<LoggingSet>(this, "A", log);
        b = std::make_unique<LoggingSet>(this, "B", log);
        a->AddState(GetState(1));
        a->AddState(GetState(2));
        b->AddState(GetState(2));
        GetStateManager()->AddStateSet(a.get());
        GetStateManager()->AddStateSet(b.get());
        SetScene(UUOwned<MMScene>(
            NewObject<VLCommonScene>(GetSceneServices(), GetEnclosure(), sceneID)));
    }
    LoggingState* State(VLStateEnum key) const { return static_cast<LoggingState*>(GetState(key)); }
    VLCommonScene* Scene() const { return static_cast<VLCommonScene*>(GetScene()); }

    std::unique_ptr<LoggingSet> a;
    std::unique_ptr<LoggingSet> b;
};

class LoggingStateActFactory : public MMActFactory {
public:
    LoggingStateActFactory(CallLog* log, MMScriptID sceneID) : mLog(log), mSceneID(sceneID) {}
    UUOwned<MMAct> CreateAct(MMStage* stage) const override {
        lastAct = NewObject<LoggingStateAct>(static_cast<VLStage*>(stage), mLog, mSceneID);
        return UUOwned<MMAct>(lastAct);
    }
    mutable LoggingStateAct* lastAct = nullptr;

private:
    CallLog* mLog;
    MMScriptID mSceneID;
};

class ProgramStageFixture : public UserFolderFixture {
protected:
    static constexpr MMScriptID cSceneID = 2; // item 2 of collection 0
    static constexpr int32_t cBackgroundLayer = 3;

    // Records of the stage script, as JSON; the picture library's thumbnail size 96 x 72.
    std::string stageRecords = R"([ [ { "at": 0, "type": "u16", "value": 0 },
                                     { "at": 2, "type": "script", "value": "Scene" } ],
                                   [ { "at": 0, "type": "u16", "value": 3 },
                                     { "at": 2, "type": "script", "value": "Library" } ] ])";

    void SetUp() override {
        UserFolderFixture::SetUp();
        MakeUserFolders("Pictures", "Videos");
    }
    void TearDown() override {
        if (stage) {
            MMNoActFactory none;
            stage->ChangeAct(none);
            stage->SetDisplayServices(nullptr);
            stage = UUOwned<VLStage>();
        }
        MMScriptCollection::ShutDownCollections();
        MMPictureCollection::ShutDownCollections();
    }

    // Loads the picture and script collections; false after a failure of the test.
    bool LoadCollections() {
        MMPictureLoader* pictures =
            mPictures.Load({DirectPicture(BackgroundRows(), 0, false, false)}, false, 1);
        if (!pictures)
            return false;
        backgroundPicture = MMPictureCollection::GetPictureID(pictures, 0);
        std::string source = R"({ "kind": "scripts", "collection": 0,
          "types": [ { "name": "record", "recordSize": 12 } ],
          "items": [
            { "name": "Stage", "type": "record", "records": )" +
                             stageRecords + R"( },
            { "name": "Library", "type": "record", "records": [
              [ { "at": 8, "type": "size", "value": [96, 72] } ],
              [ { "at": 8, "type": "size", "value": [1, 1] } ] ] },
            { "name": "Scene", "type": "record", "records": [
              [ { "at": 2, "type": "script", "value": "Background" } ] ] },
            { "name": "Background", "type": "record", "records": [
              [ { "at": 0, "type": "enum", "value": )" +
                             std::to_string(backgroundPicture) + R"( },
                { "at": 4, "type": "point", "value": [30, 20] },
                { "at": 8, "type": "enum", "value": )" +
                             std::to_string(cBackgroundLayer) + R"( } ] ] },
            { "name": "Other library", "type": "record", "records": [
              [ { "at": 8, "type": "size", "value": [40, 30] } ] ] } ] })";
        bool built = mBuilder.Build(source, "stage.scripts", false);
        EXPECT_TRUE(built) << mBuilder.Errors();
        if (!built)
            return false;
        mScripts = mBuilder.Bytes("stage.scripts");
        return MMScriptLoader::CreateFromMemory(mScripts.data(), int32_t(mScripts.size()));
    }

    // The background: 40 rows of 60 pixels, red growing down, green growing right.
    static std::vector<std::vector<uint32_t>> BackgroundRows() {
        std::vector<std::vector<uint32_t>> rows(40, std::vector<uint32_t>(60));
        for (uint32_t v = 0; v < 40; ++v)
            for (uint32_t h = 0; h < 60; ++h)
                rows[v][h] = (v * 6) << 16 | (h * 4) << 8 | 0x80;
        return rows;
    }

    // Makes and starts the stage; false when the stage refused to start.
    bool StartStage() {
        stage = VLStage::Create(&host, nullptr);
        if (!stage)
            return false;
        host.stage = stage.Get();
        stage->Start();
        stage->OnGainFocus();
        stage->SetDisplayServices(&display);
        return true;
    }

    LoggingStateAct* ChangeToLoggingAct() {
        LoggingStateActFactory factory(&log, cSceneID);
        stage->ChangeAct(factory);
        return factory.lastAct;
    }

    // One stage pass: tasks (the machine's tick), then the offscreen update that schedules
    // the next tick.
    void Pass() {
        mTime += 20;
        stage->RunTasks(mTime);
        stage->UpdateOffscreen();
    }
    void Click(int16_t v, int16_t h, uint32_t flags = MMMouseEvent::cButtonPressed) {
        MMMouseEvent event;
        event.point = UUPointBase<>(v, h);
        event.flags = flags;
        stage->ProcessMouseEvent(event);
    }

    CallLog log;
    FakeStageHost host;
    RendererDisplayServices display;
    UUOwned<VLStage> stage;
    MMPictureID backgroundPicture = -1;

private:
    ScopedResourceFileErrorHandler mHandler;
    PictureFiles mPictures;
    CollectionBuilder mBuilder;
    std::vector<uint8_t> mScripts;
    int32_t mTime = 0;
};
