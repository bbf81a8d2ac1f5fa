#pragma once

#include <cstdint>
#include <future>
#include <string>
#include <unordered_map>
#include <vector>

namespace quillon::surface {

// A font as the document records it; the name is the one asked for ("Courier New"), which the
// renderer resolves through fontconfig.
struct FontDescription {
    std::string Name;
    double Size = 10; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    bool operator==(const FontDescription&) const = default;
};

// The font settings of the surface's text, header and styles; Color is a Windows colour value.
struct FontSettings {
    std::string Name = "Arial";
    double Size = 10;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    std::uint32_t Color = 0;

    FontDescription description() const { return {Name, Size, Bold, Italic, Underline}; }
    bool operator==(const FontSettings&) const = default;
};

using FontId = std::uint32_t;

// The font families the system offers (fontconfig's), by name, sorted. Printers print with the
// same fonts, so this is the list for printers and the screen alike.
std::vector<std::string> installedFontFamilies();

// Loads the system's font list on a thread of its own while the caller goes on (reading the
// documents): the first font a job asks for then finds it loaded. Qt Gui must be running; the
// object waits for its thread when it goes, so it must go before Qt Gui does.
class FontListAhead {
public:
    FontListAhead();
    ~FontListAhead();
    FontListAhead(const FontListAhead&) = delete;
    FontListAhead& operator=(const FontListAhead&) = delete;

private:
    std::future<void> m_loading;
};

// The distinct fonts of one document; runs refer to them by id, so a long document holds each
// font once.
class FontTable {
public:
    FontId intern(const FontDescription& description);
    const FontDescription& description(FontId id) const { return m_descriptions.at(id); }
    std::size_t size() const { return m_descriptions.size(); }

private:
    std::vector<FontDescription> m_descriptions;
    std::unordered_map<std::string, FontId> m_ids;
};

} // namespace quillon::surface
