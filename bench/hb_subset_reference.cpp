/*
 * Wraps HarfBuzz's subsetter as the reference that the font benchmarks measure against, and zlib
 * as a measure of compressed size. hbSubsetRetainGids does one complete subset from bytes in
 * memory, and timeHbSubsetRetainGids repeats it under the benchmark's clock. Failure is reported
 * by value, as an empty vector or a size of 0, which callers have to check.
 */
#include "hb_subset_reference.h"

#include <hb-subset.h>
#include <hb.h>

#include <zlib.h>

#include <memory>

namespace pdfbytes::bench {

namespace {

// The destroy function is a template argument, so the deleter holds no state and each handle below
// releases its own reference on every return path.
template <typename T, void (*Destroy)(T*)>
struct Deleter {
    void operator()(T* object) const { Destroy(object); }
};

using Blob = std::unique_ptr<hb_blob_t, Deleter<hb_blob_t, hb_blob_destroy>>;
using Face = std::unique_ptr<hb_face_t, Deleter<hb_face_t, hb_face_destroy>>;
using Input =
    std::unique_ptr<hb_subset_input_t, Deleter<hb_subset_input_t, hb_subset_input_destroy>>;

}  // namespace

std::vector<uint8_t> hbSubsetRetainGids(std::span<const uint8_t> font,
                                        std::span<const uint32_t> codepoints, unsigned member) {
    // The caller's bytes are only read: HarfBuzz neither copies nor keeps them.
    Blob blob(hb_blob_create(reinterpret_cast<const char*>(font.data()),
                             static_cast<unsigned>(font.size()), HB_MEMORY_MODE_READONLY, nullptr,
                             nullptr));
    Face face(hb_face_create(blob.get(), member));
    Input input(hb_subset_input_create_or_fail());
    if (!input) {
        return {};
    }
    // The set belongs to the input, so it is filled in place and not destroyed here.
    hb_set_t* unicodes = hb_subset_input_unicode_set(input.get());
    for (uint32_t codepoint : codepoints) {
        hb_set_add(unicodes, codepoint);
    }
    // Kept glyphs stay at their original ids instead of being renumbered from 0.
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS);
    Face subset(hb_subset_or_fail(face.get(), input.get()));
    if (!subset) {
        return {};
    }
    Blob bytes(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(bytes.get(), &length);
    // Copies the data because it belongs to the blob, which is released on return.
    return std::vector<uint8_t>(data, data + length);
}

// Setup of blob, face and input is timed along with the subsetting, since each iteration starts
// again from the raw bytes. An empty result ends the run with an error, before any counters are
// set.
void timeHbSubsetRetainGids(benchmark::State& state, std::span<const uint8_t> font,
                            std::span<const uint32_t> codepoints, unsigned member,
                            const std::string& label) {
    size_t subsetBytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> subset = hbSubsetRetainGids(font, codepoints, member);
        if (subset.empty()) {
            state.SkipWithError("HarfBuzz could not subset the font");
            return;
        }
        subsetBytes = subset.size();
        benchmark::DoNotOptimize(subset.data());
    }
    state.SetLabel(label);
    state.counters["subset_bytes"] = static_cast<double>(subsetBytes);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(codepoints.size()));
}

size_t zlibBytes(const std::vector<uint8_t>& data) {
    // On entry to compress2 length is the room in the buffer, here the worst case for this input;
    // on success it becomes the size actually written.
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> out(length);
    if (compress2(out.data(), &length, data.data(), static_cast<uLong>(data.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        return 0;
    }
    return length;
}

}  // namespace pdfbytes::bench
