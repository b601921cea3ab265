/*
 * Checks that a callback bound to a receiver and a member function passes on the arguments it
 * holds at the moment of the call, including ones replaced through its base class.
 */
#include "RUOneArgumentCallback.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct Receiver {
    std::string calls;
    void Choose(int32_t item) { calls += "choose " + std::to_string(item) + ";"; }
    void Rename(int index, const char* name) {
        calls += "rename " + std::to_string(index) + " " + name + ";";
    }
};

TEST(RUOneArgumentCallbackTest, TheHoldersArgumentsReachTheMemberFunction) {
    Receiver receiver;
    RUClassOneArgumentCallback<Receiver, int32_t> choose(&receiver, &Receiver::Choose, 7);
    choose.Callback();
    RUOneArgumentCallback<int32_t>& held = choose;
    // Overwrites the 7 given at construction, so the second call on the same object records 3.
    held.mArgument = 3;
    held.Callback();
    RUClassTwoArgumentsCallback<Receiver, int, const char*> rename(&receiver, &Receiver::Rename);
    RUTwoArgumentsCallback<int, const char*>& holder = rename;
    // Nothing was given at construction, so both arguments have to be set before the call.
    holder.mFirstArgument = 2;
    holder.mSecondArgument = "pic0001";
    holder.Callback();
    EXPECT_EQ("choose 7;choose 3;rename 2 pic0001;", receiver.calls);
}

} // namespace
