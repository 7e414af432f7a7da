/*
 * Turns a font name, size and style into an opened SDL_ttf font and keeps it until the library is
 * destroyed. A request passes through three steps: the last answer, the table of styles already
 * asked for, and then a search of the folders followed by opening the file. Loading a font map
 * clears the first two but not the table of opened fonts, so pointers handed out earlier stay
 * valid. Failures are remembered as null pointers, which keeps a missing font from costing disk
 * access on every measurement.
 */
#include "platform/sdl/sdl_font_library.h"

#include <SDL_ttf.h>

#include <cmath>
#include <fmt/format.h>

#include "core/game_logger.h"
#include "core/json.h"
#include "platform/sdl/sdl_error.h"

namespace Quillon::Platform {

namespace {

// A font file is a plain file name: nothing in a map may point outside the font folders.
bool IsPlainFileName(std::string_view name) {
    // The null character is refused because file calls read a name as a C string and would stop at
    // it, so the file opened would differ from the name checked.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

// The default family is put in here and LoadMap can replace it but never erase it. FamilyOf,
// FileOf and Open rely on that when they dereference the default's iterator without a check.
SdlFontLibrary::SdlFontLibrary(std::filesystem::path resourceFonts) : _resourceFonts(std::move(resourceFonts)) {
    _families[std::string(kDefaultFont)] = FontFamily{"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                                      "DejaVuSans-BoldOblique.ttf"};
    _folders.emplace_back(kSystemDejaVuFolder);
}

// Entries whose file failed to open hold nullptr and are skipped. SDL_ttf must still be running
// here, so the library has to be destroyed before the SDL context is.
SdlFontLibrary::~SdlFontLibrary() {
    for (auto& [key, opened] : _open) {
        if (opened.font != nullptr) TTF_CloseFont(opened.font);
    }
}

// Everything is parsed into local tables and moved into the members only after the last check, so
// an error halfway through leaves the current map untouched.
std::string SdlFontLibrary::LoadMap(std::string_view json, std::string_view fileName) {
    Core::JsonParseError parseError;
    const Core::JsonNode doc = Core::ParseJson(json, &parseError);
    if (doc.IsEmpty()) return fmt::format("{}: {}", fileName, parseError.ToString());
    if (!doc.IsObject()) return fmt::format("{}: expected an object {{\"fonts\": ..., \"folders\": ...}}", fileName);
    std::map<std::string, FontFamily, std::less<>> families;
    std::vector<std::filesystem::path> folders;
    for (const auto& [key, value] : doc.Members()) {
        if (key == "fonts") {
            if (!value.IsObject()) return fmt::format("{}: fonts: expected an object of font names", fileName);
            for (const auto& [name, files] : value.Members()) {
                if (name.empty() || !files.IsObject()) {
                    return fmt::format("{}: fonts.{}: expected {{\"regular\": file, ...}}", fileName, name);
                }
                FontFamily family;
                for (const auto& [style, file] : files.Members()) {
                    if (!file.IsString() || !IsPlainFileName(file.StringView())) {
                        return fmt::format("{}: fonts.{}.{}: expected a file name (no folders)", fileName, name, style);
                    }
                    if (style == "regular") family.regular = file.AsString();
                    else if (style == "bold") family.bold = file.AsString();
                    else if (style == "italic") family.italic = file.AsString();
                    else if (style == "bold_italic") family.boldItalic = file.AsString();
                    else return fmt::format("{}: fonts.{}.{}: unknown style (regular, bold, italic, bold_italic)", fileName, name, style);
                }
                if (family.regular.empty()) return fmt::format("{}: fonts.{}: a font needs a \"regular\" file", fileName, name);
                families[name] = std::move(family);
            }
        } else if (key == "folders") {
            if (!value.IsArray()) return fmt::format("{}: folders: expected a list of absolute folders", fileName);
            for (std::size_t i = 0; i < value.Count(); ++i) {
                const Core::JsonNode& folder = value[i];
                if (!folder.IsString() || folder.StringView().empty() || folder.StringView().front() != '/') {
                    return fmt::format("{}: folders[{}]: expected an absolute folder", fileName, i);
                }
                folders.emplace_back(folder.AsString());
            }
        } else {
            return fmt::format("{}: {}: unknown key (fonts.json has \"fonts\" and \"folders\")", fileName, key);
        }
    }
    // A family is replaced whole, not merged style by style. If the map gives "default" only a
    // "regular" file, the built-in bold file name is gone and bold becomes synthetic. A non-empty
    // folder list likewise replaces the old one, while an empty or absent list keeps it.
    for (auto& [name, family] : families) _families[name] = std::move(family);
    if (!folders.empty()) _folders = std::move(folders);
    // A new map: fonts are located again.
    _byStyle.clear();
    _last = Last{};
    ++_mapVersion;
    return {};
}

// NaN and both infinities give 1. The range is checked before lround, whose result is unspecified
// for values that do not fit. Halves round away from zero, so 15.5 opens at 16 and 15.4 at 15.
int SdlFontLibrary::PixelSize(float size) {
    if (!std::isfinite(size) || size < 1.0f) return 1;
    if (size > 2000.0f) return 2000;
    return static_cast<int>(std::lround(size));
}

// The counter rises once per call, however many folders are tried. The error_code overload makes a
// missing or unreadable folder count as "not here" instead of throwing.
std::optional<std::filesystem::path> SdlFontLibrary::Locate(std::string_view file) const {
    ++_fileLookups;
    if (!IsPlainFileName(file)) return std::nullopt;
    std::error_code ec;
    if (!_resourceFonts.empty()) {
        auto candidate = _resourceFonts / std::string(file);
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    for (const auto& folder : _folders) {
        auto candidate = folder / std::string(file);
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

// The reference points into _families and stays good until LoadMap assigns that family again.
const FontFamily& SdlFontLibrary::FamilyOf(std::string_view font) {
    if (auto it = _families.find(font); it != _families.end()) return it->second;
    if (!_warnedNames.contains(font)) {
        _warnedNames.emplace(std::string(font), true);
        Core::GameLogger::LogWarning(fmt::format("font \"{}\" is not in the font map; drawing it in the default font", font));
    }
    return _families.find(kDefaultFont)->second;
}

// Searches the disk on each call, bypassing the caches of Get, and so adds to FileLookups. It
// opens nothing and logs no warning for an unknown name.
std::optional<std::filesystem::path> SdlFontLibrary::FileOf(std::string_view font, bool bold, bool italic) const {
    auto it = _families.find(font);
    if (it == _families.end()) it = _families.find(kDefaultFont);
    const FontFamily& family = it->second;
    const std::string& styled = bold && italic ? family.boldItalic : bold ? family.bold : italic ? family.italic : family.regular;
    if (!styled.empty()) {
        if (auto path = Locate(styled)) return path;
    }
    return Locate(family.regular);
}

TTF_Font* SdlFontLibrary::Get(std::string_view font, float size, bool bold, bool italic) {
    const int pixels = PixelSize(size);
    // Every measurement asks for its font: the one asked last is answered without a lookup, the
    // others from the fonts already located, so files are looked for once per name and style.
    if (_last.valid && _last.pixels == pixels && _last.bold == bold && _last.italic == italic && _last.name == font) {
        return _last.font;
    }
    // The rounded size is the key, so 23.6 and 24.2 share one entry at 24. Bold is bit 1 and
    // italic bit 2, which makes bold italic 3.
    const auto key = std::make_tuple(std::string(font), pixels, (bold ? 1 : 0) | (italic ? 2 : 0));
    TTF_Font* found = nullptr;
    if (auto it = _byStyle.find(key); it != _byStyle.end()) {
        found = it->second;
    } else {
        found = Open(font, size, bold, italic);
        // A nullptr is stored too, so a style that cannot be opened is not searched for again
        // until LoadMap clears this table.
        _byStyle.emplace(key, found);
    }
    // The name is copied from the key because the caller's string_view may not outlive this call.
    _last = Last{true, std::get<0>(key), pixels, bold, italic, found};
    return found;
}

TTF_Font* SdlFontLibrary::Open(std::string_view font, float size, bool bold, bool italic) {
    const FontFamily& family = FamilyOf(font);
    const int pixels = PixelSize(size);
    const std::string& styled = bold && italic ? family.boldItalic : bold ? family.bold : italic ? family.italic : family.regular;
    std::optional<std::filesystem::path> file;
    int synthetic = TTF_STYLE_NORMAL;
    if (!styled.empty()) file = Locate(styled);
    if (!file) {
        // No file for this style: SDL_ttf's synthetic style on the regular face.
        file = Locate(family.regular);
        // The flags are set only when the styled file was not found; adding them to a real bold
        // file would thicken it twice.
        if (bold) synthetic |= TTF_STYLE_BOLD;
        if (italic) synthetic |= TTF_STYLE_ITALIC;
    }
    // Comparing addresses tells whether this already is the default family, which ends the
    // recursion after one step. The original bold and italic are passed on, so the default font's
    // own styled files get their chance.
    if (!file && &family != &_families.find(kDefaultFont)->second) return Open(kDefaultFont, size, bold, italic);
    if (!file) {
        if (!_warnedDefault) {
            _warnedDefault = true;
            Core::GameLogger::LogError(fmt::format(
                "no file of the default font \"{}\" in {} or the system font folders (install fonts-dejavu-core)",
                family.regular, _resourceFonts.string()));
        }
        return nullptr;
    }
    // Keyed by file, so two font names that map to the same file share one font. The synthetic
    // style belongs in the key because TTF_SetFontStyle changes the font object itself: regular
    // and synthetic bold at 24 pixels need separate ones.
    const auto key = std::make_tuple(file->string(), pixels, synthetic);
    if (auto it = _open.find(key); it != _open.end()) return it->second.font;
    TTF_Font* opened = TTF_OpenFont(file->c_str(), pixels);
    if (opened == nullptr) {
        LogSdlFailure(fmt::format("TTF_OpenFont({}, {})", file->string(), pixels));
    } else {
        if (synthetic != TTF_STYLE_NORMAL) TTF_SetFontStyle(opened, synthetic);
        // Light hinting keeps glyph advances close to the outline, so scaled text keeps its width.
        TTF_SetFontHinting(opened, TTF_HINTING_LIGHT);
    }
    _open.emplace(key, Opened{opened});
    return opened;
}

}  // namespace Quillon::Platform
