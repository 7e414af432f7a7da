#pragma once
// Text layout: for a text, a font, a size and a width, the wrapped lines and how many
// characters are visible in a box of a given height.
//
// ITextLayout is what the client asks (views, the text checker, panel sizing). Backends do not
// wrap text themselves: they answer widths through IFontMetrics, and WrappingTextLayout breaks
// the lines with the same rules for every backend, so the window and the tests wrap alike.
//
// Wrapping rules:
// - Lines break at spaces; the space where a line breaks ends that line (it is counted among
//   its characters but not in its width) and the next line starts after it.
// - "\n" always ends a line; a text ending in "\n" has an empty last line; "" has no lines.
// - A word wider than the whole width is broken between characters (at least one per line).
// - Width <= 0 means no wrapping: only "\n" breaks.
// - Characters are UTF-8 code points of the visible text; rich-text tags (platform/rich_text.h)
//   are markup, not characters, when rich text is on, and plain text when it is off.
// - With a height > 0, the visible lines are those whose bottom fits in the height; the visible
//   characters are the characters of those lines.
// - Each line records where its words end (TextStop) with the width up to there, so that a text
//   laid out once can be shown word by word (typing) without being laid out again.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rich_text.h"

namespace Quillon::Platform {

struct TextStyle {
    std::string_view font;  // font name as the layout files write it
    float size = 0.0f;      // pixels
    bool bold = false;
    bool italic = false;
};

// Widths and line heights of one backend's fonts.
class IFontMetrics {
public:
    virtual ~IFontMetrics() = default;
    // Width in pixels of a single-line UTF-8 text (no "\n", no markup) in the style.
    virtual float MeasureWidth(std::string_view utf8, const TextStyle& style) = 0;
    // The same width, for a text the caller knows holds `codePoints` code points (the line
    // breaker does): a backend whose widths follow from that count answers without walking the
    // text again. By default, MeasureWidth.
    virtual float MeasureRun(std::string_view utf8, std::size_t codePoints, const TextStyle& style) {
        static_cast<void>(codePoints);
        return MeasureWidth(utf8, style);
    }
    // Distance between the tops of two lines at spacing 1.
    virtual float LineHeight(std::string_view font, float size) = 0;
};

struct TextLayoutRequest {
    std::string_view text;
    std::string_view font;
    float fontSize = 0.0f;
    float width = 0.0f;        // wrap width; <= 0: no wrapping
    float height = 0.0f;       // box height for the visible count; <= 0: unbounded
    bool richText = false;
    float lineSpacing = 1.0f;  // multiplies the font's line height
};

struct TextRun {
    std::string_view text;  // UTF-8, no markup; held by the layout's lines (TextLines)
    RichStyle style;
    float x = 0.0f;  // from the start of the line
    float width = 0.0f;
    std::size_t firstCharacter = 0;  // of the whole text
};

// The end of a word on a line: where a reveal of the text may stop (typing shows whole words).
struct TextStop {
    std::size_t character = 0;  // the word ends before this character of the whole text
    float x = 0.0f;             // width of the line up to there
};

// A line of a layout; its runs and stops are held by the layout's lines (TextLines).
struct TextLine {
    std::span<const TextRun> runs;    // trailing spaces and the line break are not in the runs
    std::span<const TextStop> stops;  // each word's end, in order
    float width = 0.0f;
    float y = 0.0f;  // top of the line from the top of the text block
    std::size_t firstCharacter = 0;
    std::size_t characterCount = 0;  // including the breaking space or "\n"
};

class TextLinesPool;

// What the lines of one layout hold: the visible text, every line's runs and stops, the lines.
struct TextLinesStorage {
    std::string plain;
    std::vector<TextRun> runs;
    std::vector<TextStop> stops;
    std::vector<TextLine> lines;
    std::size_t references = 0;
    std::shared_ptr<TextLinesPool> pool;  // where it goes back when no copy is left; none: deleted
};

// Storages no layout uses any more, kept to be filled again: laying a text out reuses their
// buffers instead of allocating new ones. Keeps at most `limit` of them.
class TextLinesPool {
public:
    explicit TextLinesPool(std::size_t limit) : _limit(limit) {}
    // A storage with no lines (its buffers' room kept), returning here when released.
    static TextLinesStorage* Take(const std::shared_ptr<TextLinesPool>& pool);
    static void Release(TextLinesStorage* storage) noexcept;
    std::size_t FreeCount() const noexcept { return _free.size(); }

private:
    std::size_t _limit;
    std::vector<std::unique_ptr<TextLinesStorage>> _free;
};

// The lines of a layout, shared by every copy of it: a layout handed out again (from a cache, to
// another box of the same width) costs no copy of its lines. Read-only once made. A copy keeps
// the lines (and the texts and spans of their runs) alive.
class TextLines {
public:
    TextLines() = default;
    // Takes over a filled storage (its lines' spans pointing into it).
    explicit TextLines(TextLinesStorage* storage) noexcept;
    TextLines(const TextLines& other) noexcept;
    TextLines(TextLines&& other) noexcept;
    TextLines& operator=(const TextLines& other) noexcept;
    TextLines& operator=(TextLines&& other) noexcept;
    ~TextLines();

    std::size_t size() const noexcept { return _storage ? _storage->lines.size() : 0; }
    bool empty() const noexcept { return size() == 0; }
    const TextLine& operator[](std::size_t index) const { return _storage->lines[index]; }
    const TextLine& at(std::size_t index) const;
    const TextLine& front() const { return _storage->lines.front(); }
    const TextLine& back() const { return _storage->lines.back(); }
    const TextLine* begin() const noexcept { return _storage ? _storage->lines.data() : nullptr; }
    const TextLine* end() const noexcept { return _storage ? _storage->lines.data() + _storage->lines.size() : nullptr; }
    // Copies of these lines alive (0 for none).
    std::size_t UseCount() const noexcept { return _storage ? _storage->references : 0; }

private:
    TextLinesStorage* _storage = nullptr;
};

struct TextLayoutResult {
    TextLines lines;
    float lineHeight = 0.0f;
    float width = 0.0f;   // of the widest line
    float height = 0.0f;  // lines * lineHeight
    std::size_t totalCharacters = 0;
    std::size_t visibleCharacters = 0;
    std::size_t visibleLines = 0;

    std::size_t LineCount() const { return lines.size(); }
    std::size_t HiddenCharacters() const { return totalCharacters - visibleCharacters; }
    // The words of the text (a word broken over two lines counts twice), and where the first
    // `words` of them end: the characters a reveal of that many words shows.
    std::size_t WordCount() const;
    std::size_t CharactersOfWords(std::size_t words) const;
    // Sets visibleLines and visibleCharacters for a box of that height (<= 0: unbounded).
    void FitHeight(float height);
};

class ITextLayout {
public:
    virtual ~ITextLayout() = default;
    virtual TextLayoutResult Layout(const TextLayoutRequest& request) = 0;
    // Changes whenever an earlier answer may no longer hold (the fonts behind it changed): who
    // keeps a layout lays the text out again when it differs from the one the layout was made at.
    virtual std::uint64_t Generation() const noexcept { return 0; }
};

// The line breaker every backend shares, over that backend's font metrics. Its working buffers
// are kept between layouts, so laying a text out allocates little more than the result.
class WrappingTextLayout : public ITextLayout {
public:
    static constexpr std::size_t kSpareStorages = 8;

    explicit WrappingTextLayout(IFontMetrics& metrics);
    ~WrappingTextLayout() override;
    WrappingTextLayout(const WrappingTextLayout&) = delete;
    WrappingTextLayout& operator=(const WrappingTextLayout&) = delete;
    TextLayoutResult Layout(const TextLayoutRequest& request) override;

    struct Scratch;

private:
    IFontMetrics& _metrics;
    std::unique_ptr<Scratch> _scratch;
    std::shared_ptr<TextLinesPool> _pool;
};

}  // namespace Quillon::Platform
