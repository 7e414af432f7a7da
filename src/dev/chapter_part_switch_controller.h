#pragma once
// The part switcher of the developer panel: the running chapter's parts in a list a filter
// narrows, and a button that jumps to the one selected. Laid out in
// resources/ui/developer_panel.json under "part_switch":
//   filter              an input field: the list shows the parts whose id contains its text
//                       (case-sensitive)
//   list/entry_template a button with a "label" text, copied once per entry shown (at most
//                       kShownEntries; "more" says how many others match)
//   more                a text
//   go                  jumps to the selected part (GoToPartTest_GUIAction)
//
// InitPartsDropdown() runs when the view is shown: the list is cleared and filled again with the
// chapter's part ids in file order (the full list), then filtered by the field's text. A jump that
// fails is logged as a warning with its message.

#include "platform/view.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Quillon::Platform {
class ButtonView;
class InputFieldView;
class TextView;
}  // namespace Quillon::Platform

namespace Quillon::Dev {

struct PartSwitchServices {
    std::function<std::vector<std::string>()> getParts;                 // the running chapter's, file order
    std::function<void(const std::string& partId)> changeCurrentPart;  // may throw
};

class ChapterPartSwitchController {
public:
    static constexpr std::size_t kShownEntries = 7;

    ChapterPartSwitchController(Platform::View& view, PartSwitchServices services);

    void InitPartsDropdown();
    void RefreshPartsOptionsList(const std::string& inputText);
    void GoToPartTest_GUIAction();
    // Picks an entry of those shown (the list's tap does it).
    void Select(std::size_t shownIndex);

    const std::vector<std::string>& PartIds() const noexcept { return _parts; }
    const std::vector<std::string>& DropdownOptions() const noexcept { return _dropdownOptions; }
    const std::vector<std::string>& ShownOptions() const noexcept { return _shownOptions; }
    std::size_t Selected() const noexcept { return _selected; }

private:
    void ShowEntries();

    Platform::ViewRef _view;
    PartSwitchServices _services;
    Platform::InputFieldView* _filter = nullptr;
    Platform::ViewRef _template;
    Platform::TextView* _more = nullptr;
    std::vector<Platform::ViewRef> _entries;
    std::vector<std::string> _parts;
    std::vector<std::string> _dropdownOptions;
    std::vector<std::string> _shownOptions;
    std::size_t _selected = 0;
};

}  // namespace Quillon::Dev
