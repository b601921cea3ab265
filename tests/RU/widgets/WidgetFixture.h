// The widget tests' harness: the program's stage and a state-event act (the framework's
// ProgramStageFixture), widget pictures and scripts built in memory by the collection
// builder (every picture a block of one colour whose left columns are transparent, so the
// pointer there is off the picture), a sound manager that records what it is asked to
// play, callbacks that record their runs, the application clock driven by the test, and
// mouse sequences that go through the stage, the act and the widgets' interpreters.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ApplicationTimeDriver.h"
#include "CollectionBuilding.h"
#include "MM2DPictureVisual.h"
#include "MMMouseEvent.h"
#include "MMPictureCollection.h"
#include "MMScriptCollection.h"
#include "PNGTesting.h"
#include "ProgramStageFixture.h"
#include "UUCallback.h"
#include "VLSoundManager.h"

// Logs "sound <id>" for every effect it is asked to play, and plays nothing.
class RecordingSoundManager : public VLSoundManager {
public:
    RecordingSoundManager(MMScene* scene, CallLog* log)
        : VLSoundManager(scene->GetTaskGroup(), scene->GetSoundGroup()), mLog(log) {}
    void PlaySoundEffect(MMSoundID sound, UUOwned<UUCallback>, bool looping) override {
        mLog->push_back("sound " + std::to_string(sound) + (looping ? " looping" : ""));
    }

private:
    CallLog* mLog; // borrowed: the test's
};

// Logs its name on every run, then runs the test's action, if any.
class LogCallback : public UUCallback {
public:
    LogCallback(std::string name, CallLog* log, std::function<void()> action = {})
        : mName(std::move(name)), mLog(log), mAction(std::move(action)) {}
    void Callback() override {
        mLog->push_back(mName);
        if (mAction)
            mAction();
    }

private:
    std::string mName;
    CallLog* mLog; // borrowed: the test's
    std::function<void()> mAction;
};

inline UUOwned<UUCallback> Logged(std::string name, CallLog* log,
                                  std::function<void()> action = {}) {
    return UUOwned<UUCallback>(NewObject<LogCallback>(std::move(name), log, std::move(action)));
}

// One mouse event of a sequence: what the button does, where, and how long after the
// previous event it comes.
struct MouseStep {
    enum Kind { cMove, cPress, cHold, cRelease, cLeaveStage, cAction };
    Kind kind;
    int16_t v = 0;
    int16_t h = 0;
    int32_t after = 0;            // ms the clock advances before the event
    std::function<void()> action; // cAction: what the test does between two events
};
inline MouseStep Move(int16_t v, int16_t h, int32_t after = 0) {
    return {MouseStep::cMove, v, h, after, {}};
}
inline MouseStep Press(int16_t v, int16_t h, int32_t after = 0) {
    return {MouseStep::cPress, v, h, after, {}};
}
inline MouseStep Hold(int16_t v, int16_t h, int32_t after = 0) {
    return {MouseStep::cHold, v, h, after, {}};
}
inline MouseStep Release(int16_t v, int16_t h, int32_t after = 0) {
    return {MouseStep::cRelease, v, h, after, {}};
}
inline MouseStep LeaveStage() {
    return {MouseStep::cLeaveStage, 0, 0, 0, {}};
}
inline MouseStep Do(std::function<void()> action) {
    return {MouseStep::cAction, 0, 0, 0, std::move(action)};
}

// A picture of the widgets' collection: one colour, the left columns transparent.
struct WidgetPicture {
    std::string name;
    int16_t height;
    int16_t width;
    uint32_t colour; // 0xRRGGBB
};
// One script item: its name and its records as JSON (an array of arrays of fields).
struct WidgetScriptItem {
    std::string name;
    std::string records;
};

// The four faces of a button, named "<prefix>", "<prefix> pressed", "<prefix> lit" and
// "<prefix> disabled", each of its own shade of the colour.
inline std::vector<WidgetPicture> ButtonFaces(const std::string& prefix, int16_t height,
                                              int16_t width, uint32_t colour) {
    return {{prefix, height, width, colour},
            {prefix + " pressed", height, width, colour / 2 & 0x7F7F7F},
            {prefix + " lit", height, width, colour | 0x404040},
            {prefix + " disabled", height, width, 0x808080}};
}

// The record of a rollover button with the faces of ButtonFaces(prefix) at (v, h).
inline std::string ButtonRecords(const std::string& prefix, int32_t layer, int16_t v, int16_t h,
                                 int32_t sound) {
    auto picture = [&](int at, const std::string& suffix) {
        return R"({ "at": )" + std::to_string(at) + R"(, "type": "picture", "value": ")" + prefix +
               suffix + R"(" },)";
    };
    return R"([[ { "at": 0, "type": "enum", "value": )" + std::to_string(layer) +
           R"( }, { "at": 4, "type": "point", "value": [)" + std::to_string(h) + ", " +
           std::to_string(v) + "] }," + picture(8, "") + picture(12, " pressed") +
           picture(16, " lit") + picture(20, " disabled") +
           R"( { "at": 24, "type": "enum", "value": )" + std::to_string(sound) + " } ]]";
}

// One record of fields: {offset, type, value as JSON}.
struct Field {
    int offset;
    const char* type;
    std::string value;
};
inline std::string Records(const std::vector<std::vector<Field>>& records) {
    std::string json = "[";
    for (size_t r = 0; r < records.size(); ++r) {
        json += r ? ", [" : "[";
        for (size_t f = 0; f < records[r].size(); ++f)
            json += std::string(f ? ", " : "") + R"({ "at": )" +
                    std::to_string(records[r][f].offset) + R"(, "type": ")" + records[r][f].type +
                    R"(", "value": )" + records[r][f].value + " }";
        json += "]";
    }
    return json + "]";
}
inline std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

class WidgetFixture : public ProgramStageFixture {
protected:
    static constexpr uint16_t cPictureCollection = 2;
    static constexpr uint16_t cScriptCollection = 3;
    static constexpr int16_t cTransparentColumns = 4; // left columns of every picture

    using Picture = WidgetPicture;
    using Item = WidgetScriptItem;

    // Stage, collections and act; the widgets' pictures and scripts are loaded by the
    // test with LoadWidgets.
    void SetUp() override {
        ProgramStageFixture::SetUp();
        ASSERT_TRUE(LoadCollections());
        ASSERT_TRUE(StartStage());
        act = ChangeToLoggingAct();
        ASSERT_NE(nullptr, act);
        scene = act->Scene();
        sounds = std::make_unique<RecordingSoundManager>(scene, &log);
    }
    // The widgets go before the act and its scene.
    virtual void DestroyWidgets() {}
    void TearDown() override {
        DestroyWidgets();
        sounds.reset();
        ProgramStageFixture::TearDown();
    }

    // Builds and loads the pictures and the script items (records of 32 bytes unless told);
    // item k is script id 3 << 16 | k. False after a failure of the test.
    bool LoadWidgets(const std::vector<Picture>& pictures, const std::vector<Item>& items,
                     int recordSize = 32) {
        std::string pictureSource = R"({"kind": "pictures", "collection": )" +
                                    std::to_string(cPictureCollection) + R"(, "items": [)";
        for (size_t i = 0; i < pictures.size(); ++i) {
            const Picture& picture = pictures[i];
            std::vector<uint8_t> png =
                PNGWriter::RGBA(picture.width, picture.height, Pixels(picture));
            mBuilder.WriteText(picture.name + ".png", std::string(png.begin(), png.end()));
            pictureSource += std::string(i ? "," : "") + R"({"name": ")" + picture.name +
                             R"(", "png": ")" + picture.name + R"(.png"})";
        }
        pictureSource += "]}";
        std::string scriptSource = R"({"kind": "scripts", "collection": )" +
                                   std::to_string(cScriptCollection) +
                                   R"(, "pictures": ["pictures.json"],
            "types": [ { "name": "record", "recordSize": )" +
                                   std::to_string(recordSize) + R"( } ], "items": [)";
        for (size_t i = 0; i < items.size(); ++i) {
            scriptSource += std::string(i ? "," : "") + R"({"name": ")" + items[i].name +
                            R"(", "type": "record", "records": )" + items[i].records + "}";
            mScriptIDs[items[i].name] = MMScriptID(cScriptCollection) << 16 | uint32_t(i);
        }
        scriptSource += "]}";
        bool built = mBuilder.Build(pictureSource, "pictures.col", false, "pictures.json") &&
                     mBuilder.Build(scriptSource, "widgets.scripts", false, "widgets.json");
        EXPECT_TRUE(built) << mBuilder.Errors();
        if (!built)
            return false;
        mPictureBytes = mBuilder.Bytes("pictures.col");
        MMPictureLoader* loader =
            MMPictureLoader::CreateFromMemory(mPictureBytes.data(), int32_t(mPictureBytes.size()));
        EXPECT_NE(nullptr, loader);
        if (!loader)
            return false;
        for (size_t i = 0; i < pictures.size(); ++i) {
            MMPictureID id = MMPictureCollection::GetPictureID(loader, int16_t(i));
            mPictureNames[id] = pictures[i].name;
        }
        mScriptBytes = mBuilder.Bytes("widgets.scripts");
        bool loaded = MMScriptLoader::CreateFromMemory(mScriptBytes.data(),
                                                       int32_t(mScriptBytes.size())) != nullptr;
        EXPECT_TRUE(loaded);
        return loaded;
    }

    MMScriptID Script(const std::string& name) const { return mScriptIDs.at(name); }
    // The name of the picture the visual shows: "none" without one.
    std::string Face(const MM2DPictureVisual* visual) const {
        auto found = mPictureNames.find(visual->GetPicture().GetPictureID());
        return found == mPictureNames.end() ? "none" : found->second;
    }

    void Send(const MouseStep& step) {
        clock.Advance(step.after);
        if (step.kind == MouseStep::cAction) {
            step.action();
            return;
        }
        if (step.kind == MouseStep::cLeaveStage) {
            MMNoMouseEvent none;
            none.time = clock.Now();
            stage->ProcessNoMouseEvent(none);
            return;
        }
        static const uint32_t flags[] = {0,
                                         MMMouseEvent::cButtonPressed | MMMouseEvent::cButtonHeld,
                                         MMMouseEvent::cButtonHeld, MMMouseEvent::cButtonReleased};
        MMMouseEvent event;
        event.time = clock.Now();
        event.point = UUPointBase<>(step.v, step.h);
        event.flags = flags[step.kind];
        stage->ProcessMouseEvent(event);
    }
    // Sends the steps; after each, when a watched visual's face changed, logs
    // "<label> <face>".
    void Run(const std::vector<MouseStep>& steps) {
        for (const MouseStep& step : steps) {
            Send(step);
            LogFaces();
        }
    }
    void Watch(std::string label, const MM2DPictureVisual* visual) {
        mWatched.push_back({std::move(label), visual, Shown(visual)});
    }
    // Before the watched visuals go.
    void StopWatching() { mWatched.clear(); }
    // The face, or "hidden" for a hidden visual.
    std::string Shown(const MM2DPictureVisual* visual) const {
        return visual->GetVisibility() ? Face(visual) : "hidden";
    }
    void LogFaces() {
        for (Watched& watched : mWatched) {
            std::string face = Shown(watched.visual);
            if (face != watched.face)
                log.push_back(watched.label + " " + face);
            watched.face = face;
        }
    }

    ApplicationTimeDriver clock;
    LoggingStateAct* act = nullptr;
    VLCommonScene* scene = nullptr;
    std::unique_ptr<RecordingSoundManager> sounds;

private:
    struct Watched {
        std::string label;
        const MM2DPictureVisual* visual;
        std::string face;
    };
    // Rows of RGBA pixels: the colour, opaque, but for the transparent left columns.
    static std::vector<uint8_t> Pixels(const Picture& picture) {
        std::vector<uint8_t> pixels;
        for (int16_t v = 0; v < picture.height; ++v)
            for (int16_t h = 0; h < picture.width; ++h) {
                bool clear = h < cTransparentColumns;
                pixels.push_back(uint8_t(picture.colour >> 16));
                pixels.push_back(uint8_t(picture.colour >> 8));
                pixels.push_back(uint8_t(picture.colour));
                pixels.push_back(clear ? 0 : 255);
            }
        return pixels;
    }

    CollectionBuilder mBuilder;
    std::vector<uint8_t> mPictureBytes;
    std::vector<uint8_t> mScriptBytes;
    std::map<std::string, MMScriptID> mScriptIDs;
    std::map<MMPictureID, std::string> mPictureNames;
    std::vector<Watched> mWatched;
};
