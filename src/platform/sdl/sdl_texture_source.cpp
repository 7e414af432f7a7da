/*
 * Turns resource names and in-memory pictures into textures, held in one map until they are
 * replaced, removed or this object is destroyed. Files and added pictures meet in MakeEntry, which
 * uses up the decoded surface. The read methods go through Find, so the first request for a name
 * may load from disk. SDL_DestroyRenderer also frees a renderer's textures, so this object has to
 * be destroyed before the renderer it was given.
 */
#include "platform/sdl/sdl_texture_source.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <fmt/format.h>

#include "core/game_logger.h"
#include "platform/sdl/sdl_error.h"

namespace Quillon::Platform {

SdlTextureSource::SdlTextureSource(SDL_Renderer* renderer, ResourceLocator resources)
    : _renderer(renderer), _resources(std::move(resources)) {}

SdlTextureSource::~SdlTextureSource() {
    for (auto& [path, entry] : _entries) {
        if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
    }
}

namespace {

// Whether no pixel of the surface lets anything show through. A picture without an alpha channel
// is opaque; with one, its alpha bytes are read once here, so that a full-screen background is
// copied rather than blended every frame (blending costs the software renderer ten times more).
bool IsOpaque(SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    if (format->Amask == 0) return true;
    if (format->BytesPerPixel != 4) return false;  // not worth reading: blend as before
    // Some surfaces have valid pixels only while locked. A failed lock counts as not opaque, which
    // costs blending but still draws correctly.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    bool opaque = true;
    const auto* rows = static_cast<const std::uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h && opaque; ++y) {
        // Rows are found through the pitch in bytes, since a row may be padded beyond width * 4.
        const auto* row = reinterpret_cast<const std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            // With a mask of 0xFF000000, a pixel 0x80FFFFFF leaves 0x80000000, which is not the
            // whole mask, so that one pixel settles the answer.
            if ((row[x] & format->Amask) != format->Amask) {
                opaque = false;
                break;
            }
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return opaque;
}

}  // namespace

// Takes ownership of the surface and frees it on success and failure alike, so a caller must not
// touch it afterwards. Each call uses up an id, even when no texture comes of it. The opacity and
// size are read before the surface is freed.
SdlTextureSource::Entry SdlTextureSource::MakeEntry(SDL_Surface* surface, std::string_view what) {
    Entry entry;
    entry.id = _nextId++;
    entry.opaque = IsOpaque(surface);
    entry.texture = SDL_CreateTextureFromSurface(_renderer, surface);
    if (entry.texture == nullptr) {
        LogSdlFailure(fmt::format("SDL_CreateTextureFromSurface({})", what));
    } else {
        entry.size = PictureSize{surface->w, surface->h};
        if (SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND) != 0) {
            LogSdlFailure(fmt::format("SDL_SetTextureBlendMode({})", what));
        }
    }
    SDL_FreeSurface(surface);
    return entry;
}

// Never returns null: a miss gives an entry with a null texture. Map nodes do not move, so the
// pointer stays valid while other pictures are added, until this entry is removed.
SdlTextureSource::Entry* SdlTextureSource::Find(std::string_view path) {
    if (auto it = _entries.find(path); it != _entries.end()) return &it->second;
    Entry entry;
    std::optional<std::filesystem::path> file;
    // The search ends at the first name that resolves. If that file then fails to decode, the
    // remaining extensions are not tried.
    for (const std::string& candidate : {std::string(path), std::string(path) + ".png", std::string(path) + ".jpg"}) {
        file = _resources.PathOf(candidate);
        if (file) break;
    }
    if (!file) {
        Core::GameLogger::LogWarning(fmt::format("picture \"{}\" is not in {}", path, _resources.Root().string()));
    } else {
        ++_decodes;
        SDL_Surface* surface = IMG_Load(file->c_str());
        if (surface == nullptr) {
            LogSdlFailure(fmt::format("IMG_Load({})", file->string()));
        } else {
            entry = MakeEntry(surface, file->string());
        }
    }
    return &_entries.emplace(std::string(path), entry).first->second;
}

std::optional<PictureSize> SdlTextureSource::LoadPicture(std::string_view path) {
    const Entry* entry = Find(path);
    if (entry->texture == nullptr) return std::nullopt;
    return entry->size;
}

SDL_Texture* SdlTextureSource::Texture(std::string_view path) { return Find(path)->texture; }

SdlTextureSource::Loaded SdlTextureSource::Picture(std::string_view path) {
    const Entry* entry = Find(path);
    return Loaded{entry->texture, entry->size, entry->id, entry->opaque};
}

bool SdlTextureSource::AddPicture(std::string_view key, std::span<const std::uint8_t> encoded) {
    // SDL_RWFromConstMem takes its size as an int, so larger data is refused before the cast could
    // change it.
    if (key.empty() || encoded.empty() || encoded.size() > static_cast<std::size_t>(INT_MAX)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
    if (rw == nullptr) {
        LogSdlFailure(fmt::format("SDL_RWFromConstMem({})", key));
        return false;
    }
    ++_decodes;
    // The 1 hands rw to SDL_image, which closes it even when decoding fails.
    SDL_Surface* surface = IMG_Load_RW(rw, 1);
    if (surface == nullptr) {
        LogSdlFailure(fmt::format("IMG_Load_RW({}, {} bytes)", key, encoded.size()));
        return false;
    }
    Entry entry = MakeEntry(surface, key);
    if (entry.texture == nullptr) return false;
    // The old picture goes only once the new one has a texture, so bad data leaves it in place. It
    // has to go first because emplace keeps an existing entry, a remembered miss included.
    RemovePicture(key);
    _entries.emplace(std::string(key), entry);
    return true;
}

// Removing a remembered miss works too: the next request for that name searches the files again.
void SdlTextureSource::RemovePicture(std::string_view key) {
    auto it = _entries.find(key);
    if (it == _entries.end()) return;
    // Texture pointers handed out earlier for this key are dangling from here on.
    if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
    _entries.erase(it);
}

std::size_t SdlTextureSource::LoadedCount() const noexcept {
    std::size_t count = 0;
    for (const auto& [path, entry] : _entries) count += entry.texture != nullptr ? 1 : 0;
    return count;
}

}  // namespace Quillon::Platform
