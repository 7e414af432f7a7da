#pragma once
// The clipboard the settings screen copies the player's ids to. InProcessClipboard keeps the text
// inside this process (headless runs and tests); the window backend puts a system clipboard behind the
// same interface.

#include <string>
#include <string_view>

namespace Quillon::Platform {

class IClipboard {
public:
    virtual ~IClipboard() = default;
    // Replaces the clipboard's text; true when it was taken.
    virtual bool SetText(std::string_view text) = 0;
    // The clipboard's text; "" when it holds none.
    virtual std::string GetText() const = 0;
    virtual bool HasText() const = 0;
};

class InProcessClipboard final : public IClipboard {
public:
    bool SetText(std::string_view text) override;
    std::string GetText() const override { return _text; }
    bool HasText() const override { return !_text.empty(); }

private:
    std::string _text;
};

}  // namespace Quillon::Platform
