#pragma once
// One option of a choice. Its id is at once the text key of its label, the key of its price in
// the book configuration's "options" and the id recorded as used once it is taken.
//
// Taking an option (its Action, which the choice view invokes on a tap): an owned option is taken
// at once; otherwise, with fewer crystals than its cost, the not-enough-crystals popup opens and
// the choice stays; otherwise the player manager sells it (a free option the player does not own
// goes through the sale too) and, on success, a priced option first animates the balance down by
// its cost. Taking it records it as used and runs its inner task, which takes the choice's place.

#include "tasks/book_text.h"
#include "tasks/task_context.h"

#include "core/i_task.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Quillon::Game {

class ChoseOption final : public std::enable_shared_from_this<ChoseOption> {
public:
    // Looks the label up from the id and creates the Action. Options live behind shared
    // pointers: the Action refers to its option weakly, so a view that keeps it longer than the
    // scenario lives finds nothing to do.
    static std::shared_ptr<ChoseOption> Create(TaskContextPtr context, std::string choseId);

    ChoseOption(const ChoseOption&) = delete;
    ChoseOption& operator=(const ChoseOption&) = delete;

    // Records the option as used and runs its inner task.
    void ExecuteOption();

    std::string ChoseId;
    BookText Text;  // the label; nothing when the book's texts lack the id
    Core::TaskPtr InnerTask;
    std::function<void()> Action;

private:
    ChoseOption(TaskContextPtr context, std::string choseId);
    void Take();
    void OnUnlocked(UnlockStatus status, std::int32_t cost);

    TaskContextPtr _context;
    std::int32_t _unlockCost = 0;  // of the unlock asked for, until its answer
};

}  // namespace Quillon::Game
