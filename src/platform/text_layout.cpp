#include "platform/text_layout.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "platform/utf8.h"

namespace Quillon::Platform {

namespace {

bool IsSpace(char32_t cp) { return cp == ' ' || cp == '\t'; }

// A byte that is a whole character as it stands: ASCII, and not the carriage return (read as a
// space).
bool IsPlainAscii(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value < 0x80 && value != '\r';
}

// The visible text as code points, each with its byte range in `plain` and its style. A text of
// ASCII alone (most lines) is its own table: code point i is byte i of `plain`, and the tables of
// code points and byte starts are only filled once a character of more than one byte comes.
struct Characters {
    // A stretch of characters of one style, as one span of the text gave it.
    struct Span {
        std::size_t start;
        std::size_t end;
        std::uint16_t style;
    };

    std::string plain;
    std::vector<std::size_t> byteStart;  // one per code point, plus the end (unless ascii)
    std::vector<char32_t> codePoints;    // unless ascii
    std::vector<Span> spans;             // in order, none empty
    std::vector<RichStyle> styles;
    bool ascii = true;  // every code point so far is the one byte at its index in `plain`

    std::size_t Count() const { return ascii ? plain.size() : codePoints.size(); }
    char32_t CodePoint(std::size_t i) const { return ascii ? static_cast<unsigned char>(plain[i]) : codePoints[i]; }
    // Where code point i starts in `plain`; i may be Count() (the end).
    std::size_t ByteStart(std::size_t i) const { return ascii ? i : byteStart[i]; }
    // The span holding code point i, searched from `hint` on (spans are few, and asked in order).
    const Span& SpanAt(std::size_t i, std::size_t& hint) const {
        if (hint >= spans.size() || spans[hint].start > i) hint = 0;
        while (spans[hint].end <= i) ++hint;
        return spans[hint];
    }
    // Empties the buffers and keeps their room for the next text.
    void Clear() {
        plain.clear();
        byteStart.clear();
        codePoints.clear();
        spans.clear();
        styles.clear();
        ascii = true;
    }
    // From now on the text has characters of more than one byte: the tables are filled for what
    // came so far.
    void LeaveAscii() {
        ascii = false;
        const std::size_t count = plain.size();
        byteStart.resize(count);
        codePoints.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            byteStart[i] = i;
            codePoints[i] = static_cast<unsigned char>(plain[i]);
        }
    }
    void Append(std::string_view text, const RichStyle& style) {
        // Styles repeat rarely; a linear lookup over the few distinct ones is enough.
        std::size_t index = 0;
        while (index < styles.size() && !(styles[index] == style)) ++index;
        if (index == styles.size()) styles.push_back(style);
        const std::size_t first = Count();
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t start = pos;
            if (IsPlainAscii(text[pos])) {
                // Most characters are ASCII: a stretch of them is taken whole, without decoding.
                std::size_t end = pos + 1;
                while (end < text.size() && IsPlainAscii(text[end])) ++end;
                if (!ascii) {
                    const std::size_t base = plain.size() - pos;
                    for (std::size_t at = pos; at < end; ++at) {
                        byteStart.push_back(base + at);
                        codePoints.push_back(static_cast<unsigned char>(text[at]));
                    }
                }
                plain.append(text, pos, end - pos);
                pos = end;
                continue;
            }
            char32_t cp = DecodeUtf8(text, pos);
            if (cp == '\r') {
                // A stray carriage return lays out as a space (one byte: the text may stay ASCII).
                if (!ascii) {
                    byteStart.push_back(plain.size());
                    codePoints.push_back(' ');
                }
                plain.push_back(' ');
                continue;
            }
            if (ascii) LeaveAscii();
            byteStart.push_back(plain.size());
            if (cp == kReplacementCharacter && pos - start == 1) {
                AppendUtf8(plain, cp);  // a broken byte draws as the replacement character
            } else {
                plain.append(text, start, pos - start);
            }
            codePoints.push_back(cp);
        }
        // Two spans side by side never share a style (the reader merges them): the span's run of
        // one style ends with it.
        if (Count() > first) spans.push_back({first, Count(), static_cast<std::uint16_t>(index)});
    }
};

void Collect(const TextLayoutRequest& request, Characters& chars, RichSpanReader& rich) {
    chars.Clear();
    chars.plain.reserve(request.text.size());
    if (request.richText) {
        rich.Read(request.text, [&](std::string_view text, const RichStyle& style) { chars.Append(text, style); });
    } else if (!request.text.empty()) {
        chars.Append(request.text, RichStyle{});
    }
    if (!chars.ascii) chars.byteStart.push_back(chars.plain.size());
}

class Measurer {
public:
    Measurer(IFontMetrics& metrics, const Characters& chars, const TextLayoutRequest& request)
        : _metrics(metrics), _chars(chars), _request(request) {}

    // Width of the characters [a, b), measured run by run (a run is one style), exactly as the
    // runs will be drawn.
    float Width(std::size_t a, std::size_t b) {
        float total = 0.0f;
        std::size_t runStart = a;
        while (runStart < b) {
            const Characters::Span& span = _chars.SpanAt(runStart, _hint);
            const std::size_t runEnd = std::min(b, span.end);
            total += RunWidth(runStart, runEnd, span);
            runStart = runEnd;
        }
        return total;
    }

    // Width of the characters [a, b), all of `span`.
    float RunWidth(std::size_t a, std::size_t b, const Characters::Span& span) {
        const RichStyle& style = _chars.styles[span.style];
        TextStyle textStyle{_request.font, _request.fontSize, style.bold, style.italic};
        const std::size_t from = _chars.ByteStart(a);
        const std::size_t to = _chars.ByteStart(b);
        return _metrics.MeasureRun(std::string_view(_chars.plain.data() + from, to - from), b - a, textStyle);
    }

    const Characters::Span& SpanAt(std::size_t i) { return _chars.SpanAt(i, _hint); }

private:
    IFontMetrics& _metrics;
    const Characters& _chars;
    const TextLayoutRequest& _request;
    std::size_t _hint = 0;
};

struct LineRange {
    std::size_t start;
    std::size_t contentEnd;  // drawn characters end here
    std::size_t end;         // the next line starts here
    std::size_t firstStop;   // the line's word ends are stops[firstStop, lastStop)
    std::size_t lastStop;
};

constexpr float kFitTolerance = 0.01f;

// Breaks the text into `lines`, each line's word ends appended to `stops`. `codePointAt(i)` is
// the text's code point i (a plain read of the bytes for an ASCII text).
template <class CodePointAt>
void BreakLinesOf(std::size_t n, CodePointAt codePointAt, Measurer& measure, float width, std::vector<LineRange>& lines,
                  std::vector<TextStop>& stops) {
    lines.clear();
    stops.clear();
    const bool wrap = width > 0.0f;
    const auto fits = [&](std::size_t a, std::size_t b, float* measured) {
        const float w = measure.Width(a, b);
        if (measured != nullptr) *measured = w;
        return w <= width + kFitTolerance;
    };
    const auto endLine = [&](std::size_t lineStart, std::size_t contentEnd, std::size_t next, std::size_t firstStop) {
        lines.push_back({lineStart, contentEnd, next, firstStop, stops.size()});
    };
    std::size_t i = 0;
    bool endedWithBreak = false;
    while (i < n) {
        const std::size_t lineStart = i;
        const std::size_t firstStop = stops.size();
        std::size_t j = i;  // the line's content so far is [lineStart, j)
        float unwrappedWidth = 0.0f;  // without wrapping, the line's width grows word by word
        endedWithBreak = false;
        bool done = false;
        while (!done) {
            if (j == n) {
                endLine(lineStart, j, j, firstStop);
                i = j;
                break;
            }
            if (codePointAt(j) == '\n') {
                endLine(lineStart, j, j + 1, firstStop);
                i = j + 1;
                endedWithBreak = true;
                break;
            }
            // The next segment: spaces, then a word.
            std::size_t wordStart = j;
            while (wordStart < n && IsSpace(codePointAt(wordStart))) ++wordStart;
            std::size_t wordEnd = wordStart;
            while (wordEnd < n && !IsSpace(codePointAt(wordEnd)) && codePointAt(wordEnd) != '\n') ++wordEnd;
            if (!wrap) {
                unwrappedWidth += measure.Width(j, wordEnd);
                j = wordEnd;
                if (wordEnd > wordStart) stops.push_back({wordEnd, unwrappedWidth});
                continue;
            }
            float lineWidth = 0.0f;
            if (fits(lineStart, wordEnd, &lineWidth)) {
                j = wordEnd;
                if (wordEnd > wordStart) stops.push_back({wordEnd, lineWidth});
                continue;
            }
            if (j > lineStart) {
                // Break before this segment; its spaces end this line.
                endLine(lineStart, j, wordStart, firstStop);
                i = wordStart;
                done = true;
                continue;
            }
            // The first word of the line is wider than the line: break it between characters.
            // Leading spaces (at the start of the text or after "\n") stay with it. The largest
            // prefix that fits is bracketed by doubling (a line holds few characters, however long
            // the word), then found by halving.
            std::size_t lo = lineStart + 1;  // always at least one character
            std::size_t step = 1;
            std::size_t hi = lo;
            while (hi < wordEnd && fits(lineStart, std::min(wordEnd, lo + step), nullptr)) {
                lo = std::min(wordEnd, lo + step);
                step *= 2;
            }
            hi = std::min(wordEnd, lo + step);
            if (hi > lo && fits(lineStart, hi, nullptr)) lo = hi;
            while (lo < hi) {  // the largest k in [lo, hi] whose prefix fits
                const std::size_t mid = lo + (hi - lo + 1) / 2;
                if (fits(lineStart, mid, nullptr)) lo = mid;
                else hi = mid - 1;
            }
            stops.push_back({lo, measure.Width(lineStart, lo)});
            std::size_t next = lo;
            if (next < n && next == wordEnd) {
                while (next < n && IsSpace(codePointAt(next))) ++next;
            }
            endLine(lineStart, lo, next, firstStop);
            i = next;
            done = true;
        }
    }
    if (endedWithBreak) {
        lines.push_back({n, n, n, stops.size(), stops.size()});
    }
}

void BreakLines(const Characters& chars, Measurer& measure, float width, std::vector<LineRange>& lines,
                std::vector<TextStop>& stops) {
    if (chars.ascii) {
        const char* bytes = chars.plain.data();
        BreakLinesOf(chars.Count(), [bytes](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[i])); },
                     measure, width, lines, stops);
    } else {
        const char32_t* codePoints = chars.codePoints.data();
        BreakLinesOf(chars.Count(), [codePoints](std::size_t i) { return codePoints[i]; }, measure, width, lines, stops);
    }
}

}  // namespace

struct WrappingTextLayout::Scratch {
    Characters chars;
    RichSpanReader rich;
    std::vector<LineRange> ranges;
    std::vector<TextStop> stops;
    std::vector<std::size_t> firstRuns;  // of each line in the storage's runs, plus the end
};

WrappingTextLayout::WrappingTextLayout(IFontMetrics& metrics)
    : _metrics(metrics), _scratch(std::make_unique<Scratch>()), _pool(std::make_shared<TextLinesPool>(kSpareStorages)) {}

WrappingTextLayout::~WrappingTextLayout() = default;

TextLayoutResult WrappingTextLayout::Layout(const TextLayoutRequest& request) {
    TextLayoutResult result;
    Characters& chars = _scratch->chars;
    Collect(request, chars, _scratch->rich);
    Measurer measure(_metrics, chars, request);
    result.totalCharacters = chars.Count();
    result.lineHeight = _metrics.LineHeight(request.font, request.fontSize) * request.lineSpacing;

    const std::vector<LineRange>& ranges = _scratch->ranges;
    BreakLines(chars, measure, request.width, _scratch->ranges, _scratch->stops);

    // The lines go into a storage of their own (a spare one when there is one): the visible text,
    // then every line's runs and stops, the lines' spans set once nothing grows any more.
    TextLinesStorage& out = *TextLinesPool::Take(_pool);
    const TextLines lines(&out);
    out.plain.assign(chars.plain);
    out.stops.assign(_scratch->stops.begin(), _scratch->stops.end());
    std::vector<std::size_t>& firstRuns = _scratch->firstRuns;
    firstRuns.clear();
    const std::string_view plain = out.plain;
    for (std::size_t index = 0; index < ranges.size(); ++index) {
        const LineRange& range = ranges[index];
        TextLine line;
        line.firstCharacter = range.start;
        line.characterCount = range.end - range.start;
        line.y = static_cast<float>(index) * result.lineHeight;
        firstRuns.push_back(out.runs.size());
        // Trailing spaces are not drawn and take no width.
        std::size_t contentEnd = range.contentEnd;
        while (contentEnd > range.start && IsSpace(chars.CodePoint(contentEnd - 1))) --contentEnd;
        std::size_t runStart = range.start;
        float x = 0.0f;
        while (runStart < contentEnd) {
            const Characters::Span& span = measure.SpanAt(runStart);
            const std::size_t runEnd = std::min(contentEnd, span.end);
            TextRun run;
            const std::size_t from = chars.ByteStart(runStart);
            run.text = plain.substr(from, chars.ByteStart(runEnd) - from);
            run.style = chars.styles[span.style];
            run.x = x;
            run.width = measure.RunWidth(runStart, runEnd, span);
            run.firstCharacter = runStart;
            x += run.width;
            out.runs.push_back(run);
            runStart = runEnd;
        }
        line.width = x;
        result.width = std::max(result.width, x);
        out.lines.push_back(line);
    }
    firstRuns.push_back(out.runs.size());
    const std::span<const TextRun> runs(out.runs);
    const std::span<const TextStop> stops(out.stops);
    for (std::size_t index = 0; index < ranges.size(); ++index) {
        const LineRange& range = ranges[index];
        out.lines[index].runs = runs.subspan(firstRuns[index], firstRuns[index + 1] - firstRuns[index]);
        out.lines[index].stops = stops.subspan(range.firstStop, range.lastStop - range.firstStop);
    }
    result.height = static_cast<float>(out.lines.size()) * result.lineHeight;
    result.lines = lines;
    result.FitHeight(request.height);
    return result;
}

// ---------------------------------------------------------------- the lines' storage

TextLinesStorage* TextLinesPool::Take(const std::shared_ptr<TextLinesPool>& pool) {
    TextLinesStorage* storage = nullptr;
    if (!pool->_free.empty()) {
        storage = pool->_free.back().release();
        pool->_free.pop_back();
    } else {
        storage = new TextLinesStorage;
    }
    storage->plain.clear();
    storage->runs.clear();
    storage->stops.clear();
    storage->lines.clear();
    storage->references = 0;
    storage->pool = pool;
    return storage;
}

void TextLinesPool::Release(TextLinesStorage* storage) noexcept {
    // The pool may go with its last storage: it is held here until the storage is put away.
    const std::shared_ptr<TextLinesPool> pool = std::move(storage->pool);
    if (pool != nullptr && pool->_free.size() < pool->_limit) {
        if (pool->_free.capacity() < pool->_limit) {
            try {
                pool->_free.reserve(pool->_limit);
            } catch (...) {
                delete storage;
                return;
            }
        }
        pool->_free.emplace_back(storage);
        return;
    }
    delete storage;
}

TextLines::TextLines(TextLinesStorage* storage) noexcept : _storage(storage) {
    if (_storage != nullptr) ++_storage->references;
}

TextLines::TextLines(const TextLines& other) noexcept : _storage(other._storage) {
    if (_storage != nullptr) ++_storage->references;
}

TextLines::TextLines(TextLines&& other) noexcept : _storage(std::exchange(other._storage, nullptr)) {}

TextLines& TextLines::operator=(const TextLines& other) noexcept {
    if (this != &other) {
        TextLines copy(other);
        std::swap(_storage, copy._storage);
    }
    return *this;
}

TextLines& TextLines::operator=(TextLines&& other) noexcept {
    if (this != &other) {
        TextLines taken(std::move(other));
        std::swap(_storage, taken._storage);
    }
    return *this;
}

TextLines::~TextLines() {
    if (_storage != nullptr && --_storage->references == 0) TextLinesPool::Release(_storage);
}

const TextLine& TextLines::at(std::size_t index) const {
    if (index >= size()) throw std::out_of_range("TextLines::at: no such line");
    return _storage->lines[index];
}

void TextLayoutResult::FitHeight(float boxHeight) {
    visibleLines = lines.size();
    if (boxHeight > 0.0f) {
        std::size_t fit = 0;
        while (fit < lines.size() && static_cast<float>(fit + 1) * lineHeight <= boxHeight + kFitTolerance) ++fit;
        visibleLines = fit;
    }
    visibleCharacters = 0;
    for (std::size_t index = 0; index < visibleLines; ++index) visibleCharacters += lines[index].characterCount;
}

std::size_t TextLayoutResult::WordCount() const {
    std::size_t words = 0;
    for (const TextLine& line : lines) words += line.stops.size();
    return words;
}

std::size_t TextLayoutResult::CharactersOfWords(std::size_t words) const {
    if (words == 0) return 0;
    for (const TextLine& line : lines) {
        if (words <= line.stops.size()) return line.stops[words - 1].character;
        words -= line.stops.size();
    }
    return totalCharacters;
}

}  // namespace Quillon::Platform
