# What some fuzz targets need beside the core library, for the libFuzzer
# programs (fuzz/CMakeLists.txt) and for their corpus replays on both
# binaries (tests/CMakeLists.txt) alike.
function(pdfbytes_fuzz_target_sources target name)
  # Targets that go through the exports themselves, as a host calls them.
  if(name IN_LIST pdfbytes_fuzz_through_exports)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:pdfbytes_exports>)
  endif()
  # The report tool's CSV reader lives with the tool.
  if(name STREQUAL "csv_reader_fuzz")
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tools/report/csv_reader.cpp)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tools/report)
  endif()
  # So does its bidirectional ordering.
  if(name STREQUAL "report_bidi_fuzz")
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tools/report/bidi_class.cpp
                                     ${PROJECT_SOURCE_DIR}/tools/report/bidi_levels.cpp)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tools/report)
  endif()
endfunction()

# Targets of the Linux platform layer's own parsers, which the DLL does not have.
set(pdfbytes_fuzz_linux_only bmp_loader_fuzz collection_place_fuzz font_table_record_fuzz)

set(pdfbytes_fuzz_through_exports aes_round_trip_fuzz bmp2wmf_fuzz font_processor_fuzz
                                  wrap_exports_fuzz)
