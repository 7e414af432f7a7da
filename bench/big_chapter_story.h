#pragma once
// A long chapter for the demo book, made at run time from a fixed seed: `parts` parts of 100
// lines each (the narrator, the hero, Teo and Odile with changing emotions), every tenth line a
// hero line with two or three choices whose branches are lines of their own, a background, a
// sound or a save now and then, and a jump to the next part at the end of each part (the last
// part completes the chapter). Read by always taking the first option, 200 parts give 22,000
// lines and 2,000 choices. The scenario is written as an authoring tool writes it (four-space
// indentation, one key a line); the texts are the demo book's English table with a text for
// every line added.

#include <fmt/format.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace QuillonBench {

struct BigChapterStory {
    std::string scenario;  // part id -> array of tasks
    std::string texts;     // the book's text table, the chapter's lines added
    std::size_t lines = 0;    // lines shown when the first option is always taken
    std::size_t choices = 0;  // lines with choices
    std::string firstLine;    // the text of the chapter's first line
};

class BigChapterStoryWriter {
public:
    static constexpr int kLinesPerPart = 100;

    // `demoTexts`: the demo book's text table (a JSON object).
    static BigChapterStory Make(int parts, std::string_view demoTexts) {
        BigChapterStoryWriter writer;
        writer._story.texts.assign(demoTexts.substr(0, demoTexts.rfind('}')));
        while (!writer._story.texts.empty() && (writer._story.texts.back() == '\n' || writer._story.texts.back() == ' '))
            writer._story.texts.pop_back();
        // Room for the whole chapter at once (a part takes about 23.5 KB of scenario and 19 KB of
        // texts), so that writing it never copies it to grow.
        writer._story.scenario.reserve(static_cast<std::size_t>(parts) * 26'000);
        writer._story.texts.reserve(writer._story.texts.size() + static_cast<std::size_t>(parts) * 21'000);
        writer._story.scenario += "{\n";
        for (int part = 1; part <= parts; ++part) writer.WritePart(part, parts);
        writer._story.scenario += "}\n";
        writer._story.texts += "\n}\n";
        return std::move(writer._story);
    }

    static std::string PartId(int part) { return fmt::format("big_1_{}", part); }

private:
    // A small fixed generator, so every run reads the same chapter.
    std::uint32_t Next() {
        _state = _state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(_state >> 33);
    }
    int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint32_t>(bound)); }
    template <std::size_t N>
    const char* Pick(const std::array<const char*, N>& items) {
        return items[static_cast<std::size_t>(Below(static_cast<int>(N)))];
    }

    static constexpr std::array<const char*, 8> kEmotions = {"neutral", "happy", "sad", "suspicious",
                                                             "surprised", "flirty", "shocked", "angry"};
    static constexpr std::array<const char*, 2> kActors = {"teo", "odile"};
    static constexpr std::array<const char*, 9> kBackgrounds = {"ferry_deck", "harbour_dusk", "harbour_office",
                                                                "lighthouse_stairs", "lamp_room", "lamp_room_dark",
                                                                "storm_pier", "tide_cave", "harbour_festival"};
    static constexpr std::array<const char*, 4> kSounds = {"harbour_waves", "mystery_theme", "storm_rain",
                                                           "festival_theme"};
    static constexpr std::array<const char*, 32> kWords = {
        "the",   "tide",    "was",     "turning", "and",   "Teo",    "said",   "nothing", "lamp",  "keeper's",
        "log",   "rain",    "against", "glass",   "ferry", "late",   "again",  "you",     "think", "somebody",
        "knew",  "before",  "we",      "came",    "harbour", "bell", "rang",   "twice",   "down",  "stairs",
        "cold",  "salt"};

    // A line of 7 to 26 words, sometimes a question, now and then in two sentences.
    std::string Sentence() {
        std::string text;
        const int words = 7 + Below(20);
        for (int w = 0; w < words; ++w) {
            if (w > 0) text += w == words / 2 && Below(4) == 0 ? ". " : " ";
            text += Pick(kWords);
        }
        text[0] = static_cast<char>(text[0] - ('a' <= text[0] && text[0] <= 'z' ? 'a' - 'A' : 0));
        text += Below(4) == 0 ? "?" : ".";
        return text;
    }

    std::string AddText(int part, std::string_view name) {
        std::string key = fmt::format("big_ch1_p{}_{}", part, name);
        _lastText = Sentence();
        fmt::format_to(std::back_inserter(_story.texts), ",\n  \"{}\": \"{}\"", key, _lastText);
        return key;
    }

    // One line task at `indent` spaces (its object's braces included), without a separator.
    void WriteLine(int indent, int part, std::string_view name) {
        const std::string key = AddText(part, name);
        if (_story.lines == 0) _story.firstLine = _lastText;
        const std::string pad(static_cast<std::size_t>(indent), ' ');
        const int roll = Below(100);
        std::string& out = _story.scenario;
        if (roll < 30) {
            fmt::format_to(std::back_inserter(out), "{0}{{\n{0}    \"task\": \"narrator_dialog\",\n{0}    \"text\": \"{1}\"\n{0}}}",
                           pad, key);
        } else if (roll < 65) {
            fmt::format_to(std::back_inserter(out),
                           "{0}{{\n{0}    \"task\": \"hero_dialog\",\n{0}    \"text\": \"{1}\",\n{0}    \"emotion\": \"{2}\"\n{0}}}",
                           pad, key, Pick(kEmotions));
        } else {
            fmt::format_to(std::back_inserter(out),
                           "{0}{{\n{0}    \"task\": \"other_hero_dialog\",\n{0}    \"hero_id\": \"{1}\",\n{0}    \"text\": \"{2}\",\n"
                           "{0}    \"emotion\": \"{3}\"\n{0}}}",
                           pad, Pick(kActors), key, Pick(kEmotions));
        }
        ++_story.lines;
    }

    void WriteChoice(int part, int line) {
        const std::string key = AddText(part, fmt::format("line_{:03}", line));
        std::string& out = _story.scenario;
        fmt::format_to(std::back_inserter(out),
                       "        {{\n            \"task\": \"hero_dialog_chose\",\n            \"text\": \"{}\",\n"
                       "            \"emotion\": \"{}\",\n            \"chose\": [\n",
                       key, Pick(kEmotions));
        const int options = 2 + Below(2);
        for (int option = 0; option < options; ++option) {
            const std::string choseId = AddText(part, fmt::format("line_{:03}_option_{}", line, option));
            fmt::format_to(std::back_inserter(out),
                           "                {{\n                    \"chose_id\": \"{}\",\n                    \"execute\":\n",
                           choseId);
            const std::size_t linesBefore = _story.lines;
            WriteLine(20, part, fmt::format("line_{:03}_answer_{}", line, option));
            if (option > 0) _story.lines = linesBefore;  // only the first option's branch is read
            out += option + 1 < options ? "\n                },\n" : "\n                }\n";
        }
        out += "            ]\n        }";
        ++_story.lines;
        ++_story.choices;
    }

    void WriteTask(std::string_view body) {
        fmt::format_to(std::back_inserter(_story.scenario), "        {{\n{}\n        }},\n", body);
    }

    void WritePart(int part, int parts) {
        std::string& out = _story.scenario;
        fmt::format_to(std::back_inserter(out), "    \"{}\": [\n", PartId(part));
        if (part == 1)
            WriteTask("            \"task\": \"force_change_character\",\n            \"id\": \"demo_hero_fair\"");
        WriteTask(fmt::format("            \"task\": \"set_bg\",\n            \"image\": \"{}\"", Pick(kBackgrounds)));
        for (int line = 1; line <= kLinesPerPart; ++line) {
            if (line % 10 == 0) {
                WriteChoice(part, line);
            } else {
                WriteLine(8, part, fmt::format("line_{:03}", line));
            }
            out += ",\n";
            const int roll = Below(100);
            if (roll < 4) {
                WriteTask(fmt::format("            \"task\": \"play_sound\",\n            \"sound\": \"{}\"", Pick(kSounds)));
            } else if (roll < 7) {
                WriteTask(fmt::format("            \"task\": \"set_bg\",\n            \"image\": \"{}\"", Pick(kBackgrounds)));
            } else if (roll < 9) {
                WriteTask("            \"task\": \"save\"");
            }
        }
        if (part < parts) {
            fmt::format_to(std::back_inserter(out), "        {{\n            \"task\": \"goto_part\",\n            \"goto\": \"{}\"\n        }}\n",
                           PartId(part + 1));
        } else {
            out += "        {\n            \"task\": \"complete_chapter\"\n        }\n";
        }
        out += part < parts ? "    ],\n" : "    ]\n";
    }

    std::uint64_t _state = 0x5eed'b16c;
    BigChapterStory _story;
    std::string _lastText;
};

}  // namespace QuillonBench
