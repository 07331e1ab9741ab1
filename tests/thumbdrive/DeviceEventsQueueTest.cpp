/*
 * Checks DeviceEventQueue, which holds device broadcasts that arrive while they cannot be handled
 * and reduces them to what still needs doing. Removals come first, in letter order, followed by at
 * most one arrival, the latest. Any later take then returns nothing.
 */
#include <gtest/gtest.h>

#include "platform/drives/core/DriveSystem.h"
#include "thumbdrive/core/DeviceEventQueue.h"

namespace qzn::test {
namespace {

// Short names keep the case table readable.
constexpr auto In = DeviceChange::Arrival;
constexpr auto Out = DeviceChange::Removal;

// The unit mask has one bit per drive letter, with A in bit 0.
DeviceEvent volume(DeviceChange change, QChar letter) {
    return {change, DeviceBroadcast::Volume, DeviceBroadcast::unitMask(letter)};
}

// Example: a mask of 16 | 64 sets bits 4 and 6, which stand for E and G, so it yields one removal
// for each of them. A removal of some other device kind is kept once, and only the last one of
// them is kept.
TEST(DeviceEventsQueue, KeepsWhatTheEventsStillAskFor) {
    struct Case {
        const char* name;
        QList<DeviceEvent> added;
        QList<DeviceEvent> handled;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"one arrival", {volume(In, 'E')}, {volume(In, 'E')}},
        {"one removal", {volume(Out, 'E')}, {volume(Out, 'E')}},
        {"a stick pulled and put back is an arrival",
         {volume(Out, 'E'), volume(In, 'E')},
         {volume(In, 'E')}},
        {"a stick put in and pulled is a removal",
         {volume(In, 'E'), volume(Out, 'E')},
         {volume(Out, 'E')}},
        {"only the last volume to arrive is scanned",
         {volume(In, 'F'), volume(In, 'E'), volume(In, 'G')},
         {volume(In, 'G')}},
        {"a drive that came back after a later one is the last",
         {volume(In, 'E'), volume(In, 'F'), volume(Out, 'E'), volume(In, 'E')},
         {volume(In, 'E')}},
        {"removals come first, by letter, then the arrival",
         {volume(In, 'D'), volume(Out, 'G'), volume(Out, 'E')},
         {volume(Out, 'E'), volume(Out, 'G'), volume(In, 'D')}},
        {"a mask of several letters counts for each",
         {{Out, DeviceBroadcast::Volume, 16 | 64}},
         {volume(Out, 'E'), volume(Out, 'G')}},
        {"other devices arriving ask for nothing", {{In, 1, 5}, {In, 3, 0}, {In, 2, 0}}, {}},
        {"another kind of removal is kept once, the last",
         {{Out, 1, 5}, {Out, 4, 9}, volume(In, 'E')},
         {{Out, 4, 9}, volume(In, 'E')}},
        {"a repeated event counts once", {volume(Out, 'E'), volume(Out, 'E')}, {volume(Out, 'E')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceEventQueue q;
        for (const DeviceEvent& e : c.added) q.add(e);
        // isEmpty must agree with whether take has anything to hand out. After a take, the queue
        // must be empty and a second take must return nothing.
        EXPECT_EQ(q.isEmpty(), c.handled.isEmpty());
        EXPECT_EQ(q.take(), c.handled);
        EXPECT_TRUE(q.isEmpty());
        EXPECT_TRUE(q.take().isEmpty());
    }
}

}  // namespace
}  // namespace qzn::test
