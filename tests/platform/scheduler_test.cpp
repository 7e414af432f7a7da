/*
 * Drives a scheduler by hand with chosen time steps, so timing is checked without waiting on a
 * real clock. Actions append to a log or bump a counter, and the expected contents fix both what
 * ran and in which order. One step is one pass: due fixed ticks run first, then delays, next-frame
 * actions and waits. Work added during a pass is held for the next one, while a stop takes effect
 * at once. The last two tests check that application pause events treat changes made during
 * delivery in a similar way.
 */
#include "platform/scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/application_events.h"

namespace Quillon::Platform {
namespace {

using Log = std::vector<std::string>;

TEST(SchedulerTest, DelaysFireInDueOrderAndEqualDueTimesInSchedulingOrder) {
    Scheduler scheduler;
    Log log;
    // Scheduled first but due last, so the log can only match if due time outranks scheduling
    // order.
    scheduler.Delay(0.3, [&] { log.push_back("c@0.3"); });
    scheduler.Delay(0.1, [&] { log.push_back("a@0.1"); });
    scheduler.Delay(0.2, [&] { log.push_back("b1@0.2"); });
    scheduler.Delay(0.2, [&] { log.push_back("b2@0.2"); });
    scheduler.Delay(0.2, [&] { log.push_back("b3@0.2"); });
    scheduler.StepSeconds(1.0);  // one long frame covering all of them
    EXPECT_EQ(log, (Log{"a@0.1", "b1@0.2", "b2@0.2", "b3@0.2", "c@0.3"}));
}

TEST(SchedulerTest, DelayFiresOnTheFirstPassAtOrAfterItsTimeAndSumsOfStepsAreExact) {
    Scheduler scheduler;
    int fired = 0;
    scheduler.Delay(0.3, [&] { ++fired; });
    scheduler.StepSeconds(0.1);
    scheduler.StepSeconds(0.1);
    EXPECT_EQ(fired, 0);
    scheduler.StepSeconds(0.1);  // 0.1 + 0.1 + 0.1 is exactly 0.3 in game time
    EXPECT_EQ(fired, 1);
    scheduler.StepSeconds(10.0);
    EXPECT_EQ(fired, 1) << "a delay fires once";
    // The clock counts whole microseconds: three steps of 100,000 and one of 10,000,000 give
    // 10,300,000, with no floating-point drift to allow for.
    EXPECT_EQ(scheduler.Time(), SecondsToMicroseconds(10.3));
}

TEST(SchedulerTest, NegativeAndNanDelaysCountAsZero) {
    Scheduler scheduler;
    int fired = 0;
    scheduler.Delay(-5.0, [&] { ++fired; });
    scheduler.Delay(std::nan(""), [&] { ++fired; });
    // Even a step of zero length is a pass, and a delay of zero is already due in it.
    scheduler.StepSeconds(0.0);
    EXPECT_EQ(fired, 2);
}

TEST(SchedulerTest, ItemsScheduledDuringAPassWaitForTheNextPass) {
    Scheduler scheduler;
    Log log;
    scheduler.Delay(0.0, [&] {
        log.push_back("outer");
        scheduler.Delay(0.0, [&] { log.push_back("delay0-from-delay"); });
        scheduler.NextFrame([&] { log.push_back("next-from-delay"); });
        scheduler.WaitUntil([] { return true; }, [&] { log.push_back("wait-from-delay"); });
        // Returning false ends the routine after its first tick.
        scheduler.EveryFixedTick([&] {
            log.push_back("tick-from-delay");
            return false;
        });
    });
    scheduler.NextFrame([&] {
        log.push_back("next");
        scheduler.NextFrame([&] { log.push_back("next-from-next"); });
    });
    // No time passes, so no fixed tick is due, and everything the two actions add must stay out of
    // this pass even though it is ready to run.
    scheduler.StepSeconds(0.0);
    EXPECT_EQ(log, (Log{"outer", "next"}));
    log.clear();
    scheduler.StepSeconds(0.02);  // one fixed tick this time
    // The order shows the phases of a pass. The tick comes first although it was scheduled last.
    // Within the next-frame phase the one added by the delay precedes the one added by the
    // next-frame action, because delays ran earlier in the previous pass.
    EXPECT_EQ(log, (Log{"tick-from-delay", "delay0-from-delay", "next-from-delay", "next-from-next", "wait-from-delay"}));
}

TEST(SchedulerTest, StoppingIsHarmlessInEveryState) {
    Scheduler scheduler;
    int fired = 0;
    RoutineHandle stopped = scheduler.Delay(0.1, [&] { ++fired; });
    RoutineHandle kept = scheduler.Delay(0.1, [&] { ++fired; });
    EXPECT_TRUE(stopped.IsRunning());
    stopped.Stop();
    stopped.Stop();  // twice
    EXPECT_FALSE(stopped.IsRunning());
    EXPECT_TRUE(stopped.WasStopped());
    // A stopped routine leaves the pending count at once, without waiting for a pass to sweep it
    // out.
    EXPECT_EQ(scheduler.PendingCount(), 1u);
    scheduler.StepSeconds(0.2);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(kept.IsRunning());
    EXPECT_FALSE(kept.WasStopped()) << "a routine that fired was not stopped";
    kept.Stop();  // after firing
    EXPECT_FALSE(kept.WasStopped());
    RoutineHandle empty;
    empty.Stop();
    EXPECT_FALSE(empty.IsRunning());
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(SchedulerTest, HandleOutlivesItsScheduler) {
    RoutineHandle handle;
    {
        Scheduler scheduler;
        handle = scheduler.Delay(1.0, [] {});
    }
    EXPECT_TRUE(handle.WasStopped()) << "a scheduler going away stops what it still held";
    handle.Stop();  // and stopping it then touches nothing freed
    EXPECT_FALSE(handle.IsRunning());
}

TEST(SchedulerTest, LaterOperationsDoNotCancelARoutine) {
    Scheduler scheduler;
    Log log;
    // The returned handle is dropped here, and that must not cancel the routine; only an explicit
    // stop, a clear or the end of the scheduler does.
    scheduler.Delay(0.5, [&] { log.push_back("first"); });
    // Another routine of the same kind and time, a stopped neighbour and a flood of others.
    scheduler.Delay(0.5, [&] { log.push_back("second"); });
    scheduler.Delay(0.4, [] {}).Stop();
    for (int i = 0; i < 100; ++i) scheduler.NextFrame([] {});
    scheduler.StepSeconds(0.25);
    scheduler.StepSeconds(0.25);
    EXPECT_EQ(log, (Log{"first", "second"}));
}

TEST(SchedulerTest, StopFromInsideAPassAffectsItemsNotYetRun) {
    Scheduler scheduler;
    Log log;
    // Declared before the first delay so that its action can capture it by reference; it is filled
    // in below, before the pass runs.
    RoutineHandle later;
    scheduler.Delay(0.1, [&] {
        log.push_back("a");
        later.Stop();
    });
    later = scheduler.Delay(0.1, [&] { log.push_back("b"); });
    // Both delays are due in this pass. The first runs first because equal due times keep
    // scheduling order, and its stop must still reach the second, which is already due.
    scheduler.StepSeconds(0.1);
    EXPECT_EQ(log, (Log{"a"}));
}

TEST(SchedulerTest, FixedTickCatchesUpTickByTickOnALongFrame) {
    Scheduler scheduler;
    int ticks = 0;
    std::vector<std::uint64_t> seenTickCounts;
    scheduler.EveryFixedTick([&] {
        ++ticks;
        // The count is read inside the action to show that it moves with each tick, instead of
        // jumping to 5 before the catch-up starts.
        seenTickCounts.push_back(scheduler.FixedTickCount());
    });
    scheduler.StepSeconds(0.0);
    EXPECT_EQ(ticks, 0);
    scheduler.StepSeconds(0.1);  // five ticks, one after another
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(seenTickCounts, (std::vector<std::uint64_t>{1, 2, 3, 4, 5}));
    scheduler.StepSeconds(0.03);  // one tick, 0.01 left over
    EXPECT_EQ(ticks, 6);
    scheduler.StepSeconds(0.01);  // the left-over completes a tick
    EXPECT_EQ(ticks, 7);
    // A tick is 0.02 s and nothing was left over, so 0.019 falls one millisecond short. The next
    // step supplies it: 0.16 s in total makes 8 ticks.
    scheduler.StepSeconds(0.019);
    EXPECT_EQ(ticks, 7);
    scheduler.StepSeconds(0.001);
    EXPECT_EQ(ticks, 8);
}

TEST(SchedulerTest, FixedRoutineReturningFalseEndsItself) {
    Scheduler scheduler;
    int steps = 0;
    // An action may return a bool to say whether to go on. Here it yields true, true, then false
    // on the third call.
    RoutineHandle handle = scheduler.EveryFixedTick([&] { return ++steps < 3; });
    // Fifty ticks are due in this step, so ending after three also shows that the catch-up loop
    // honours the result.
    scheduler.StepSeconds(1.0);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_FALSE(handle.WasStopped());
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

TEST(SchedulerTest, StoppedFixedRoutineStopsMidCatchUp) {
    Scheduler scheduler;
    int steps = 0;
    // Declared apart from its assignment because the action captures it in order to stop itself.
    RoutineHandle handle;
    handle = scheduler.EveryFixedTick([&] {
        if (++steps == 2) handle.Stop();
    });
    scheduler.StepSeconds(0.2);  // ten ticks due, the routine stops itself on the second
    EXPECT_EQ(steps, 2);
}

TEST(SchedulerTest, WaitUntilChecksOncePerPassAndFiresOnce) {
    Scheduler scheduler;
    bool ready = false;
    int checks = 0;
    int fired = 0;
    RoutineHandle handle = scheduler.WaitUntil(
        [&] {
            ++checks;
            return ready;
        },
        [&] { ++fired; });
    scheduler.StepSeconds(0.1);
    scheduler.StepSeconds(0.1);
    // A wait is checked once per pass however long the step: each 0.1 s step spans five fixed
    // ticks but adds only one check.
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(fired, 0);
    ready = true;
    scheduler.StepSeconds(0.1);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(handle.IsRunning());
    scheduler.StepSeconds(0.1);
    EXPECT_EQ(checks, 3) << "a wait that fired is not checked again";
}

TEST(SchedulerTest, StepFromInsideAnActionDoesNothing) {
    Scheduler scheduler;
    int inner = 0;
    scheduler.Delay(0.0, [&] {
        // A nested step must neither advance the clock nor start a second pass. Otherwise the time
        // below would be 5 s and the pass count 2.
        scheduler.StepSeconds(5.0);
        scheduler.Delay(0.0, [&] { ++inner; });
    });
    scheduler.StepSeconds(0.0);
    EXPECT_EQ(scheduler.PassCount(), 1u);
    EXPECT_EQ(scheduler.Time().count(), 0);
    EXPECT_EQ(inner, 0);
    scheduler.StepSeconds(0.0);
    EXPECT_EQ(inner, 1);
}

TEST(SchedulerTest, AThrowingActionLeavesTheSchedulerUsable) {
    Scheduler scheduler;
    int fixedSteps = 0;
    scheduler.EveryFixedTick([&] { ++fixedSteps; });
    scheduler.Delay(0.0, [] { throw std::runtime_error("boom"); });
    int after = 0;
    scheduler.Delay(0.0, [&] { ++after; });
    // The fixed tick runs before the delays, so it has already counted once when the exception
    // leaves the step.
    EXPECT_THROW(scheduler.StepSeconds(0.02), std::runtime_error);
    // The in-pass state must be cleared on the way out of a throw. A step made during a pass does
    // nothing, so a leftover flag would turn all later steps into no-ops.
    EXPECT_FALSE(scheduler.IsInPass());
    scheduler.StepSeconds(0.02);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(fixedSteps, 2) << "the fixed routine survived the failed pass";
}

TEST(SchedulerTest, ClearStopsEverythingIncludingWhatAPassIsRunning) {
    Scheduler scheduler;
    Log log;
    RoutineHandle a = scheduler.NextFrame([&] {
        log.push_back("a");
        scheduler.Clear();
    });
    RoutineHandle b = scheduler.NextFrame([&] { log.push_back("b"); });
    RoutineHandle c = scheduler.Delay(1.0, [&] { log.push_back("c"); });
    RoutineHandle d = scheduler.EveryFixedTick([&] { log.push_back("d"); });
    // A zero step makes no fixed tick, so d cannot log before a clears the scheduler. b is due in
    // this same pass and must be skipped.
    scheduler.StepSeconds(0.0);
    // Long enough to reach the due time of c and many ticks of d, had either survived.
    scheduler.StepSeconds(2.0);
    EXPECT_EQ(log, (Log{"a"}));
    EXPECT_TRUE(b.WasStopped());
    EXPECT_TRUE(c.WasStopped());
    EXPECT_TRUE(d.WasStopped());
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

TEST(ApplicationEventsTest, PauseReachesEverySubscriberInOrderAndSubscriptionsCanBeRemoved) {
    ApplicationEvents events;
    Log log;
    const SubscriptionId a = events.SubscribePause([&](bool paused) { log.push_back(paused ? "a:paused" : "a:resumed"); });
    const SubscriptionId b = events.SubscribePause([&](bool paused) { log.push_back(paused ? "b:paused" : "b:resumed"); });
    EXPECT_NE(a, b);
    events.OnApplicationPause(true);
    EXPECT_TRUE(events.IsPaused());
    EXPECT_TRUE(events.Unsubscribe(a));
    // The second removal of the same id reports false instead of failing, so callers can tell
    // whether it was still subscribed.
    EXPECT_FALSE(events.Unsubscribe(a));
    events.OnApplicationPause(false);
    EXPECT_EQ(log, (Log{"a:paused", "b:paused", "b:resumed"}));
    EXPECT_EQ(events.SubscriberCount(), 1u);
}

TEST(ApplicationEventsTest, ChangesDuringADeliveryApplyAsPromised) {
    ApplicationEvents events;
    Log log;
    // Captured by reference, since the id exists only after the second subscription, which must
    // come later to be behind the first in delivery order.
    SubscriptionId second = 0;
    events.SubscribePause([&](bool) {
        log.push_back("first");
        events.Unsubscribe(second);  // not yet called this time: not called at all
        events.SubscribePause([&](bool) { log.push_back("added"); });
    });
    second = events.SubscribePause([&](bool) { log.push_back("second"); });
    events.OnApplicationPause(true);
    EXPECT_EQ(log, (Log{"first"}));
    log.clear();
    events.OnApplicationPause(false);
    // The subscriber added by the first delivery is called now. The one added during this delivery
    // waits, so "added" appears once, not twice.
    EXPECT_EQ(log, (Log{"first", "added"}));
}

}  // namespace
}  // namespace Quillon::Platform
