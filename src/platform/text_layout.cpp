#include "platform/text_layout.h"

#include <algorithm>
#include <cstdint>

#include "platform/utf8.h"

namespace Quillon::Platform {

namespace {

// The visible text as code points, each with its byte range in `plain` and its style.
struct Characters {
    std::string plain;
    std::vector<std::size_t> byteStart;  // one per code point, plus the end
    std::vector<char32_t> codePoints;
    std::vector<std::uint16_t> styleIndex;
    std::vector<RichStyle> styles;

    std::size_t Count() const { return codePoints.size(); }
};

Characters Collect(const TextLayoutRequest& request) {
    Characters chars;
    std::vector<RichSpan> spans;
    if (request.richText) {
        spans = ParseRichText(request.text);
    } else if (!request.text.empty()) {
        spans.push_back(RichSpan{std::string(request.text), RichStyle{}});
    }
    for (const RichSpan& span : spans) {
        // Styles repeat rarely; a linear lookup over the few distinct ones is enough.
        std::size_t index = 0;
        while (index < chars.styles.size() && !(chars.styles[index] == span.style)) ++index;
        if (index == chars.styles.size()) chars.styles.push_back(span.style);
        std::size_t pos = 0;
        while (pos < span.text.size()) {
            const std::size_t start = pos;
            char32_t cp = DecodeUtf8(span.text, pos);
            chars.byteStart.push_back(chars.plain.size());
            if (cp == '\r') {
                cp = ' ';  // a stray carriage return lays out as a space
                chars.plain.push_back(' ');
            } else if (cp == kReplacementCharacter && pos - start == 1) {
                AppendUtf8(chars.plain, cp);  // a broken byte draws as the replacement character
            } else {
                chars.plain.append(span.text, start, pos - start);
            }
            chars.codePoints.push_back(cp);
            chars.styleIndex.push_back(static_cast<std::uint16_t>(index));
        }
    }
    chars.byteStart.push_back(chars.plain.size());
    return chars;
}

bool IsSpace(char32_t cp) { return cp == ' ' || cp == '\t'; }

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
            std::size_t runEnd = runStart + 1;
            while (runEnd < b && _chars.styleIndex[runEnd] == _chars.styleIndex[runStart]) ++runEnd;
            total += RunWidth(runStart, runEnd);
            runStart = runEnd;
        }
        return total;
    }

    float RunWidth(std::size_t a, std::size_t b) {
        const RichStyle& style = _chars.styles[_chars.styleIndex[a]];
        TextStyle textStyle{_request.font, _request.fontSize, style.bold, style.italic};
        const std::size_t from = _chars.byteStart[a];
        const std::size_t to = _chars.byteStart[b];
        return _metrics.MeasureWidth(std::string_view(_chars.plain).substr(from, to - from), textStyle);
    }

private:
    IFontMetrics& _metrics;
    const Characters& _chars;
    const TextLayoutRequest& _request;
};

struct LineRange {
    std::size_t start;
    std::size_t contentEnd;  // drawn characters end here
    std::size_t end;         // the next line starts here
    std::vector<TextStop> stops;
};

constexpr float kFitTolerance = 0.01f;

std::vector<LineRange> BreakLines(const Characters& chars, Measurer& measure, float width) {
    std::vector<LineRange> lines;
    const std::size_t n = chars.Count();
    const bool wrap = width > 0.0f;
    const auto fits = [&](std::size_t a, std::size_t b, float* measured) {
        const float w = measure.Width(a, b);
        if (measured != nullptr) *measured = w;
        return w <= width + kFitTolerance;
    };
    std::size_t i = 0;
    bool endedWithBreak = false;
    while (i < n) {
        const std::size_t lineStart = i;
        std::size_t j = i;  // the line's content so far is [lineStart, j)
        std::vector<TextStop> stops;
        float unwrappedWidth = 0.0f;  // without wrapping, the line's width grows word by word
        endedWithBreak = false;
        bool done = false;
        while (!done) {
            if (j == n) {
                lines.push_back({lineStart, j, j, std::move(stops)});
                i = j;
                break;
            }
            if (chars.codePoints[j] == '\n') {
                lines.push_back({lineStart, j, j + 1, std::move(stops)});
                i = j + 1;
                endedWithBreak = true;
                break;
            }
            // The next segment: spaces, then a word.
            std::size_t wordStart = j;
            while (wordStart < n && IsSpace(chars.codePoints[wordStart])) ++wordStart;
            std::size_t wordEnd = wordStart;
            while (wordEnd < n && !IsSpace(chars.codePoints[wordEnd]) && chars.codePoints[wordEnd] != '\n') ++wordEnd;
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
                lines.push_back({lineStart, j, wordStart, std::move(stops)});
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
                while (next < n && IsSpace(chars.codePoints[next])) ++next;
            }
            lines.push_back({lineStart, lo, next, std::move(stops)});
            i = next;
            done = true;
        }
    }
    if (endedWithBreak) {
        lines.push_back({n, n, n, {}});
    }
    return lines;
}

}  // namespace

TextLayoutResult WrappingTextLayout::Layout(const TextLayoutRequest& request) {
    TextLayoutResult result;
    const Characters chars = Collect(request);
    Measurer measure(_metrics, chars, request);
    result.totalCharacters = chars.Count();
    result.lineHeight = _metrics.LineHeight(request.font, request.fontSize) * request.lineSpacing;

    const std::vector<LineRange> ranges = BreakLines(chars, measure, request.width);
    result.lines.reserve(ranges.size());
    for (std::size_t index = 0; index < ranges.size(); ++index) {
        const LineRange& range = ranges[index];
        TextLine line;
        line.firstCharacter = range.start;
        line.characterCount = range.end - range.start;
        line.stops = range.stops;
        line.y = static_cast<float>(index) * result.lineHeight;
        // Trailing spaces are not drawn and take no width.
        std::size_t contentEnd = range.contentEnd;
        while (contentEnd > range.start && IsSpace(chars.codePoints[contentEnd - 1])) --contentEnd;
        std::size_t runStart = range.start;
        float x = 0.0f;
        while (runStart < contentEnd) {
            std::size_t runEnd = runStart + 1;
            while (runEnd < contentEnd && chars.styleIndex[runEnd] == chars.styleIndex[runStart]) ++runEnd;
            TextRun run;
            const std::size_t from = chars.byteStart[runStart];
            run.text = chars.plain.substr(from, chars.byteStart[runEnd] - from);
            run.style = chars.styles[chars.styleIndex[runStart]];
            run.x = x;
            run.width = measure.RunWidth(runStart, runEnd);
            run.firstCharacter = runStart;
            x += run.width;
            line.runs.push_back(std::move(run));
            runStart = runEnd;
        }
        line.width = x;
        result.width = std::max(result.width, x);
        result.lines.push_back(std::move(line));
    }
    result.height = static_cast<float>(result.lines.size()) * result.lineHeight;
    result.FitHeight(request.height);
    return result;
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
