// Exports of the TrueType font family: the font processor, whose handles are
// ids of the shared registry, and getFParam.
#include <memory>

#include "fonts/font_parameters.h"
#include "fonts/font_processor.h"
#include "frame/export_guard.h"
#include "frame/handle_registry.h"
#include "pdfbytes.h"

using pdfbytes::fonts::FontProcessor;
using pdfbytes::frame::guarded;
using pdfbytes::frame::HandleRegistry;

namespace {

// Handle 0, a destroyed handle or one of another family: 0, nothing done.
template <class Body>
int32_t withProcessor(int32_t handle, Body body) {
    // Both the lookup and the body run inside guarded, so the exports built on this need no guard
    // of their own. The processor is found by id and type, and the body gets a reference that is
    // never null.
    return guarded<int32_t>(0, [&] {
        FontProcessor* processor = HandleRegistry::shared().find<FontProcessor>(handle);
        return processor ? body(*processor) : 0;
    });
}

}  // namespace

extern "C" {

// The registry takes ownership of the new processor; the host holds nothing but the id, which it
// gives back through _zu_fontProcessor_Destroy.
int32_t _zu_fontProcessor_Init(void) {
    return guarded<int32_t>(
        0, [] { return HandleRegistry::shared().add(std::make_unique<FontProcessor>()); });
}

int32_t _zu_fontProcessor_AddText(int32_t handle, const char* text, int32_t codePage,
                                  const char* fontKey) {
    return withProcessor(handle, [&](FontProcessor& processor) {
        return processor.addText(text, codePage, fontKey);
    });
}

// A result of 0 may mean an empty processor or a handle that found none.
int32_t _zu_fontProcessor_GetCount(int32_t handle) {
    return withProcessor(handle, [](FontProcessor& processor) { return processor.count(); });
}

int32_t _zu_fontProcessor_WriteFontFiles(int32_t handle, const char* folder) {
    return withProcessor(
        handle, [&](FontProcessor& processor) { return processor.writeFontFiles(folder); });
}

// Returns 1 once the setting is made, which tells it apart from the 0 of a handle that found no
// processor. Any nonzero compact turns it on.
int32_t _zu_fontProcessor_SetCompact(int32_t handle, int32_t compact) {
    return withProcessor(handle, [&](FontProcessor& processor) {
        processor.setCompact(compact != 0);
        return 1;
    });
}

// The result is 0 whether or not the handle named a processor.
int32_t _zu_fontProcessor_Destroy(int32_t handle) {
    return guarded<int32_t>(0, [&] {
        HandleRegistry::shared().remove<FontProcessor>(handle);
        return 0;
    });
}

int32_t getFParam(const char* streamPath, const char* faceName, float size, int16_t bold,
                  int16_t italic, int16_t modeWord, int32_t* out, const char* usage,
                  int32_t codePage, const char* fontPath, int32_t mapHandle, uint16_t* widths) {
    return guarded<int32_t>(PDFBYTES_FPARAM_FAILED, [&] {
        // Tested before the request is built, so a refused mode word reaches neither the files nor
        // the out and widths areas.
        if (pdfbytes::fonts::readsAndWritesOnePath(modeWord)) {
            return PDFBYTES_FPARAM_FAILED;
        }
        pdfbytes::fonts::FontParamRequest request;
        request.streamPath = streamPath;
        request.faceName = faceName;
        request.size = size;
        request.bold = bold;
        request.italic = italic;
        request.modeWord = modeWord;
        request.out = out;
        request.usage = usage;
        request.codePage = codePage;
        request.fontPath = fontPath;
        // One argument fills two fields: the export has no separate source path, so both start as
        // fontPath.
        request.sourcePath = fontPath;
        request.mapHandle = mapHandle;
        request.widths = widths;
        return pdfbytes::fonts::getFontParameters(request);
    });
}

}  // extern "C"
