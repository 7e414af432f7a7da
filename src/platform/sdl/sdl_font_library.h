#pragma once
// The fonts texts are drawn with, by the names layouts use ("default", "serif", "mono") and a
// size in pixels, opened once with SDL_ttf and kept.
//
// A font name maps to four files: regular, bold, italic and bold italic. The map comes from
// resources/fonts/fonts.json (see docs/automation.md, "Fonts") over the built-in one, which
// names DejaVu Sans for "default". Files are looked for in resources/fonts/ first, then in the
// system folders fonts.json lists (fonts-dejavu-core installs /usr/share/fonts/truetype/dejavu).
// A style whose file is missing is drawn by SDL_ttf's synthetic bold or italic of the regular
// file; an unknown font name draws in the default font (logged once).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/text_layout.h"

typedef struct _TTF_Font TTF_Font;

namespace Quillon::Platform {

struct FontFamily {
    std::string regular;
    std::string bold;
    std::string italic;
    std::string boldItalic;
};

class SdlFontLibrary {
public:
    static constexpr std::string_view kDefaultFont = "default";
    static constexpr std::string_view kSystemDejaVuFolder = "/usr/share/fonts/truetype/dejavu";

    // `resourceFonts`: the resources' fonts/ folder (may be empty or missing).
    explicit SdlFontLibrary(std::filesystem::path resourceFonts);
    SdlFontLibrary(const SdlFontLibrary&) = delete;
    SdlFontLibrary& operator=(const SdlFontLibrary&) = delete;
    ~SdlFontLibrary();

    // Reads fonts.json text over the current map: {"fonts": {name: {"regular": file, "bold": file,
    // "italic": file, "bold_italic": file}}, "folders": [absolute folders]}. "" on success, else
    // the error (and nothing changes).
    std::string LoadMap(std::string_view json, std::string_view fileName);

    // The font for a style, opened at the style's size rounded to whole pixels (at least 1);
    // nullptr when not even the default font can be opened (the error is logged once).
    TTF_Font* Get(std::string_view font, float size, bool bold, bool italic);
    TTF_Font* Get(const TextStyle& style) { return Get(style.font, style.size, style.bold, style.italic); }

    // The file a font name and style is drawn from; nothing when none is found.
    std::optional<std::filesystem::path> FileOf(std::string_view font, bool bold, bool italic) const;
    bool HasFont(std::string_view font) const { return _families.find(font) != _families.end(); }

    // Pixel size a font size is opened at.
    static int PixelSize(float size);
    std::size_t OpenFontCount() const noexcept { return _open.size(); }
    // Times a font file was looked for on disk.
    std::size_t FileLookups() const noexcept { return _fileLookups; }
    // Grows with every font map read: what was measured before may measure differently now.
    std::uint64_t MapVersion() const noexcept { return _mapVersion; }

private:
    struct Opened {
        TTF_Font* font = nullptr;
    };
    const FontFamily& FamilyOf(std::string_view font);
    // Locates and opens the font for a style (Get keeps what it answers).
    TTF_Font* Open(std::string_view font, float size, bool bold, bool italic);
    std::optional<std::filesystem::path> Locate(std::string_view file) const;

    std::filesystem::path _resourceFonts;
    std::vector<std::filesystem::path> _folders;
    std::map<std::string, FontFamily, std::less<>> _families;
    // (file, pixel size, synthetic style flags) -> font; nullptr remembers a file that failed.
    std::map<std::tuple<std::string, int, int>, Opened> _open;
    std::map<std::string, bool, std::less<>> _warnedNames;
    // (font name, pixel size, bold | italic << 1) -> the font Get answers; the last one asked.
    std::map<std::tuple<std::string, int, int>, TTF_Font*> _byStyle;
    struct Last {
        bool valid = false;
        std::string name;
        int pixels = 0;
        bool bold = false;
        bool italic = false;
        TTF_Font* font = nullptr;
    } _last;
    bool _warnedDefault = false;
    mutable std::size_t _fileLookups = 0;
    std::uint64_t _mapVersion = 0;
};

}  // namespace Quillon::Platform
