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
};

constexpr float kFitTolerance = 0.01f;

std::vector<LineRange> BreakLines(const Characters& chars, Measurer& measure, float width) {
    std::vector<LineRange> lines;
    const std::size_t n = chars.Count();
    const bool wrap = width > 0.0f;
    std::size_t i = 0;
    bool endedWithBreak = false;
    while (i < n) {
        const std::size_t lineStart = i;
        std::size_t j = i;  // the line's content so far is [lineStart, j)
        endedWithBreak = false;
        bool done = false;
        while (!done) {
            if (j == n) {
                lines.push_back({lineStart, j, j});
                i = j;
                break;
            }
            if (chars.codePoints[j] == '\n') {
                lines.push_back({lineStart, j, j + 1});
                i = j + 1;
                endedWithBreak = true;
                break;
            }
            // The next segment: spaces, then a word.
            std::size_t wordStart = j;
            while (wordStart < n && IsSpace(chars.codePoints[wordStart])) ++wordStart;
            std::size_t wordEnd = wordStart;
            while (wordEnd < n && !IsSpace(chars.codePoints[wordEnd]) && chars.codePoints[wordEnd] != '\n') ++wordEnd;
            if (!wrap || measure.Width(lineStart, wordEnd) <= width + kFitTolerance) {
                j = wordEnd;
                continue;
            }
            if (j > lineStart) {
                // Break before this segment; its spaces end this line.
                lines.push_back({lineStart, j, wordStart});
                i = wordStart;
                done = true;
                continue;
            }
            // The first word of the line is wider than the line: break it between characters.
            // Leading spaces (at the start of the text or after "\n") stay with it.
            std::size_t lo = lineStart + 1;  // always at least one character
            std::size_t hi = wordEnd;
            while (lo < hi) {  // the largest k in [lineStart+1, wordEnd] whose prefix fits
                const std::size_t mid = lo + (hi - lo + 1) / 2;
                if (measure.Width(lineStart, mid) <= width + kFitTolerance) lo = mid;
                else hi = mid - 1;
            }
            std::size_t next = lo;
            if (next < n && next == wordEnd) {
                while (next < n && IsSpace(chars.codePoints[next])) ++next;
            }
            lines.push_back({lineStart, lo, next});
            i = next;
            done = true;
        }
    }
    if (endedWithBreak) {
        lines.push_back({n, n, n});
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
            x += run.width;
            line.runs.push_back(std::move(run));
            runStart = runEnd;
        }
        line.width = x;
        result.width = std::max(result.width, x);
        result.lines.push_back(std::move(line));
    }
    result.height = static_cast<float>(result.lines.size()) * result.lineHeight;

    result.visibleLines = result.lines.size();
    if (request.height > 0.0f) {
        std::size_t fit = 0;
        while (fit < result.lines.size() &&
               static_cast<float>(fit + 1) * result.lineHeight <= request.height + kFitTolerance) {
            ++fit;
        }
        result.visibleLines = fit;
    }
    for (std::size_t index = 0; index < result.visibleLines; ++index) {
        result.visibleCharacters += result.lines[index].characterCount;
    }
    return result;
}

}  // namespace Quillon::Platform
