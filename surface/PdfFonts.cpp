/*
 * Turns text into the code strings of PDF text operators and later embeds the fonts those codes
 * need, cut down to the glyphs used. The append methods record codes in a font's bit table as they
 * write, so write() must come after the last of them and no text may be added while it runs.
 * There, reduce() turns the codes into glyphs and a HarfBuzz subset on other threads, and
 * writeSimple() or writeComposite() then emits the objects in font order on the calling thread.
 * Object numbers are reserved when a font is first asked for, so resources() can refer to fonts
 * not yet written.
 */
#include "surface/PdfFonts_p.h"

#include "surface/DeflateWorkers_p.h"
#include "surface/PdfOutput_p.h"

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <bit>
#include <future>
#include <map>

namespace quillon::surface {
namespace {

// The name must have four characters, which is why the table list spells "CFF " with its trailing
// blank.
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
// Codes 0xD800 to 0xDFFF, so one font can hold 2048 distinct characters beyond the basic plane.
constexpr std::uint32_t SpareCodes = 0x800;
// One bit for each two-byte code, 64 to a word: 1024 words.
constexpr std::size_t CodeWords = 65536 / 64;

// Escaped as a literal string needs them.
void appendCodeByte(std::string& out, unsigned char byte) {
    if (byte == '(' || byte == ')' || byte == '\\') {
        out += '\\';
        out += static_cast<char>(byte);
    } else if (byte == '\r') {
        // A bare carriage return inside a literal string is read as a line feed, which would
        // change the code; the escape keeps the byte.
        out += "\\r";
    } else {
        out += static_cast<char>(byte);
    }
}

// High byte first, the order in which the two-byte codespace <0000> to <FFFF> is read. The bytes
// are escaped one by one, since either half can happen to be a parenthesis or a backslash.
void appendCode(std::string& out, std::uint32_t code) {
    appendCodeByte(out, static_cast<unsigned char>(code >> 8));
    appendCodeByte(out, static_cast<unsigned char>(code & 0xFF));
}

// Pads with zeros to the given digits and drops higher ones: 0x41 with 4 digits gives 0041.
void appendHex(std::string& out, std::uint32_t value, int digits) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += Hex[(value >> shift) & 0xF];
}

// ToUnicode values are UTF-16, so characters beyond the basic plane become a surrogate pair.
// U+1F600 leaves 0xF600 after the subtraction; its top bits give D83D and its low ten bits DE00.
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
    // A field beyond the table's end reads as 0, so an absent or short table yields neutral values
    // in the descriptor instead of a read out of bounds.
    if (offset + 2 > length)
        return 0;
    return static_cast<std::int16_t>((static_cast<unsigned char>(data[offset]) << 8) |
                                     static_cast<unsigned char>(data[offset + 1]));
}

// The cast undoes the sign: 0xFFFF comes back from readInt16() as -1 and leaves here as 65535.
unsigned readUInt16(hb_blob_t* table, unsigned offset) {
    return static_cast<std::uint16_t>(readInt16(table, offset));
}

// Owns what HarfBuzz hands out.
struct Blob {
    // The wrapper takes over the one reference it is given and drops it at the end of its scope.
    // Copying is deleted because two wrappers would release the same reference twice; Face and
    // ScaledFont follow the same rule.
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
    // The caller owns the returned blob. The table bytes are duplicated, so the blob doesn't
    // depend on the FontTables living on.
    Face builder(hb_face_builder_create());
    for (const auto& [tableTag, data] : tables.Tables) {
        Blob blob(hb_blob_create(data.constData(), static_cast<unsigned>(data.size()),
                                 HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr));
        hb_face_builder_add_table(builder.Pointer, tableTag, blob.Pointer);
    }
    return hb_face_reference_blob(builder.Pointer);
}

// Tries the PostScript name, then the family, keeping letters, digits and "-_." so that the result
// fits a PDF font name: "Noto Sans" becomes NotoSans. A name with none of these characters left
// counts as missing, and "Font" is the last resort.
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
    // The font's index goes into the hash, so the ASCII and the other font of one face start from
    // different values even when they use the same glyphs. The tag depends on nothing else but the
    // glyph list, which keeps it the same from run to run.
    std::uint64_t hash = 1469598103934665603ull ^ static_cast<std::uint64_t>(index);
    for (std::uint32_t glyph : glyphs)
        hash = (hash ^ glyph) * 1099511628211ull;
    std::string text;
    // Takes six base-26 digits from the low end of the hash, each mapped to A to Z.
    for (int i = 0; i < 6; ++i, hash /= 26)
        text += static_cast<char>('A' + hash % 26);
    return text + "+";
}

// A CMap's entries go in blocks of at most 100.
template <class Entry, class Append>
void appendBlocks(std::string& out, const std::vector<Entry>& entries, const char* name,
                  Append append) {
    // 250 entries make blocks of 100, 100 and 50. An empty list writes nothing, not even an empty
    // block.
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

// Stops right after "/CMapType ", so the caller must go on with the type's digit and "def": 2 for
// a ToUnicode map, 1 for an encoding.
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

// A face's tables as one font, with what the fonts' objects say of it.
class FontProgram {
public:
    explicit FontProgram(const FontTables& tables)
        : m_blob(assemble(tables))
        , m_face(hb_face_create(m_blob.Pointer, 0))
        , m_font(hb_font_create(m_face.Pointer))
        , m_unitsPerEm(std::max(1u, hb_face_get_upem(m_face.Pointer)))
        , m_embeddable(tables.embeddable())
        , m_cff(std::none_of(tables.Tables.begin(), tables.Tables.end(),
                             [](const auto& t) { return t.first == tag("glyf"); })) {}

    hb_face_t* face() const { return m_face.Pointer; }
    bool embeddable() const { return m_embeddable; }
    // False for a font that can't be embedded, which is then described as a TrueType one without a
    // program.
    bool cff() const { return m_embeddable && m_cff; }
    std::uint32_t glyph(char32_t c) const {
        hb_codepoint_t glyph = 0;
        // A character the font lacks maps to glyph 0, the missing-glyph shape that reduce() puts
        // in the glyph list.
        return hb_font_get_nominal_glyph(m_font.Pointer, c, &glyph) ? glyph : 0;
    }
    // In thousandths of the em, as PDF gives widths.
    double width(std::uint32_t glyph) const {
        // The font keeps HarfBuzz's default scale of one unit per font unit. The value is rounded
        // to three decimals: an advance of 1229 at 2048 units per em gives 600.098.
        return std::round(hb_font_get_glyph_h_advance(m_font.Pointer, glyph) * 1e6 / m_unitsPerEm) /
               1000.0;
    }
    double units(double value) const { return value * 1000.0 / m_unitsPerEm; }
    hb_font_t* font() const { return m_font.Pointer; }

    // The font reduced to the glyphs (and the characters' map, when given characters): its
    // bytes and where each glyph went. The whole font when it cannot be reduced.
    struct Subset {
        std::string Bytes;
        // Empty when Bytes holds the whole font; glyphs then keep their numbers, which
        // writeComposite() relies on when it finds no entry.
        std::map<std::uint32_t, std::uint32_t> NewGlyph;
    };
    // With characters, the result keeps a character map for simple fonts; without them, the map is
    // dropped, since composite fonts reach their glyphs through their own CMap. A failure at any
    // step ends in whole(), so the caller gets usable bytes at the cost of size.
    Subset subset(const std::vector<std::uint32_t>& glyphs,
                  const std::vector<char32_t>& characters) const {
        Subset result;
        hb_subset_input_t* input = hb_subset_input_create_or_fail();
        if (!input)
            return whole();
        for (std::uint32_t glyph : glyphs)
            hb_set_add(hb_subset_input_glyph_set(input), glyph);
        for (char32_t c : characters)
            hb_set_add(hb_subset_input_unicode_set(input), c);
        if (characters.empty())
            hb_set_add(hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG), tag("cmap"));
        hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_NO_HINTING);
        hb_subset_plan_t* plan = hb_subset_plan_create_or_fail(m_face.Pointer, input);
        hb_face_t* subset = plan ? hb_subset_plan_execute_or_fail(plan) : nullptr;
        if (subset) {
            // The mapping belongs to the plan, so it must be read before the plan is destroyed
            // below.
            const hb_map_t* mapping = hb_subset_plan_old_to_new_glyph_mapping(plan);
            for (std::uint32_t glyph : glyphs)
                result.NewGlyph[glyph] = hb_map_get(mapping, glyph);
            Blob bytes(hb_face_reference_blob(subset));
            unsigned length = 0;
            const char* data = hb_blob_get_data(bytes.Pointer, &length);
            // Copies the bytes out while the blob still holds them.
            result.Bytes.assign(data, length);
            hb_face_destroy(subset);
        }
        if (plan)
            hb_subset_plan_destroy(plan);
        hb_subset_input_destroy(input);
        return result.Bytes.empty() ? whole() : result;
    }

private:
    Subset whole() const {
        unsigned length = 0;
        const char* data = hb_blob_get_data(m_blob.Pointer, &length);
        return {std::string(data, length), {}};
    }

    // The order of these three matters: the face is made from the blob and the font from the face,
    // and members are initialised in the order of declaration.
    Blob m_blob;
    Face m_face;
    ScaledFont m_font;
    double m_unitsPerEm;
    bool m_embeddable;
    bool m_cff;
};

// Writes a font's descriptor and embedded program; returns the descriptor's number. Simple
// fonts name their characters through a standard encoding (nonsymbolic), composite ones do not.
int writeDescriptor(PdfOutput& output, const FontProgram& program, const std::string& name,
                    const std::string& bytes, bool simple) {
    // Both numbers are reserved first, so the descriptor can name the program's stream before that
    // is written. Without bytes the file number stays 0 and no program is referenced, which leaves
    // the reader to substitute a font.
    const int descriptor = output.reserve();
    const int file = bytes.empty() ? 0 : output.reserve();
    Blob head(hb_face_reference_table(program.face(), tag("head")));
    Blob post(hb_face_reference_table(program.face(), tag("post")));
    hb_font_extents_t extents{};
    hb_font_get_h_extents(program.font(), &extents);
    hb_position_t capHeight = 0;
    // Fonts without a cap height of their own get the ascender in its place.
    if (!hb_ot_metrics_get_position(program.font(), HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight))
        capHeight = extents.ascender;
    // The angle is a signed 16.16 number at offset 4. For -12.5 the halves are 0xFFF3 and 0x8000,
    // that is -13 and 0.5; reading the fraction as signed would give -13.5.
    const double italicAngle = readInt16(post.Pointer, 4) + readUInt16(post.Pointer, 6) / 65536.0;
    // The fixed-pitch field is 32 bits wide, so both halves are tested; the flag often sits in the
    // lower one.
    const bool fixedPitch = readInt16(post.Pointer, 12) != 0 || readInt16(post.Pointer, 14) != 0;
    std::string text = "<</Type/FontDescriptor/FontName";
    pdf::appendName(text, name);
    text += "/Flags ";
    // The bits are 32 for nonsymbolic or 4 for symbolic, 1 for fixed pitch and 64 for italic. A
    // simple, slanted, fixed-pitch font gets 32 + 1 + 64 = 97.
    pdf::appendNumber(text, (simple ? 32 : 4) + (fixedPitch ? 1 : 0) + (italicAngle != 0 ? 64 : 0));
    text += "/FontBBox[";
    // The four corner values of the head table, xMin, yMin, xMax and yMax, follow each other in
    // the order FontBBox wants.
    for (unsigned offset : {36u, 38u, 40u, 42u}) {
        pdf::appendNumber(text, program.units(readInt16(head.Pointer, offset)), 0);
        text += offset == 42u ? "]" : " ";
    }
    text += "/ItalicAngle ";
    pdf::appendNumber(text, italicAngle);
    text += "/Ascent ";
    pdf::appendNumber(text, program.units(extents.ascender), 0);
    text += "/Descent ";
    pdf::appendNumber(text, program.units(extents.descender), 0);
    text += "/CapHeight ";
    pdf::appendNumber(text, program.units(capHeight), 0);
    text += "/StemV 80";
    if (file) {
        text += program.cff() ? "/FontFile3 " : "/FontFile2 ";
        pdf::appendReference(text, file);
    }
    text += ">>";
    output.writeObject(descriptor, text);
    if (file) {
        std::string entries = "/Filter/FlateDecode";
        // Length1 is the program's size before compression, so it is taken from bytes and not from
        // the deflated stream.
        entries += program.cff() ? "/Subtype/OpenType" : "/Length1 " + std::to_string(bytes.size());
        output.writeStream(file, entries, DeflateWorkers::deflate(bytes));
    }
    return descriptor;
}

// A ToUnicode map: codes of `digits` hex digits to characters.
std::string toUnicodeMap(const std::vector<std::pair<std::uint32_t, char32_t>>& characters,
                         int digits) {
    // Characters of the basic plane can be joined into ranges counting up from one value. The
    // others are surrogate pairs in the map, so they are listed singly.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> basic;
    std::vector<std::pair<std::uint32_t, char32_t>> astral;
    for (const auto& [code, c] : characters) {
        if (c < 0x10000)
            basic.emplace_back(code, c);
        else
            astral.emplace_back(code, c);
    }
    std::string map = cmapHeader("Adobe-Identity-UCS") + "2 def\n1 begincodespacerange\n<";
    appendHex(map, 0, digits);
    map += "> <";
    // The codespace has to match the width of the codes in the strings: one byte for simple fonts,
    // two for composite ones.
    appendHex(map, digits == 2 ? 0xFF : 0xFFFF, digits);
    map += ">\nendcodespacerange\n";
    appendBlocks(map, ranges(basic), "bfrange", [&](const CodeRange& range) {
        map += '<';
        appendHex(map, range.FirstCode, digits);
        map += "> <";
        appendHex(map, range.LastCode, digits);
        map += "> <";
        appendHex(map, range.FirstValue, 4);
        map += ">\n";
    });
    appendBlocks(map, astral, "bfchar", [&](const std::pair<std::uint32_t, char32_t>& entry) {
        map += '<';
        appendHex(map, entry.first, digits);
        map += "> <";
        appendUtf16Hex(map, entry.second);
        map += ">\n";
    });
    return map + CmapFooter;
}

} // namespace

bool FontTables::embeddable() const {
    const auto has = [&](const char* name) {
        return std::any_of(Tables.begin(), Tables.end(),
                           [&](const auto& table) { return table.first == tag(name); });
    };
    // TrueType outlines need both tables, as loca holds the offsets into glyf. CFF outlines stand
    // alone.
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
    // CFF outlines are asked for only when the TrueType pair is incomplete, so a font isn't read
    // with two full sets of outlines.
    if (!tables.embeddable())
        for (const char* name : CffTables)
            read(name);
    return tables;
}

// What one PDF font has gathered so far. Index is both its place in m_fonts and the number in its
// resource name, so fonts must not be moved or removed. Face stays null for glyph fonts, which
// carry their own Tables instead.
struct PdfFonts::Font {
    Kind Of = Kind::Text;
    int Index = 0;
    int Object = 0;
    FontFace* Face = nullptr;
    FontTables Tables; // glyph fonts
    std::vector<std::uint64_t> Used = std::vector<std::uint64_t>(CodeWords, 0);
    std::vector<char32_t> Astral; // the characters of the spare codes, in order
    std::unordered_map<char32_t, std::uint32_t> AstralCodes;

    // Code 65 sets bit 1 of word 1. The code must be below 65536, the table's size.
    void use(std::uint32_t code) { Used[code >> 6] |= std::uint64_t{1} << (code & 63); }

    // Gives a character the next spare code on first sight and the same one afterwards: the first
    // gets 0xD800, the second 0xD801. The position in Astral is the code's offset, which
    // character() uses to go back.
    std::uint32_t astralCode(char32_t c) {
        auto [it, added] =
            AstralCodes.try_emplace(c, FirstSpareCode + static_cast<std::uint32_t>(Astral.size()));
        if (added) {
            if (Astral.size() >= SpareCodes) {
                // The entry was added before the limit was checked, so it must go again; otherwise
                // the next lookup would return a code past the spare range.
                AstralCodes.erase(it);
                return 0xFFFD; // more distinct characters than any page set holds
            }
            Astral.push_back(c);
        }
        return it->second;
    }

    // The character of a code of a text font: an ASCII font's codes are the characters, a
    // composite text font's too, but for the spare codes.
    char32_t character(std::uint32_t code) const {
        return code >= FirstSpareCode && code < FirstSpareCode + Astral.size()
                   ? Astral[code - FirstSpareCode]
                   : code;
    }

    // Codes come out in ascending order, each once, by clearing the lowest set bit in turn.
    // ranges() and the first and last code in writeSimple() depend on that order.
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

PdfFonts::Font& PdfFonts::add(Kind kind) {
    auto font = std::make_unique<Font>();
    font->Of = kind;
    font->Index = static_cast<int>(m_fonts.size());
    // Reserved at once, because the page resources name the object before its content exists.
    font->Object = m_output.reserve();
    m_fonts.push_back(std::move(font));
    // The fonts live on the heap behind pointers, so this reference stays valid when the vector
    // grows.
    return *m_fonts.back();
}

// One font for each pair of face and kind. Asking again returns the same index, so codes from
// different pages gather in one subset.
int PdfFonts::faceFont(FontFace* face, Kind kind) {
    const auto key = std::make_pair(face, kind);
    const auto found = m_faceFonts.find(key);
    if (found != m_faceFonts.end())
        return found->second;
    Font& font = add(kind);
    font.Face = face;
    m_faceFonts.emplace(key, font.Index);
    return font.Index;
}

int PdfFonts::asciiFont(FontFace* face) {
    return faceFont(face, Kind::Ascii);
}

int PdfFonts::textFont(FontFace* face) {
    return faceFont(face, Kind::Text);
}

// The key holds family, style name, weight and slant but no size, so raw fonts that differ in size
// alone share one font. The tables are read the first time only, while the raw font is at hand.
int PdfFonts::glyphFont(const QRawFont& rawFont) {
    const std::string key =
        (rawFont.familyName() + QLatin1Char('|') + rawFont.styleName() + QLatin1Char('|') +
         QString::number(rawFont.weight()) + QLatin1Char('|') + QString::number(rawFont.style()))
            .toStdString();
    const auto found = m_glyphFonts.find(key);
    if (found != m_glyphFonts.end())
        return found->second;
    Font& font = add(Kind::Glyphs);
    font.Tables = readFontTables([&](const char* name) { return rawFont.fontTable(name); });
    m_glyphFonts.emplace(key, font.Index);
    return font.Index;
}

void PdfFonts::appendAscii(int index, std::string_view text, std::string& out) {
    Font& font = *m_fonts[static_cast<std::size_t>(index)];
    const std::size_t start = out.size();
    // Room for the worst case, where every byte is escaped, plus the two parentheses; the end is
    // cut to what was written. For a(b that is 8 bytes reserved and 6 used.
    out.resize(start + 2 * text.size() + 2);
    char* at = out.data() + start;
    *at++ = '(';
    // The characters used gather here, not in the font's table at every byte: the bytes written
    // through `at` may alias the table, which would be read and written again each time.
    std::uint64_t used[2] = {0, 0};
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Control characters are neither drawn nor recorded. Carriage returns go with them, so the
        // escapes below needn't cover those.
        if (byte < 0x20)
            continue;
        if (byte < 0x80)
            used[byte >> 6] |= std::uint64_t{1} << (byte & 63);
        else
            font.use(byte);
        if (c == '(' || c == ')' || c == '\\')
            *at++ = '\\';
        *at++ = c;
    }
    // Merges the gathered bits with those of earlier calls; words 0 and 1 hold codes 0 to 127.
    font.Used[0] |= used[0];
    font.Used[1] |= used[1];
    *at++ = ')';
    out.resize(static_cast<std::size_t>(at - out.data()));
}

void PdfFonts::appendText(int index, std::string_view text, std::string& out) {
    Font& font = *m_fonts[static_cast<std::size_t>(index)];
    // The codes go through a buffer of their own rather than byte by byte into the string.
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
        // One character adds at most 4 bytes, two code bytes both escaped, so a margin of 8 also
        // leaves room for the closing parenthesis after the loop.
        if (used > sizeof buffer - 8) {
            out.append(buffer, used);
            used = 0;
        }
        const auto byte = static_cast<unsigned char>(text[pos]);
        std::size_t next = pos + 1;
        const int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three bytes
        // to follow. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9. A continuation byte with no lead
        // becomes 0xFFFD.
        char32_t c = byte < 0x80 ? byte : extra ? byte & (0x3F >> extra) : 0xFFFD;
        for (int i = 0; i < extra; ++i, ++next) {
            if (next >= text.size() || (static_cast<unsigned char>(text[next]) & 0xC0) != 0x80) {
                c = 0xFFFD;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
        }
        pos = c == 0xFFFD ? pos + 1 : next;
        if (c < 0x20)
            continue;
        // Surrogates must not get through as codes of their own: they would collide with the spare
        // codes and turn into some other character in the ToUnicode map.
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
    // Codes have two bytes, and a larger number would also overrun the table of used codes. The
    // code is the glyph's number in the full font; writeComposite() maps it to the subset's.
    glyph = std::min<std::uint32_t>(glyph, 0xFFFF);
    font.use(glyph);
    out += '(';
    appendCode(out, glyph);
    out += ')';
}

// Content streams and resources() both take the name from here, so the two agree.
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

// A font's program reduced to the glyphs its codes use: the slow part of embedding it, made on
// a thread of its own.
struct PdfFonts::Reduced {
    // Kept beyond the reduction because the writers still ask it for names, metrics and the widths
    // of the original glyphs.
    std::unique_ptr<const FontProgram> Program;
    std::vector<std::uint32_t> Codes;
    std::vector<std::uint32_t> Glyphs;                                // those the subset keeps
    std::vector<std::pair<std::uint32_t, std::uint32_t>> GlyphOfCode; // composite fonts
    FontProgram::Subset Subset;
};

// Runs on other threads for several fonts at once, so it reads the font and tables without
// changing them and leaves all output to the caller.
PdfFonts::Reduced PdfFonts::reduce(const Font& font, const FontTables& tables) {
    Reduced reduced;
    reduced.Program = std::make_unique<const FontProgram>(tables);
    const FontProgram& program = *reduced.Program;
    reduced.Codes = font.codes();
    // Glyph 0 goes into every list, as codes without a glyph point to it.
    reduced.Glyphs = {0};
    if (font.Of == Kind::Ascii) {
        // The subset keeps the characters' map, by which readers find the glyphs.
        const std::vector<char32_t> characters(reduced.Codes.begin(), reduced.Codes.end());
        for (char32_t c : characters)
            reduced.Glyphs.push_back(program.glyph(c));
        // A font without usable outlines keeps an empty Subset, and writeDescriptor() then leaves
        // the program out.
        if (program.embeddable())
            reduced.Subset = program.subset(reduced.Glyphs, characters);
        return reduced;
    }
    const bool text = font.Of == Kind::Text;
    for (std::uint32_t code : reduced.Codes) {
        // In a glyph font the code already is the glyph; in a text font it is first turned back
        // into its character, then looked up.
        const std::uint32_t glyph = text ? program.glyph(font.character(code)) : code;
        reduced.GlyphOfCode.emplace_back(code, glyph);
        reduced.Glyphs.push_back(glyph);
    }
    // Several codes may share a glyph, as all characters the font lacks share glyph 0, so
    // duplicates are dropped.
    std::sort(reduced.Glyphs.begin(), reduced.Glyphs.end());
    reduced.Glyphs.erase(std::unique(reduced.Glyphs.begin(), reduced.Glyphs.end()),
                         reduced.Glyphs.end());
    if (program.embeddable())
        reduced.Subset = program.subset(reduced.Glyphs, {});
    return reduced;
}

void PdfFonts::write(const std::function<FontTables(FontFace*)>& tablesOf) {
    // A face's ASCII and other characters are two fonts of one program. The faces give their
    // tables on this thread; the programs are reduced on threads of their own, and the fonts
    // written in order as before.
    std::map<FontFace*, std::shared_ptr<const FontTables>> faceTables;
    std::vector<std::future<Reduced>> reductions;
    reductions.reserve(m_fonts.size());
    for (const auto& font : m_fonts) {
        std::shared_ptr<const FontTables> tables;
        if (font->Of != Kind::Glyphs) {
            auto [it, added] = faceTables.try_emplace(font->Face);
            // tablesOf is called once for each face, here on the calling thread; the shared
            // pointer keeps the tables alive until the last reduction using them is done.
            if (added)
                it->second = std::make_shared<const FontTables>(tablesOf(font->Face));
            tables = it->second;
        }
        const Font& of = *font;
        // Without a thread to be had, the reduction runs here when it is asked for.
        reductions.push_back(std::async(std::launch::async | std::launch::deferred,
                                        [&of, tables = std::move(tables)] {
                                            return reduce(of, tables ? *tables : of.Tables);
                                        }));
    }
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        // Waits for this font's reduction. Since results are taken by index, the order of objects
        // in the output doesn't depend on which thread ends first.
        const Reduced reduced = reductions[i].get();
        if (m_fonts[i]->Of == Kind::Ascii)
            writeSimple(*m_fonts[i], reduced);
        else
            writeComposite(*m_fonts[i], reduced);
    }
}

// A TrueType font of one-byte codes, the ASCII characters themselves by the standard encoding.
void PdfFonts::writeSimple(Font& font, const Reduced& reduced) {
    const FontProgram& program = *reduced.Program;
    const std::vector<std::uint32_t>& codes = reduced.Codes;
    const std::string name = subsetTag(font.Index, reduced.Glyphs) + postScriptName(program.face());
    const int descriptor = writeDescriptor(m_output, program, name, reduced.Subset.Bytes, true);
    const int toUnicode = m_output.reserve();

    // A font that was asked for but got no codes still needs a valid range, so it takes the space
    // alone, with width 0.
    const std::uint32_t first = codes.empty() ? 32 : codes.front();
    const std::uint32_t last = codes.empty() ? 32 : codes.back();
    std::string text = program.cff() ? "<</Type/Font/Subtype/Type1/BaseFont"
                                     : "<</Type/Font/Subtype/TrueType/BaseFont";
    pdf::appendName(text, name);
    text += "/FirstChar ";
    pdf::appendNumber(text, first);
    text += "/LastChar ";
    pdf::appendNumber(text, last);
    text += "/Widths[";
    // Widths must cover the whole range without gaps, while i points at the next used code. With
    // codes 65 and 67, 66 gets 0 and i stays put until 67.
    for (std::uint32_t code = first, i = 0; code <= last; ++code) {
        const bool used = i < codes.size() && codes[i] == code;
        pdf::appendNumber(text, used ? program.width(program.glyph(code)) : 0, 3);
        text += ' ';
        i += used;
    }
    // Turns the blank after the last width into the bracket; the range has at least one code, so
    // there is one to replace.
    text.back() = ']';
    text += "/Encoding/WinAnsiEncoding/FontDescriptor ";
    pdf::appendReference(text, descriptor);
    text += "/ToUnicode ";
    pdf::appendReference(text, toUnicode);
    text += ">>";
    m_output.writeObject(font.Object, text);

    std::vector<std::pair<std::uint32_t, char32_t>> characterOfCode;
    characterOfCode.reserve(codes.size());
    for (std::uint32_t code : codes)
        characterOfCode.emplace_back(code, code);
    m_output.writeStream(toUnicode, "/Filter/FlateDecode",
                         DeflateWorkers::deflate(toUnicodeMap(characterOfCode, 2)));
}

// A composite font of two-byte codes: an encoding (a CMap) from codes to the subset's glyphs,
// the glyphs' widths, and for text, a ToUnicode map from codes to characters.
void PdfFonts::writeComposite(Font& font, const Reduced& reduced) {
    const FontProgram& program = *reduced.Program;
    const bool text = font.Of == Kind::Text;
    const std::vector<std::uint32_t>& codes = reduced.Codes;
    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& glyphOfCode = reduced.GlyphOfCode;
    const std::vector<std::uint32_t>& glyphs = reduced.Glyphs;
    const FontProgram::Subset& subset = reduced.Subset;
    // The subset renumbers glyphs, and widths and encoding must both use the new numbers. A glyph
    // without an entry keeps its own, which is right when the whole font is embedded.
    const auto glyphInSubset = [&](std::uint32_t glyph) {
        const auto found = subset.NewGlyph.find(glyph);
        return found == subset.NewGlyph.end() ? glyph : found->second;
    };
    const std::string name = subsetTag(font.Index, glyphs) + postScriptName(program.face());
    const std::string cmapName = "Quillon-F" + std::to_string(font.Index);
    const int descendant = m_output.reserve();
    const int descriptor = writeDescriptor(m_output, program, name, subset.Bytes, false);
    const int encoding = m_output.reserve();
    // Glyph fonts get no map, as their codes are glyph numbers that say nothing of characters; 0
    // marks that below.
    const int toUnicode = text ? m_output.reserve() : 0;

    std::string object = "<</Type/Font/Subtype/Type0/BaseFont";
    pdf::appendName(object, name);
    object += "/Encoding ";
    pdf::appendReference(object, encoding);
    object += "/DescendantFonts[";
    pdf::appendReference(object, descendant);
    object += ']';
    if (toUnicode) {
        object += "/ToUnicode ";
        pdf::appendReference(object, toUnicode);
    }
    object += ">>";
    m_output.writeObject(font.Object, object);

    std::map<std::uint32_t, double> widths;
    for (std::uint32_t glyph : glyphs)
        widths[glyphInSubset(glyph)] = program.width(glyph);
    object = program.cff() ? "<</Type/Font/Subtype/CIDFontType0/BaseFont"
                           : "<</Type/Font/Subtype/CIDFontType2/BaseFont";
    pdf::appendName(object, name);
    object += "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor ";
    pdf::appendReference(object, descriptor);
    object += widthEntries(widths);
    // CID numbers are the subset's glyph numbers, hence the identity map; the entry applies to
    // TrueType outlines alone.
    if (!program.cff())
        object += "/CIDToGIDMap/Identity";
    object += ">>";
    m_output.writeObject(descendant, object);

    std::vector<std::pair<std::uint32_t, std::uint32_t>> cidOfCode;
    // Code order carries over from Codes, so the pairs are sorted as ranges() requires.
    cidOfCode.reserve(glyphOfCode.size());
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
    m_output.writeStream(encoding,
                         "/Type/CMap/CMapName/" + cmapName +
                             "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement "
                             "0>>/Filter/FlateDecode",
                         DeflateWorkers::deflate(cmap));
    if (toUnicode) {
        std::vector<std::pair<std::uint32_t, char32_t>> characterOfCode;
        characterOfCode.reserve(codes.size());
        for (std::uint32_t code : codes)
            characterOfCode.emplace_back(code, font.character(code));
        m_output.writeStream(toUnicode, "/Filter/FlateDecode",
                             DeflateWorkers::deflate(toUnicodeMap(characterOfCode, 4)));
    }
}

// /DW and /W: the most common width as the default (a whole number: some readers take no
// other), the widths that differ from it by glyph.
std::string PdfFonts::widthEntries(const std::map<std::uint32_t, double>& widths) {
    // Widths are counted by their rounded value, so 600 and 600.098 both speak for 600. On a tie
    // the smaller width wins, as the map ascends and a later one needs a higher count.
    std::map<double, int> frequency;
    for (const auto& [glyph, width] : widths)
        ++frequency[std::round(width)];
    double defaultWidth = 0;
    int most = 0;
    for (const auto& [width, count] : frequency)
        if (count > most)
            defaultWidth = width, most = count;
    std::string text = "/DW ";
    pdf::appendNumber(text, defaultWidth);
    text += "/W[";
    // Writes runs of neighbouring glyphs as a first number and a list. Widths 600, 600.098, 600
    // for glyphs 0 to 2 and 250, 300 for 5 and 6 give a default of 600 and the entries
    // 1[600.098]5[250 300]. The comparison with the default is exact, so 600.098 is listed.
    for (auto it = widths.begin(); it != widths.end();) {
        if (it->second == defaultWidth) {
            ++it;
            continue;
        }
        pdf::appendNumber(text, it->first);
        text += '[';
        std::uint32_t next = it->first;
        // A gap in the glyph numbers or a default width ends the run, since a list's entries
        // belong to consecutive glyphs.
        for (; it != widths.end() && it->first == next && it->second != defaultWidth;
             ++it, ++next) {
            pdf::appendNumber(text, it->second, 3);
            text += ' ';
        }
        text.back() = ']';
    }
    return text + "]";
}

} // namespace quillon::surface
