#pragma once
// A task that cannot do its work when it runs (an absent text, a set id the configuration lacks,
// a service that is not bound). Thrown from Execute(); the book runner reports it and goes on
// with the next task. Also thrown inside the task builder, which turns it into an empty task.

#include <stdexcept>

namespace Quillon::Game {

class TaskFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Quillon::Game
