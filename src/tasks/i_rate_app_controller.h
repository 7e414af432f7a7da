#pragma once
// `RateAppController` as the story tasks call it.

namespace Quillon::Game {

class IRateAppController {
public:
    virtual ~IRateAppController() = default;
    // May show the rate-the-app prompt (the controller decides).
    virtual void Open() = 0;
};

}  // namespace Quillon::Game
