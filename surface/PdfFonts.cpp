#include "surface/PdfFonts_p.h"

#include "surface/DeflateWorkers_p.h"
#include "surface/PdfOutput_p.h"

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <bit>
#include <map>

namespace quillon::surface {
namespace {

constexpr std::uint32_t tag(const char* name) {
    return HB_TAG(name[0], name[1], name[2], name[3]);
}

// What a PDF reader needs of a font, and the character map to find the glyphs of text fonts;
// layout tables and hinting stay out (the pages are laid out, and drawn unhinted).
constexpr const char* CommonTables[] = {"head", "hhea", "maxp", "hmtx",
                                        "cmap", "OS/2", "name", "post"};
constexpr const char* TrueTypeTables[] = {"glyf", "loca"};
constexpr const char* CffTables[] = {"CFF "};

// Codes beyond the basic plane take spare codes from the surrogate range, which no character
// uses.
constexpr std::uint32_t FirstSpareCode = 0xD800;
constexpr std::uint32_t SpareCodes = 0x800;
constexpr std::size_t CodeWords = 65536 / 64;

// Escaped as a literal string needs them.
void appendCodeByte(std::string& out, unsigned char byte) {
    if (byte == '(' || byte == ')' || byte == '\\') {
        out += '\\';
        out += static_cast<char>(byte);
    } else if (byte == '\r') {
        out += "\\r";
    } else {
        out += static_cast<char>(byte);
    }
}

void appendCode(std::string& out, std::uint32_t code) {
    appendCodeByte(out, static_cast<unsigned char>(code >> 8));
    appendCodeByte(out, static_cast<unsigned char>(code & 0xFF));
}

void appendHex(std::string& out, std::uint32_t value, int digits) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += Hex[(value >> shift) & 0xF];
}

void appendUtf16Hex(std::string& out, char32_t c) {
    if (c >= 0x10000) {
        c -= 0x10000;
        appendHex(out, 0xD800 + (c >> 10), 4);
        appendHex(out, 0xDC00 + (c & 0x3FF), 4);
    } else {
        appendHex(out, c, 4);
    }
}

// Big-endian fields of a table.
int readInt16(hb_blob_t* table, unsigned offset) {
    unsigned length = 0;
    const char* data = hb_blob_get_data(table, &length);
    if (offset + 2 > length)
        return 0;
    return static_cast<std::int16_t>((static_cast<unsigned char>(data[offset]) << 8) |
                                     static_cast<unsigned char>(data[offset + 1]));
}

unsigned readUInt16(hb_blob_t* table, unsigned offset) {
    return static_cast<std::uint16_t>(readInt16(table, offset));
}

// Owns what HarfBuzz hands out.
struct Blob {
    hb_blob_t* Pointer;
    explicit Blob(hb_blob_t* blob)
        : Pointer(blob) {}
    ~Blob() { hb_blob_destroy(Pointer); }
    Blob(const Blob&) = delete;
    Blob& operator=(const Blob&) = delete;
};
struct Face {
    hb_face_t* Pointer;
    explicit Face(hb_face_t* face)
        : Pointer(face) {}
    ~Face() { hb_face_destroy(Pointer); }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
};
struct ScaledFont {
    hb_font_t* Pointer;
    explicit ScaledFont(hb_font_t* font)
        : Pointer(font) {}
    ~ScaledFont() { hb_font_destroy(Pointer); }
    ScaledFont(const ScaledFont&) = delete;
    ScaledFont& operator=(const ScaledFont&) = delete;
};

// A font file made of the tables, as HarfBuzz's builder lays them out.
hb_blob_t* assemble(const FontTables& tables) {
    Face builder(hb_face_builder_create());
    for (const auto& [tableTag, data] : tables.Tables) {
        Blob blob(hb_blob_create(data.constData(), static_cast<unsigned>(data.size()),
                                 HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr));
        hb_face_builder_add_table(builder.Pointer, tableTag, blob.Pointer);
    }
    return hb_face_reference_blob(builder.Pointer);
}

std::string postScriptName(hb_face_t* face) {
    std::string name;
    for (hb_ot_name_id_t id : {HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_OT_NAME_ID_FONT_FAMILY}) {
        char buffer[128];
        unsigned size = sizeof buffer;
        hb_ot_name_get_utf8(face, id, HB_LANGUAGE_INVALID, &size, buffer);
        name.clear();
        for (unsigned i = 0; i < size && buffer[i]; ++i) {
            const char c = buffer[i];
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                c == '-' || c == '_' || c == '.')
                name += c;
        }
        if (!name.empty())
            return name;
    }
    return "Font";
}

// Six capitals that tell this subset from others of the same font, as readers expect of the
// name of a subset.
std::string subsetTag(int index, const std::vector<std::uint32_t>& glyphs) {
    std::uint64_t hash = 1469598103934665603ull ^ static_cast<std::uint64_t>(index);
    for (std::uint32_t glyph : glyphs)
        hash = (hash ^ glyph) * 1099511628211ull;
    std::string text;
    for (int i = 0; i < 6; ++i, hash /= 26)
        text += static_cast<char>('A' + hash % 26);
    return text + "+";
}

// A CMap's entries go in blocks of at most 100.
template <class Entry, class Append>
void appendBlocks(std::string& out, const std::vector<Entry>& entries, const char* name,
                  Append append) {
    for (std::size_t first = 0; first < entries.size(); first += 100) {
        const std::size_t last = std::min(entries.size(), first + 100);
        pdf::appendNumber(out, static_cast<double>(last - first));
        out += " begin";
        out += name;
        out += '\n';
        for (std::size_t i = first; i < last; ++i)
            append(entries[i]);
        out += "end";
        out += name;
        out += '\n';
    }
}

struct CodeRange {
    std::uint32_t FirstCode;
    std::uint32_t LastCode;
    std::uint32_t FirstValue;
};

// Consecutive codes with consecutive values become one range; a range keeps to codes that
// differ only in their last byte.
std::vector<CodeRange> ranges(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs) {
    std::vector<CodeRange> result;
    for (const auto& [code, value] : pairs) {
        if (!result.empty()) {
            CodeRange& last = result.back();
            if (code == last.LastCode + 1 && (code >> 8) == (last.FirstCode >> 8) &&
                value == last.FirstValue + (code - last.FirstCode)) {
                last.LastCode = code;
                continue;
            }
        }
        result.push_back({code, code, value});
    }
    return result;
}

std::string cmapHeader(const std::string& name) {
    std::string out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>def\n"
                      "/CMapName/";
    out += name;
    out += " def\n/CMapType ";
    return out;
}

constexpr const char* CmapFooter =
    "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

} // namespace

bool FontTables::embeddable() const {
    const auto has = [&](const char* name) {
        return std::any_of(Tables.begin(), Tables.end(),
                           [&](const auto& table) { return table.first == tag(name); });
    };
    return (has("glyf") && has("loca")) || has("CFF ");
}

FontTables readFontTables(const std::function<QByteArray(const char* tag)>& table) {
    FontTables tables;
    const auto read = [&](const char* name) {
        QByteArray data = table(name);
        if (!data.isEmpty())
            tables.Tables.emplace_back(tag(name), std::move(data));
    };
    for (const char* name : CommonTables)
        read(name);
    for (const char* name : TrueTypeTables)
        read(name);
    if (!tables.embeddable())
        for (const char* name : CffTables)
            read(name);
    return tables;
}

struct PdfFonts::Font {
    bool Text = true;
    int Index = 0;
    int Object = 0;
    FontFace* Face = nullptr;
    FontTables Tables; // glyph fonts
    std::vector<std::uint64_t> Used = std::vector<std::uint64_t>(CodeWords, 0);
    std::vector<char32_t> Astral; // the characters of the spare codes, in order
    std::unordered_map<char32_t, std::uint32_t> AstralCodes;

    void use(std::uint32_t code) { Used[code >> 6] |= std::uint64_t{1} << (code & 63); }

    std::uint32_t astralCode(char32_t c) {
        auto [it, added] =
            AstralCodes.try_emplace(c, FirstSpareCode + static_cast<std::uint32_t>(Astral.size()));
        if (added) {
            if (Astral.size() >= SpareCodes) {
                AstralCodes.erase(it);
                return 0xFFFD; // more distinct characters than any page set holds
            }
            Astral.push_back(c);
        }
        return it->second;
    }

    char32_t character(std::uint32_t code) const {
        return code >= FirstSpareCode && code < FirstSpareCode + Astral.size()
                   ? Astral[code - FirstSpareCode]
                   : code;
    }

    std::vector<std::uint32_t> codes() const {
        std::vector<std::uint32_t> result;
        for (std::size_t word = 0; word < Used.size(); ++word)
            for (std::uint64_t bits = Used[word]; bits; bits &= bits - 1)
                result.push_back(static_cast<std::uint32_t>(word * 64 + std::countr_zero(bits)));
        return result;
    }
};

PdfFonts::PdfFonts(PdfOutput& output)
    : m_output(output) {}

PdfFonts::~PdfFonts() = default;

PdfFonts::Font& PdfFonts::add(bool text) {
    auto font = std::make_unique<Font>();
    font->Text = text;
    font->Index = static_cast<int>(m_fonts.size());
    font->Object = m_output.reserve();
    m_fonts.push_back(std::move(font));
    return *m_fonts.back();
}

int PdfFonts::textFont(FontFace* face) {
    const auto found = m_textFonts.find(face);
    if (found != m_textFonts.end())
        return found->second;
    Font& font = add(true);
    font.Face = face;
    m_textFonts.emplace(face, font.Index);
    return font.Index;
}

int PdfFonts::glyphFont(const QRawFont& rawFont) {
    const std::string key =
        (rawFont.familyName() + QLatin1Char('|') + rawFont.styleName() + QLatin1Char('|') +
         QString::number(rawFont.weight()) + QLatin1Char('|') + QString::number(rawFont.style()))
            .toStdString();
    const auto found = m_glyphFonts.find(key);
    if (found != m_glyphFonts.end())
        return found->second;
    Font& font = add(false);
    font.Tables = readFontTables([&](const char* name) { return rawFont.fontTable(name); });
    m_glyphFonts.emplace(key, font.Index);
    return font.Index;
}

void PdfFonts::appendText(int index, std::string_view text, std::string& out) {
    Font& font = *m_fonts[static_cast<std::size_t>(index)];
    // Runs are long and nearly all ASCII: the codes go through a buffer of their own rather than
    // byte by byte into the string.
    char buffer[1024];
    std::size_t used = 0;
    const auto put = [&](unsigned char byte) {
        if (byte == '(' || byte == ')' || byte == '\\') {
            buffer[used++] = '\\';
            buffer[used++] = static_cast<char>(byte);
        } else if (byte == '\r') {
            buffer[used++] = '\\';
            buffer[used++] = 'r';
        } else {
            buffer[used++] = static_cast<char>(byte);
        }
    };
    buffer[used++] = '(';
    for (std::size_t pos = 0; pos < text.size();) {
        if (used > sizeof buffer - 8) {
            out.append(buffer, used);
            used = 0;
        }
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            ++pos;
            if (byte < 0x20)
                continue;
            font.use(byte);
            buffer[used++] = '\0';
            put(byte);
            continue;
        }
        std::size_t next = pos + 1;
        const int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
        char32_t c = extra ? byte & (0x3F >> extra) : 0xFFFD;
        for (int i = 0; i < extra; ++i, ++next) {
            if (next >= text.size() || (static_cast<unsigned char>(text[next]) & 0xC0) != 0x80) {
                c = 0xFFFD;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
        }
        pos = c == 0xFFFD ? pos + 1 : next;
        if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
            c = 0xFFFD;
        const std::uint32_t code = c < 0x10000 ? c : font.astralCode(c);
        font.use(code);
        put(static_cast<unsigned char>(code >> 8));
        put(static_cast<unsigned char>(code & 0xFF));
    }
    buffer[used++] = ')';
    out.append(buffer, used);
}

void PdfFonts::appendGlyph(int index, std::uint32_t glyph, std::string& out) {
    Font& font = *m_fonts[static_cast<std::size_t>(index)];
    glyph = std::min<std::uint32_t>(glyph, 0xFFFF);
    font.use(glyph);
    out += '(';
    appendCode(out, glyph);
    out += ')';
}

void PdfFonts::appendName(int font, std::string& out) const {
    out += "/F";
    pdf::appendNumber(out, font);
}

std::string PdfFonts::resources() const {
    std::string out;
    for (const auto& font : m_fonts) {
        appendName(font->Index, out);
        out += ' ';
        pdf::appendReference(out, font->Object);
    }
    return out;
}

void PdfFonts::write(const std::function<FontTables(FontFace*)>& tablesOf) {
    for (const auto& font : m_fonts)
        writeFont(*font, font->Text ? tablesOf(font->Face) : font->Tables);
}

// The font's objects: the composite font with its encoding and ToUnicode map, the descendant
// font with its widths, the descriptor and the embedded subset.
void PdfFonts::writeFont(Font& font, const FontTables& tables) {
    Blob original(assemble(tables));
    Face face(hb_face_create(original.Pointer, 0));
    ScaledFont hbFont(hb_font_create(face.Pointer));
    const double unitsPerEm = std::max(1u, hb_face_get_upem(face.Pointer));
    const bool embeddable = tables.embeddable();
    const bool cff =
        embeddable && std::none_of(tables.Tables.begin(), tables.Tables.end(),
                                   [](const auto& t) { return t.first == tag("glyf"); });

    // Each code's glyph in the face.
    const std::vector<std::uint32_t> codes = font.codes();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> glyphOfCode;
    std::vector<std::uint32_t> glyphs{0};
    for (std::uint32_t code : codes) {
        hb_codepoint_t glyph = code;
        if (font.Text && !hb_font_get_nominal_glyph(hbFont.Pointer, font.character(code), &glyph))
            glyph = 0;
        glyphOfCode.emplace_back(code, glyph);
        glyphs.push_back(glyph);
    }
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());

    // The subset, and where the glyphs went in it.
    std::string program;
    std::map<std::uint32_t, std::uint32_t> newGlyph;
    if (embeddable) {
        hb_subset_input_t* input = hb_subset_input_create_or_fail();
        hb_set_t* glyphSet = hb_subset_input_glyph_set(input);
        for (std::uint32_t glyph : glyphs)
            hb_set_add(glyphSet, glyph);
        hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
        hb_set_add(dropped, tag("cmap"));
        hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_NO_HINTING);
        hb_subset_plan_t* plan =
            input ? hb_subset_plan_create_or_fail(face.Pointer, input) : nullptr;
        hb_face_t* subset = plan ? hb_subset_plan_execute_or_fail(plan) : nullptr;
        if (subset) {
            const hb_map_t* mapping = hb_subset_plan_old_to_new_glyph_mapping(plan);
            for (std::uint32_t glyph : glyphs)
                newGlyph[glyph] = hb_map_get(mapping, glyph);
            Blob bytes(hb_face_reference_blob(subset));
            unsigned length = 0;
            const char* data = hb_blob_get_data(bytes.Pointer, &length);
            program.assign(data, length);
            hb_face_destroy(subset);
        }
        if (plan)
            hb_subset_plan_destroy(plan);
        hb_subset_input_destroy(input);
        if (program.empty()) { // the whole font rather than none
            unsigned length = 0;
            const char* data = hb_blob_get_data(original.Pointer, &length);
            program.assign(data, length);
        }
    }
    const auto glyphInSubset = [&](std::uint32_t glyph) {
        const auto found = newGlyph.find(glyph);
        return found == newGlyph.end() ? glyph : found->second;
    };

    const int descendant = m_output.reserve();
    const int descriptor = m_output.reserve();
    const int encoding = m_output.reserve();
    const int toUnicode = font.Text ? m_output.reserve() : 0;
    const int file = program.empty() ? 0 : m_output.reserve();
    const std::string baseName = subsetTag(font.Index, glyphs) + postScriptName(face.Pointer);
    const std::string cmapName = "Quillon-F" + std::to_string(font.Index);

    // Widths by glyph of the subset; the most common one is the default.
    std::map<std::uint32_t, double> widths;
    std::map<double, int> frequency;
    for (std::uint32_t glyph : glyphs) {
        const double width = std::round(hb_font_get_glyph_h_advance(hbFont.Pointer, glyph) *
                                        1000.0 / unitsPerEm * 1000.0) /
                             1000.0;
        widths[glyphInSubset(glyph)] = width;
        ++frequency[width];
    }
    // Some readers take only a whole number for the default width; widths that differ from it by
    // a fraction are listed.
    double defaultWidth = 0;
    int most = 0;
    for (const auto& [width, count] : frequency)
        if (count > most)
            defaultWidth = std::round(width), most = count;

    std::string text = "<</Type/Font/Subtype/Type0/BaseFont";
    pdf::appendName(text, baseName);
    text += "/Encoding ";
    pdf::appendReference(text, encoding);
    text += "/DescendantFonts[";
    pdf::appendReference(text, descendant);
    text += ']';
    if (toUnicode) {
        text += "/ToUnicode ";
        pdf::appendReference(text, toUnicode);
    }
    text += ">>";
    m_output.writeObject(font.Object, text);

    text = cff ? "<</Type/Font/Subtype/CIDFontType0/BaseFont"
               : "<</Type/Font/Subtype/CIDFontType2/BaseFont";
    pdf::appendName(text, baseName);
    text += "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor ";
    pdf::appendReference(text, descriptor);
    text += "/DW ";
    pdf::appendNumber(text, defaultWidth, 3);
    text += "/W[";
    for (auto it = widths.begin(); it != widths.end();) {
        if (it->second == defaultWidth) {
            ++it;
            continue;
        }
        pdf::appendNumber(text, it->first);
        text += '[';
        std::uint32_t next = it->first;
        for (; it != widths.end() && it->first == next && it->second != defaultWidth;
             ++it, ++next) {
            pdf::appendNumber(text, it->second, 3);
            text += ' ';
        }
        text.back() = ']';
    }
    text += ']';
    if (!cff)
        text += "/CIDToGIDMap/Identity";
    text += ">>";
    m_output.writeObject(descendant, text);

    Blob head(hb_face_reference_table(face.Pointer, tag("head")));
    Blob post(hb_face_reference_table(face.Pointer, tag("post")));
    const auto units = [&](double value) { return value * 1000.0 / unitsPerEm; };
    hb_font_extents_t extents{};
    hb_font_get_h_extents(hbFont.Pointer, &extents);
    hb_position_t capHeight = 0;
    if (!hb_ot_metrics_get_position(hbFont.Pointer, HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight))
        capHeight = extents.ascender;
    const double italicAngle = readInt16(post.Pointer, 4) + readUInt16(post.Pointer, 6) / 65536.0;
    const bool fixedPitch = readInt16(post.Pointer, 12) != 0 || readInt16(post.Pointer, 14) != 0;
    text = "<</Type/FontDescriptor/FontName";
    pdf::appendName(text, baseName);
    text += "/Flags ";
    pdf::appendNumber(text, 4 + (fixedPitch ? 1 : 0) + (italicAngle != 0 ? 64 : 0));
    text += "/FontBBox[";
    for (unsigned offset : {36u, 38u, 40u, 42u}) {
        pdf::appendNumber(text, units(readInt16(head.Pointer, offset)), 0);
        text += offset == 42u ? "]" : " ";
    }
    text += "/ItalicAngle ";
    pdf::appendNumber(text, italicAngle);
    text += "/Ascent ";
    pdf::appendNumber(text, units(extents.ascender), 0);
    text += "/Descent ";
    pdf::appendNumber(text, units(extents.descender), 0);
    text += "/CapHeight ";
    pdf::appendNumber(text, units(capHeight), 0);
    text += "/StemV 80";
    if (file) {
        text += cff ? "/FontFile3 " : "/FontFile2 ";
        pdf::appendReference(text, file);
    }
    text += ">>";
    m_output.writeObject(descriptor, text);

    if (file) {
        std::string entries = "/Filter/FlateDecode";
        if (cff)
            entries += "/Subtype/OpenType";
        else
            entries += "/Length1 " + std::to_string(program.size());
        m_output.writeStream(file, entries, DeflateWorkers::deflate(program));
    }

    // Codes to the subset's glyphs.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> cidOfCode;
    for (const auto& [code, glyph] : glyphOfCode)
        cidOfCode.emplace_back(code, glyphInSubset(glyph));
    std::string cmap = cmapHeader(cmapName) + "1 def\n1 begincodespacerange\n<0000> <FFFF>\n"
                                              "endcodespacerange\n";
    appendBlocks(cmap, ranges(cidOfCode), "cidrange", [&](const CodeRange& range) {
        cmap += '<';
        appendHex(cmap, range.FirstCode, 4);
        cmap += "> <";
        appendHex(cmap, range.LastCode, 4);
        cmap += "> ";
        pdf::appendNumber(cmap, range.FirstValue);
        cmap += '\n';
    });
    cmap += CmapFooter;
    std::string entries = "/Type/CMap/CMapName/" + cmapName +
                          "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement "
                          "0>>/Filter/FlateDecode";
    m_output.writeStream(encoding, entries, DeflateWorkers::deflate(cmap));

    if (toUnicode) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> basic;
        std::vector<std::pair<std::uint32_t, char32_t>> astral;
        for (std::uint32_t code : codes) {
            const char32_t c = font.character(code);
            if (c < 0x10000)
                basic.emplace_back(code, c);
            else
                astral.emplace_back(code, c);
        }
        std::string map = cmapHeader("Adobe-Identity-UCS") +
                          "2 def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        appendBlocks(map, ranges(basic), "bfrange", [&](const CodeRange& range) {
            map += '<';
            appendHex(map, range.FirstCode, 4);
            map += "> <";
            appendHex(map, range.LastCode, 4);
            map += "> <";
            appendHex(map, range.FirstValue, 4);
            map += ">\n";
        });
        appendBlocks(map, astral, "bfchar", [&](const std::pair<std::uint32_t, char32_t>& entry) {
            map += '<';
            appendHex(map, entry.first, 4);
            map += "> <";
            appendUtf16Hex(map, entry.second);
            map += ">\n";
        });
        map += CmapFooter;
        m_output.writeStream(toUnicode, "/Filter/FlateDecode", DeflateWorkers::deflate(map));
    }
}

} // namespace quillon::surface
