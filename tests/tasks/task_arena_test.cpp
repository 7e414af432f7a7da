// A chapter's tasks in one arena: every object placed there is destroyed, in reverse order, once
// the last pointer to any of them is let go, and the blocks hold objects of every size.

#include "tasks/task_arena.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Quillon::Game {
namespace {

struct Tracked {
    Tracked(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    ~Tracked() { log.push_back(name); }
    std::vector<std::string>& log;
    std::string name;
};

struct Big {
    char bytes[100 * 1024] = {};
};

TEST(TaskArenaTest, ObjectsLiveUntilTheLastOfThemIsLetGo) {
    std::vector<std::string> destroyed;
    std::shared_ptr<Tracked> kept;
    {
        const std::shared_ptr<TaskArena> arena = TaskArena::Create();
        auto first = arena->Make<Tracked>(destroyed, "first");
        kept = arena->Make<Tracked>(destroyed, "second");
        auto big = arena->Make<Big>();  // larger than a block: a block of its own
        big->bytes[sizeof(Big::bytes) - 1] = 1;
        auto third = arena->Make<Tracked>(destroyed, "a name longer than any short string");
        EXPECT_GE(arena->UsedBytes(), sizeof(Big) + 3 * sizeof(Tracked));
    }
    // The arena itself and three of its objects were let go; one is still held.
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(kept->name, "second");
    kept.reset();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"a name longer than any short string", "second", "first"}));
}

TEST(TaskArenaTest, ManyObjectsSpanBlocks) {
    std::vector<std::string> destroyed;
    std::vector<std::shared_ptr<Tracked>> objects;
    {
        const std::shared_ptr<TaskArena> arena = TaskArena::Create();
        for (int i = 0; i < 5000; ++i) objects.push_back(arena->Make<Tracked>(destroyed, std::to_string(i)));
    }
    for (int i = 0; i < 5000; i += 499) EXPECT_EQ(objects[static_cast<std::size_t>(i)]->name, std::to_string(i));
    objects.clear();
    ASSERT_EQ(destroyed.size(), 5000u);
    EXPECT_EQ(destroyed.front(), "4999");
    EXPECT_EQ(destroyed.back(), "0");
}

}  // namespace
}  // namespace Quillon::Game
