// Tests of the program's text fields on the program's stage: what the numeric and file-name
// fields let through, and how Return, Enter, Escape and a press elsewhere end an edit.
#include "VL2DLineTextEditMolecule.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FixedAdvanceFont.h"
#include "MMCommand.h"
#include "ProgramStageFixture.h"
#include "TextUtilities.h"

namespace {

// Picks the field class that Make creates: the unfiltered base field or one of the two with a
// character filter.
enum class Kind { plain, numeric, fileName };

// Counts the accepts and escapes of the field it watches.
struct Owner {
    // The text is fetched when the command runs, not when the key is pressed, so the log shows
    // what the field holds at that moment.
    void Accept() { log->push_back("accept " + text()); }
    void Escape() { log->push_back("escape"); }
    CallLog* log;
    std::function<std::string()> text;
};

// Exposes the click-outside callback, to see its registrations.
template <class Base> class Exposed : public Base {
public:
    using Base::Base;
    UUCallback* ClickOutside() const { return Base::GetClickOutsideCallback(); }
};

// Each test runs on a started stage with a logging act, whose scene holds the field. One field
// exists at a time: Make creates it and DestroyField or the tear-down removes it, so a test that
// loops over cases must destroy the field before making the next.
class TextFieldTest : public ProgramStageFixture {
protected:
    void SetUp() override {
        ProgramStageFixture::SetUp();
        ASSERT_TRUE(LoadCollections());
        ASSERT_TRUE(StartStage());
        act = ChangeToLoggingAct();
        ASSERT_NE(nullptr, act);
        scene = act->Scene();
        owner.log = &log;
        // Reads through the member rather than a captured pointer, so an accept that ran after
        // DestroyField would log "(gone)" instead of touching a deleted field.
        owner.text = [this] { return field ? std::string(field->GetTextBuffer()) : "(gone)"; };
    }
    // The field belongs to the scene's world, so it goes before the base class takes the stage
    // down.
    void TearDown() override {
        if (field)
            DestroyField();
        ProgramStageFixture::TearDown();
    }

    // A focused field whose box is (28, 100, 43, 200).
    VL2DLineTextEditMolecule* Make(Kind kind) {
        MM2DLineTextEditInfo info;
        info.font = &font;
        // The point is vertical first and gives the baseline: the box reaches from 12 above 40 to
        // 3 below it.
        info.location = UUPointBase<>(40, 100);
        info.verticalAlignment = cVerticalAlignBaseline;
        info.layer = 20;
        UUOwned<UUCallback> escape(NewObject<UUClassCallback<Owner>>(&owner, &Owner::Escape));
        if (kind == Kind::numeric)
            field = NewObject<Exposed<VL2DNumericLineTextEditMolecule>>(scene, info, escape);
        else if (kind == Kind::fileName)
            field = NewObject<Exposed<VL2DFilenameEntryTextEditMolecule>>(scene, info, escape);
        else
            field = NewObject<Exposed<VL2DLineTextEditMolecule>>(scene, info, escape);
        // Accept is a command in the scene's task group, so it runs in a later pass and not inside
        // the key or mouse event that causes it.
        field->SetAcceptCommand(
            MMCreateClassCommand(scene->GetTaskGroup(), &owner, &Owner::Accept));
        // Keys are sent to the stage, not to the field, so the field needs the focus to receive
        // them.
        field->GrabFocus();
        return field;
    }
    void DestroyField() {
        UUDestroyOwnedObject(field);
        // Clearing the pointer keeps TearDown from destroying the field a second time.
        field = nullptr;
    }
    UUCallback* ClickOutside() const {
        // Valid only for a field made with Kind::plain. The filtered kinds are other
        // instantiations of Exposed, unrelated to this one, and the cast would not notice.
        return static_cast<Exposed<VL2DLineTextEditMolecule>*>(field)->ClickOutside();
    }
    void Key(uint16_t virtualKey) {
        MMKeyEvent event;
        event.virtualKey = virtualKey;
        stage->ProcessKeyEvent(event);
    }
    void Type(const std::string& keys) {
        // The cast keeps bytes above 127 positive where char is signed: 0xE9 has to arrive as 233,
        // not as -23.
        for (char c : keys)
            stage->ProcessKeyEvent(KeyOf(uint8_t(c)));
    }
    std::string Text() const { return field->GetTextBuffer(); }
    bool CaretShown() const { return field->GetCaretVisual()->IsVisible(); }

    FixedAdvanceFont font; // before the stage goes: the fields are torn down first
    LoggingStateAct* act = nullptr;
    VLCommonScene* scene = nullptr;
    VL2DLineTextEditMolecule* field = nullptr;
    Owner owner;
};

// Refused characters are dropped one by one and the rest stay in order: typing "-3 +4.5" into a
// numeric field leaves "345". The plain field shows that it is the filters, not the base field,
// that refuse bytes above 127.
TEST_F(TextFieldTest, FiltersLetThroughOnlyTheirCharacters) {
    struct Case {
        const char* name;
        Kind kind;
        std::string keys;
        std::string text;
    } const cases[] = {
        {"numeric: letters refused", Kind::numeric, "a1b2", "12"},
        {"numeric: signs, space and point refused", Kind::numeric, "-3 +4.5", "345"},
        {"numeric: bytes above 127 refused", Kind::numeric,
         "1\xB5\xE9\xFF"
         "2",
         "12"},
        {"numeric: control characters refused", Kind::numeric, "\t7\x7F", "7"},
        {"file name: refused set", Kind::fileName, "my.p/1", "myp1"},
        {"file name: all twelve refused", Kind::fileName, "*?.,:;\"<>\\/|", ""},
        {"file name: space and other punctuation kept", Kind::fileName, "a b-c_(1)!", "a b-c_(1)!"},
        {"file name: bytes above 127 refused", Kind::fileName, "\xE9t\xE9\x80\xFF", "t"},
        {"file name: control characters refused", Kind::fileName, "\tx\x7F\x1F", "x"},
        {"plain field: bytes above 127 kept", Kind::plain, "\xE9t\xE9", "\xE9t\xE9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.kind);
        Type(c.keys);
        EXPECT_EQ(c.text, Text());
        DestroyField();
    }
}

TEST_F(TextFieldTest, FiltersRefuseDoubleByteCharactersTypedOrPasted) {
    // Under this script 0x82 starts a two-byte character. The scope lasts for the whole test, so
    // typing and pasting both run under it.
    ScopedSystemScript script(smDoubleByteTestScript);
    for (Kind kind : {Kind::numeric, Kind::fileName}) {
        SCOPED_TRACE(kind == Kind::numeric ? "numeric" : "file name");
        Make(kind);
        MMKeyEvent wide = KeyOf(0x82);
        // One key event carries both bytes. Taken alone, 0x60 is a plain backquote, so a filter
        // that judged each byte by itself could refuse the first and let the second through.
        wide.secondByte = 0x60;
        stage->ProcessKeyEvent(wide);
        // The literal is split because a hex escape takes in every hex digit after it, so the 2
        // would become part of \x60. The result "42" also shows that the typed character left
        // nothing behind.
        field->Insert("4\x82\x60"
                      "2");
        EXPECT_EQ("42", Text());
        DestroyField();
    }
}

TEST_F(TextFieldTest, PastedTextPassesTheFilter) {
    Make(Kind::fileName);
    // The paste is filtered character by character, not refused as a whole: only the colon and the
    // period are lost.
    field->Insert("my:photo.jpg");
    EXPECT_EQ("myphotojpg", Text());
}

// The text a field starts with goes in as it stands, selected; typing afterwards is
// filtered as before; a text longer than the limit or with a control character does not
// go in whole, and the field says so.
TEST_F(TextFieldTest, StartingTextGoesInAsItStandsOrIsReportedNotWhole) {
    struct Case {
        const char* name;
        Kind kind;
        std::string start;
        // What SetStartingText must return: false when the text was cut at 256 characters or lost
        // a control character.
        bool whole;
        std::string typed; // typed over the selected text
        std::string text;
    } const cases[] = {
        {"a period and a comma", Kind::fileName, "v1.2, slide 3", true, "", "v1.2, slide 3"},
        {"typing then still refuses them", Kind::fileName, "v1.2", true, "a.b,c", "abc"},
        {"digits and a period in a numeric field", Kind::numeric, "1.5", true, "", "1.5"},
        {"longer than the limit", Kind::fileName, std::string(300, 'n'), false, "",
         std::string(256, 'n')},
        {"a control character", Kind::fileName, "a	b", false, "", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.kind);
        // Puts something in the field that the starting text has to replace. The numeric field
        // refuses these letters and stays empty.
        Type("old");
        EXPECT_EQ(c.whole, field->SetStartingText(c.start.c_str()));
        // The starting text is selected, so the first accepted key replaces it: "a.b,c" over
        // "v1.2" leaves "abc". With nothing typed, the starting text itself is compared.
        Type(c.typed);
        EXPECT_EQ(c.text, Text());
        DestroyField();
    }
}

TEST_F(TextFieldTest, ReturnAndEnterAcceptOnceInTheNextPass) {
    // These are the virtual key codes of Return and Enter.
    for (uint16_t key : {6, 7}) {
        SCOPED_TRACE(key);
        Make(Kind::plain);
        Type("ab");
        Key(key);
        EXPECT_FALSE(field->HasFocus());
        EXPECT_FALSE(CaretShown());
        // Focus and caret go at once, but the accept command is still waiting for the next pass.
        EXPECT_TRUE(log.empty());
        // The second pass would bring out a command that ran again.
        Pass();
        Pass();
        EXPECT_EQ((CallLog{"accept ab"}), log);
        log.clear();
        DestroyField();
    }
}

TEST_F(TextFieldTest, EscapeRunsTheCallbackAndKeepsTheEdit) {
    Make(Kind::plain);
    Type("ab");
    // The virtual key code of Escape.
    Key(5);
    Pass();
    EXPECT_EQ((CallLog{"escape"}), log);
    EXPECT_TRUE(field->HasFocus());
    EXPECT_EQ("ab", Text());
    // Typing on shows that the edit really continues: the new letter joins the old text instead of
    // replacing it.
    Type("c");
    EXPECT_EQ("abc", Text());
}

TEST_F(TextFieldTest, APressElsewhereAcceptsAndAPressOnTheFieldDoesNot) {
    struct Case {
        const char* name;
        int16_t v, h;
        bool accepts;
        // What the neighbouring widget logs. The order of the cases matters: the first press
        // activates that widget, and only for that reason does the press on the empty stage in the
        // second case log a deactivation.
        CallLog other;
    } const cases[] = {
        {"on another widget",
         120,
         150,
         true,
         {"other activate", "other event 2 at 120,150", "other event 4 at 120,150"}},
        {"on the empty stage", 400, 700, true, {"other deactivate"}},
        {"on the field itself", 35, 120, false, {}},
    };
    auto* other = NewObject<RecordingInterpreter>(act, "other", &log);
    // The widget's box holds the point (120, 150) and none of the other points pressed. The
    // molecule takes ownership of the interpreter, and the scene that of the molecule.
    scene->AddMolecule(UUOwned<MMMolecule>(NewObject<MM2DMouseVisualMolecule>(
        scene, UUOwned<MMMouseInterpreter>(other), UUBoxBase<>(100, 100, 150, 200), 10)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(Kind::plain);
        Type("ab");
        Click(c.v, c.h);
        Click(c.v, c.h, MMMouseEvent::cButtonReleased);
        Pass();
        // The widget logs during the click itself and the accept only in the pass after it, so the
        // accept comes last.
        CallLog expected = c.other;
        if (c.accepts)
            expected.push_back("accept ab");
        EXPECT_EQ(expected, log);
        EXPECT_EQ(!c.accepts, field->HasFocus());
        DestroyField();
        // Runs whatever is still queued before the log is cleared, so that nothing from this case
        // shows up in the next.
        Pass();
        log.clear();
    }
}

// After Return the first registration stays; gaining the focus again adds a second.
TEST_F(TextFieldTest, GoingAwayDropsEveryPendingRegistration) {
    Make(Kind::plain);
    // Return ends the edit, yet the click-outside registration made when the field gained the
    // focus stays.
    Key(6);
    field->GrabFocus();
    // Fetched while the field lives. After DestroyField the pointer serves only as a key to look
    // up and is not followed.
    UUCallback* callback = ClickOutside();
    EXPECT_TRUE(act->IsRegisteredForNotification(callback));
    DestroyField();
    EXPECT_FALSE(act->IsRegisteredForNotification(callback));
    Click(400, 700); // would run a deleted callback
    Pass();
}

} // namespace
