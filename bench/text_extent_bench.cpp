// The Linux layer's extent of a run against what a program with the widths
// in hand does: sum an advance table filled once from FreeType with the same
// face, size and load flags. Asking FreeType for each glyph again is shown
// for information only; no wrapper measures that way.
//
// ratio: BM_LayerTextExtent/* | BM_CachedAdvanceSum/* | - | cached advance table, summed
// ratio: BM_LayerTextExtent/* | BM_FreeTypeLoadGlyph/* | - | FreeType FT_Load_Glyph advances
// ratio: BM_LayerTextExtent/* | BM_FreeTypeGetAdvance/* | - | FreeType FT_Get_Advance
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/font_face.h"
#include "platform/posix/font_resolver.h"
#include "text/measure_context.h"

#include FT_ADVANCES_H

namespace {

using namespace pdfbytes;

constexpr const char* kFace = "Liberation Sans";
constexpr int16_t kSize = 100;  // ten times 10 points, as word wrap measures
// The literal is split after \xfc and \xdf because the next letters, b and e, are hex digits and
// would be read as part of the escape. The bytes are Latin-1, 120 characters in all.
constexpr const char* kText =
    "Sphinx of black quartz, judge my vow. Zw\xf6lf Boxk\xe4mpfer jagen Viktor quer \xfc"
    "ber den gro\xdf"
    "en Sylter Deich; 0123456789 (%&$) ";

// Appends whole copies of the text and then cuts. Lengths 10 and 100 are the start of one copy;
// 1000 takes nine copies, 1080 units, cut back to 1000.
std::u16string runOf(size_t length) {
    std::u16string out;
    std::string text = kText;
    while (out.size() < length) {
        for (char c : text) {
            // The step through unsigned char matters where char is signed: \xf6 would otherwise
            // widen to 0xFFF6 instead of U+00F6. Latin-1 byte values are equal to their Unicode
            // code points, so no table is needed.
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
        }
    }
    out.resize(length);
    return out;
}

// Both sides of the comparison build their font request here, so they ask for the same face and
// size.
platform::LogFont logFont(const platform::DisplayContext& dc) {
    platform::LogFont lf;
    text::buildLogFont(dc, lf, kFace, kSize, 0, 0, 1252);
    return lf;
}

// The same face file at the same size, opened straight with FreeType.
struct PlainFreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    // The layer's own resolver picks the file, so both sides measure one font. The conditions run
    // in order, each needing the one before it. A null `face` is the sign of failure that callers
    // must test before using the object.
    PlainFreeType() {
        auto dc = text::openMeasureDC();
        platform::LogFont lf = logFont(*dc);
        auto resolved = platform::posix::resolveFont(lf);
        if (!resolved || FT_Init_FreeType(&library) != 0 ||
            FT_New_Face(library, resolved->face.path.c_str(), resolved->face.index, &face) != 0 ||
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(-lf.height)) != 0) {
            // If setting the size failed, the opened face is not lost: FT_Done_FreeType also
            // destroys the faces that belong to its library.
            face = nullptr;
        }
    }
    ~PlainFreeType() {
        // The face goes first, since closing the library would free it and a later FT_Done_Face
        // would touch freed memory.
        if (face) {
            FT_Done_Face(face);
        }
        if (library) {
            FT_Done_FreeType(library);
        }
    }
    // A copy would hold the same two handles and release them a second time.
    PlainFreeType(const PlainFreeType&) = delete;
    PlainFreeType& operator=(const PlainFreeType&) = delete;

    // Takes each UTF-16 unit as a whole character, which holds for runOf because its units stay
    // below 0x100. A character the font lacks gives index 0, the missing glyph. `face` must not be
    // null.
    std::vector<FT_UInt> glyphs(const std::u16string& run) const {
        std::vector<FT_UInt> out;
        for (char16_t unit : run) {
            out.push_back(FT_Get_Char_Index(face, unit));
        }
        return out;
    }
};

// Load flags decide hinting and with it the advances, so the sums can agree with the layer only
// under its own flags.
constexpr FT_Int32 kFlags = platform::posix::FontFace::kLoadFlags;

int64_t sumWithGetAdvance(FT_Face face, const std::vector<FT_UInt>& glyphs) {
    int64_t sum = 0;
    for (FT_UInt glyph : glyphs) {
        FT_Fixed advance = 0;
        FT_Get_Advance(face, glyph, kFlags, &advance);
        sum += (advance + 32) >> 6;
    }
    return sum;
}

int64_t sumWithLoadGlyph(FT_Face face, const std::vector<FT_UInt>& glyphs) {
    int64_t sum = 0;
    for (FT_UInt glyph : glyphs) {
        if (FT_Load_Glyph(face, glyph, kFlags) == 0) {
            // The advance is in 1/64 pixel, and adding 32 rounds it to the nearest pixel: 355
            // (about 5.55) gives 387 >> 6 = 6. Rounding is per glyph, so the sum can differ from a
            // rounded total. The next load overwrites this slot, so the value is read at once.
            sum += (face->glyph->advance.x + 32) >> 6;
        }
    }
    return sum;
}

void BM_LayerTextExtent(benchmark::State& state) {
    auto dc = text::openMeasureDC();
    auto font = platform::Font::create(logFont(*dc));
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    // Declared after the context and the font it is made from, and so destroyed before them.
    platform::FontSelection selection(*dc, *font);
    std::u16string run = runOf(static_cast<size_t>(state.range(0)));
    PlainFreeType plain;
    int32_t cx = 0;
    // This untimed call supplies the extent for the check below, and advances that the layer
    // caches are already present when timing starts.
    selection.textExtent(std::span<const char16_t>(run), cx);
    // A speed ratio means nothing if the two sides compute different widths, so a mismatch stops
    // the benchmark before its loop.
    if (!plain.face || cx != sumWithLoadGlyph(plain.face, plain.glyphs(run))) {
        state.SkipWithError("the layer's extent differs from FreeType's sum");
        return;
    }
    for (auto _ : state) {
        selection.textExtent(std::span<const char16_t>(run), cx);
        benchmark::DoNotOptimize(cx);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Glyph look-up is part of both sides: the layer maps code units too.
void BM_FreeTypeGetAdvance(benchmark::State& state) {
    PlainFreeType plain;
    if (!plain.face) {
        state.SkipWithError("no face");
        return;
    }
    std::u16string run = runOf(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(sumWithGetAdvance(plain.face, plain.glyphs(run)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FreeTypeLoadGlyph(benchmark::State& state) {
    PlainFreeType plain;
    if (!plain.face) {
        state.SkipWithError("no face");
        return;
    }
    std::u16string run = runOf(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // glyphs() is called inside the loop on purpose: the character look-up, with the vector it
        // fills, belongs to the measured time.
        benchmark::DoNotOptimize(sumWithLoadGlyph(plain.face, plain.glyphs(run)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The advance of every code unit of the run, looked up once before timing.
void BM_CachedAdvanceSum(benchmark::State& state) {
    PlainFreeType plain;
    if (!plain.face) {
        state.SkipWithError("no face");
        return;
    }
    std::u16string run = runOf(static_cast<size_t>(state.range(0)));
    std::vector<int32_t> table(0x10000, 0);
    for (char16_t unit : run) {
        if (FT_Load_Glyph(plain.face, FT_Get_Char_Index(plain.face, unit), kFlags) == 0) {
            table[unit] = static_cast<int32_t>((plain.face->glyph->advance.x + 32) >> 6);
        }
    }
    for (auto _ : state) {
        int64_t sum = 0;
        for (char16_t unit : run) {
            sum += table[unit];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_LayerTextExtent)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_FreeTypeGetAdvance)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_FreeTypeLoadGlyph)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_CachedAdvanceSum)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
