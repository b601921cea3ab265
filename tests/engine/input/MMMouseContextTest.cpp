// The mouse context: its kinds, its bounded view list and the conversions through it.
#include "MMMouseContext.h"

#include <gtest/gtest.h>

#include "MMActServices.h"
#include "MMEnclosure.h"
#include "MMView.h"

namespace {

// View services of a parent that is not an act: views register and invalidate into it.
class NullViewServices : public MMViewServices {
public:
    MMAct* GetAct() override { return nullptr; }
    void AddView(MMView*) override {}
    void RemoveView(MMView*) override {}
    void OnViewLayerChange() override {}
    void OnViewVisibilityChange() override {}
    void InvalidateOffscreenBox(UUBoxBase<> const&) override {}
};

// Two views share one enclosure and one services object. Both are declared before the views that
// hold their addresses, so they outlive them.
class MouseContext : public ::testing::Test {
protected:
    NullViewServices services;
    MM2DPlanarEnclosure enclosure{nullptr};
    MMView outer{&services, &enclosure, UUBoxBase<>(100, 100, 200, 300), 1};
    MMView inner{&services, &enclosure, UUBoxBase<>(10, 20, 50, 60), 1};
    // Not a real object, just an address to store and compare. A test that made the context call
    // its interpreter would crash.
    MMMouseInterpreter* const interpreter = reinterpret_cast<MMMouseInterpreter*>(0x10);
};

TEST_F(MouseContext, EachKindSetterEmptiesTheViewList) {
    // Pairs a setter with the state it must leave. The lambdas capture nothing, which lets them
    // convert to the plain function pointer held here.
    struct Case {
        const char* name;
        void (*set)(MMMouseContext*, MMMouseInterpreter*);
        MMMouseContext::KindEnum kind;
        bool keepsInterpreter;
    };
    const Case cases[] = {
        {"interpreter", [](MMMouseContext* c, MMMouseInterpreter* i) { c->SetInterpreter(i); },
         MMMouseContext::cInterpreter, true},
        {"dead zone", [](MMMouseContext* c, MMMouseInterpreter*) { c->SetDeadZone(); },
         MMMouseContext::cDeadZone, false},
        {"nothing", [](MMMouseContext* c, MMMouseInterpreter*) { c->SetNothing(); },
         MMMouseContext::cNothing, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        MMMouseContext context;
        // The context starts with an interpreter and a view, so a setter that failed to clear
        // either one would show.
        context.SetInterpreter(interpreter);
        context.AddView(&inner);
        c.set(&context, interpreter);
        EXPECT_EQ(c.kind, context.GetKind());
        EXPECT_EQ(0, context.GetViewCount());
        EXPECT_FALSE(context.IsMember(&inner));
        EXPECT_EQ(c.keepsInterpreter ? interpreter : nullptr, context.GetInterpreter());
    }
}

TEST_F(MouseContext, AFifthViewIsNotWrittenPastTheListAndMakesADeadZone) {
    MMMouseContext context;
    context.SetInterpreter(interpreter);
    // The same view is added each time, and duplicates count: four additions fill the list.
    for (int i = 0; i < MMMouseContext::cMaxViews; ++i)
        context.AddView(&inner);
    EXPECT_EQ(MMMouseContext::cInterpreter, context.GetKind());
    EXPECT_EQ(4, context.GetViewCount());
    // The view that does not fit is not merely dropped. The whole context gives up its interpreter
    // and its four views and becomes a dead zone, so no partial list is left behind.
    context.AddView(&outer);
    EXPECT_EQ(MMMouseContext::cDeadZone, context.GetKind());
    EXPECT_EQ(nullptr, context.GetInterpreter());
    EXPECT_EQ(0, context.GetViewCount());
}

TEST_F(MouseContext, ConversionsGoThroughTheViewsAndBack) {
    outer.SetOffset(UUDeltaBase<>(0, 50));
    MMMouseContext context;
    context.SetInterpreter(interpreter);
    context.AddView(&inner);
    context.AddView(&outer);
    UUPointBase<> point(150, 150);
    // From (150, 150), taking off the outer view's corner (100, 100) gives (50, 50), its offset
    // adds (0, 50) to make (50, 100), and taking off the inner view's corner (10, 20) leaves (40,
    // 80). The way back undoes the same amounts.
    context.ConvertPointFromStageToLocal(&point);
    EXPECT_EQ(UUPointBase<>(40, 80), point);
    context.ConvertPointFromLocalToStage(&point);
    EXPECT_EQ(UUPointBase<>(150, 150), point);
}

TEST_F(MouseContext, EqualityComparesInterpreterKindAndViewsInOrder) {
    MMMouseContext a;
    a.SetInterpreter(interpreter);
    a.AddView(&inner);
    a.AddView(&outer);
    MMMouseContext copy(a);
    EXPECT_TRUE(copy == a);
    // Holds the same interpreter and the same two views, so only their order can make it unequal.
    MMMouseContext reversed;
    reversed.SetInterpreter(interpreter);
    reversed.AddView(&outer);
    reversed.AddView(&inner);
    EXPECT_FALSE(reversed == a);
    MMMouseContext shorter;
    shorter.SetInterpreter(interpreter);
    shorter.AddView(&inner);
    EXPECT_FALSE(shorter == a);
    // Assigning a context to itself must not empty its view list before copying from it.
    copy = copy;
    EXPECT_TRUE(copy == a);
    // Two fresh contexts compare equal, so a default one must not leave a compared field unset.
    EXPECT_TRUE(MMMouseContext() == MMMouseContext());
}

} // namespace
