// The release-and-load pass over the list of live collections: begin in list order, end
// in reverse with the common result, and stop at the first collection that fails.
#include "MMResourceCollection.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

// Writes each call of the pass into a log shared by the test's collections, so that one comparison
// checks both which collections were called and in what order. Constructing a collection puts it
// on the static list and destroying it takes it off, so the scope of the objects decides what a
// pass visits. The log has to be declared before the collections that borrow it.
class RecordingCollection : public MMResourceCollection {
public:
    RecordingCollection(const char* name, Log* log, bool begins = true)
        : mName(name), mLog(log), mBegins(begins) {}

    bool BeginLoadingUsed() override {
        Record("begin");
        // The call is logged before the answer is given, so a collection that fails to begin still
        // shows its begin.
        return mBegins;
    }
    void EndLoadingUsed(bool ok) override { Record(ok ? "end ok" : "end failed"); }
    void DoUnloadUnused() override { Record("unload"); }

private:
    void Record(const char* what) { mLog->push_back(std::string(what) + " " + mName); }

    std::string mName;
    Log* mLog; // borrowed: the test's
    bool mBegins;
};

// When b fails, c is not begun and b gets no end; a, the one collection that did begin, is ended
// with the failure.
TEST(MMResourceCollectionPass, LoadUsedEndsEveryBegunCollectionInReverseOrder) {
    struct Case {
        const char* name;
        bool begins[3];
        bool result;
        Log expected;
    };
    const Case cases[] = {
        {"all begin",
         {true, true, true},
         true,
         {"begin a", "begin b", "begin c", "end ok c", "end ok b", "end ok a"}},
        {"second fails", {true, false, true}, false, {"begin a", "begin b", "end failed a"}},
        {"first fails", {false, true, true}, false, {"begin a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        RecordingCollection a("a", &log, c.begins[0]);
        RecordingCollection b("b", &log, c.begins[1]);
        RecordingCollection cc("c", &log, c.begins[2]);
        EXPECT_EQ(c.result, MMResourceCollection::LoadUsed());
        EXPECT_EQ(c.expected, log);
    }
    // Collections left over from one case would add their calls to the next case's log.
    EXPECT_TRUE(MMResourceCollection::collectionList.IsEmpty());
}

TEST(MMResourceCollectionPass, UnloadUnusedVisitsTheLiveCollectionsInConstructionOrder) {
    Log log;
    RecordingCollection a("a", &log);
    { RecordingCollection gone("gone", &log); }
    // The list now has to join b after a, across the place of the destroyed collection.
    RecordingCollection b("b", &log);
    MMResourceCollection::UnloadUnused();
    EXPECT_EQ(Log({"unload a", "unload b"}), log);
    log.clear();
    EXPECT_TRUE(MMResourceCollection::LoadUsed());
}

} // namespace
