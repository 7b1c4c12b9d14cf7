# Fonts for the tests: a test that measures text, cuts a font or compares the
# two binaries names the font files it uses, and runs under a fontconfig
# configuration that holds exactly those files, so its results do not depend
# on which fonts the machine happens to have installed.
#
#   pdfbytes_font_set(<set> FILES <file>...)
#       Declares a set: files are paths below usr/share/fonts/ of the test font
#       root, as the Debian packages install them.
#   pdfbytes_font_environment(<out-var> <set>)
#       The ENVIRONMENT entries of a test that runs on the set: FONTCONFIG_FILE,
#       the Wine prefix, and PDFBYTES_TEST_FONTS, the folder where the set's
#       files are found by name.
#   pdfbytes_use_font_set(<set> TESTS <test>...)
#       Sets those entries on tests added with add_test().
#   pdfbytes_font_cases_test(<test> <program> <set> <gtest filter>)
#       Runs the cases of a test program that need fonts of their own (for
#       instance faces the other cases must not see) as a test of their own on
#       <set>; pdfbytes_font_cases_excluded(<program>) gives the filter that
#       leaves them out of the program's ordinary run.
#   pdfbytes_font_launcher(<out-var> <set>)
#       A command prefix that runs a program on <set>; a test program's
#       CROSSCOMPILING_EMULATOR, so that each of its GoogleTest cases, found by
#       gtest_discover_tests, runs on the set.
#
# Wine reads fonts through fontconfig too, but it keeps every face it has once
# seen in its prefix's registry and serves it again later. Each set therefore
# has a Wine prefix of its own, made under the set's configuration, and every
# program of the Windows build that runs on the set runs in it.
#
# The set "standard" is what the test programs, the parity dumps, the report
# comparisons and the worked examples use.

set(PDFBYTES_TEST_FONT_ROOT "" CACHE PATH
    "Root holding usr/share/fonts/... and etc/fonts/conf.avail/... of the test fonts' packages \
(empty: the folder scripts/fetch-test-fonts.sh fills when it is complete, else the system)")

# The files the tests read, by package: fonts-liberation (1.07), fonts-dejavu-core
# and fonts-dejavu-extra, fonts-wqy-zenhei, fonts-droid-fallback.
set(liberation truetype/liberation/Liberation)
set(dejavu truetype/dejavu/DejaVu)
set(PDFBYTES_STANDARD_TEST_FONTS
    ${liberation}Mono-Regular.ttf ${liberation}Mono-Bold.ttf ${liberation}Mono-Italic.ttf
    ${liberation}Mono-BoldItalic.ttf
    ${liberation}Sans-Regular.ttf ${liberation}Sans-Bold.ttf ${liberation}Sans-Italic.ttf
    ${liberation}Sans-BoldItalic.ttf
    ${liberation}SansNarrow-Regular.ttf ${liberation}SansNarrow-Bold.ttf
    ${liberation}SansNarrow-Italic.ttf ${liberation}SansNarrow-BoldItalic.ttf
    ${liberation}Serif-Regular.ttf ${liberation}Serif-Bold.ttf ${liberation}Serif-Italic.ttf
    ${liberation}Serif-BoldItalic.ttf
    ${dejavu}Sans.ttf ${dejavu}Sans-Bold.ttf ${dejavu}Sans-Oblique.ttf ${dejavu}Sans-BoldOblique.ttf
    ${dejavu}Sans-ExtraLight.ttf ${dejavu}SansCondensed.ttf ${dejavu}SansCondensed-Bold.ttf
    ${dejavu}SansCondensed-Oblique.ttf ${dejavu}SansCondensed-BoldOblique.ttf
    ${dejavu}SansMono.ttf ${dejavu}SansMono-Bold.ttf ${dejavu}SansMono-Oblique.ttf
    ${dejavu}SansMono-BoldOblique.ttf
    ${dejavu}Serif.ttf ${dejavu}Serif-Bold.ttf ${dejavu}Serif-Italic.ttf ${dejavu}Serif-BoldItalic.ttf
    ${dejavu}SerifCondensed.ttf ${dejavu}SerifCondensed-Bold.ttf ${dejavu}SerifCondensed-Italic.ttf
    ${dejavu}SerifCondensed-BoldItalic.ttf ${dejavu}MathTeXGyre.ttf
    truetype/wqy/wqy-zenhei.ttc
    truetype/droid/DroidSansFallbackFull.ttf)
# Faces that map only the Arabic letters and shape through their own GSUB
# (fonts-sil-scheherazade, fonts-hosny-amiri).
set(pdfbytes_arabic_test_fonts
    truetype/scheherazade/Scheherazade-Regular.ttf opentype/fonts-hosny-amiri/AmiriQuran.ttf)

# Faces with CFF outlines (fonts-urw-base35, fonts-noto-cjk: a collection).
set(pdfbytes_cff_test_fonts
    opentype/urw-base35/NimbusSans-Regular.otf opentype/urw-base35/NimbusRoman-Regular.otf
    opentype/noto/NotoSansCJK-Regular.ttc)

# The substitution rules of a default Debian system: those of fontconfig
# itself, then those of the font packages above. Rules that other font
# packages install are left out, as are their fonts.
set(pdfbytes_font_rules
    /usr/share/fontconfig/conf.avail/10-hinting-slight.conf
    /usr/share/fontconfig/conf.avail/10-scale-bitmap-fonts.conf
    /usr/share/fontconfig/conf.avail/10-yes-antialias.conf
    /usr/share/fontconfig/conf.avail/11-lcdfilter-default.conf
    @root@/etc/fonts/conf.avail/20-unhint-small-dejavu-lgc-sans-mono.conf
    @root@/etc/fonts/conf.avail/20-unhint-small-dejavu-lgc-sans.conf
    @root@/etc/fonts/conf.avail/20-unhint-small-dejavu-lgc-serif.conf
    @root@/etc/fonts/conf.avail/20-unhint-small-dejavu-sans-mono.conf
    @root@/etc/fonts/conf.avail/20-unhint-small-dejavu-sans.conf
    @root@/etc/fonts/conf.avail/20-unhint-small-dejavu-serif.conf
    /usr/share/fontconfig/conf.avail/20-unhint-small-vera.conf
    @root@/etc/fonts/conf.avail/25-wqy-zenhei.conf
    /usr/share/fontconfig/conf.avail/30-metric-aliases.conf
    /usr/share/fontconfig/conf.avail/40-nonlatin.conf
    /usr/share/fontconfig/conf.avail/45-generic.conf
    /usr/share/fontconfig/conf.avail/45-latin.conf
    /usr/share/fontconfig/conf.avail/48-spacing.conf
    /usr/share/fontconfig/conf.avail/49-sansserif.conf
    @root@/etc/fonts/conf.avail/57-dejavu-sans-mono.conf
    @root@/etc/fonts/conf.avail/57-dejavu-sans.conf
    @root@/etc/fonts/conf.avail/57-dejavu-serif.conf
    @root@/etc/fonts/conf.avail/58-dejavu-lgc-sans-mono.conf
    @root@/etc/fonts/conf.avail/58-dejavu-lgc-sans.conf
    @root@/etc/fonts/conf.avail/58-dejavu-lgc-serif.conf
    /usr/share/fontconfig/conf.avail/60-generic.conf
    /usr/share/fontconfig/conf.avail/60-latin.conf
    @root@/etc/fonts/conf.avail/64-wqy-zenhei.conf
    /usr/share/fontconfig/conf.avail/65-fonts-persian.conf
    /usr/share/fontconfig/conf.avail/65-nonlatin.conf
    /usr/share/fontconfig/conf.avail/69-unifont.conf
    /usr/share/fontconfig/conf.avail/70-no-bitmaps.conf
    /usr/share/fontconfig/conf.avail/80-delicious.conf
    /usr/share/fontconfig/conf.avail/90-synthetic.conf)

# The root that holds every file of the standard set: the one asked for, else
# the private copy scripts/fetch-test-fonts.sh makes (it stays put when the
# system's fonts change), else the system.
function(pdfbytes_find_font_root out)
  if(PDFBYTES_TEST_FONT_ROOT)
    set(${out} ${PDFBYTES_TEST_FONT_ROOT} PARENT_SCOPE)
    return()
  endif()
  set(candidates "")
  if(DEFINED ENV{HOME})
    list(APPEND candidates "$ENV{HOME}/.cache/pdfbytes-test-fonts")
  endif()
  list(APPEND candidates "/")
  foreach(root IN LISTS candidates)
    set(complete TRUE)
    foreach(file IN LISTS PDFBYTES_STANDARD_TEST_FONTS pdfbytes_arabic_test_fonts
                          pdfbytes_cff_test_fonts)
      if(NOT EXISTS ${root}/usr/share/fonts/${file})
        set(complete FALSE)
        break()
      endif()
    endforeach()
    if(complete)
      set(${out} ${root} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "The test fonts are not all installed. Install the font packages of "
                      "scripts/setup.sh, or run scripts/fetch-test-fonts.sh (it unpacks them "
                      "into ~/.cache/pdfbytes-test-fonts without installing them) and configure again.")
endfunction()

function(pdfbytes_font_set set)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FILES")
  pdfbytes_find_font_root(root)
  string(REGEX REPLACE "/$" "" root "${root}")
  set(dir ${CMAKE_BINARY_DIR}/test-fonts/${set})
  file(REMOVE_RECURSE ${dir}/fonts)
  file(MAKE_DIRECTORY ${dir}/fonts ${dir}/cache)
  set(files "")
  foreach(file IN LISTS arg_FILES)
    if(NOT EXISTS ${root}/usr/share/fonts/${file})
      message(FATAL_ERROR "Test font set ${set}: no file ${root}/usr/share/fonts/${file}")
    endif()
    list(APPEND files ${root}/usr/share/fonts/${file})
  endforeach()
  list(REMOVE_DUPLICATES files)
  # One folder for the set: a test finds a file by its name alone.
  set(names "")
  foreach(file IN LISTS files)
    get_filename_component(name ${file} NAME)
    if(name IN_LIST names)
      message(FATAL_ERROR "Test font set ${set}: two files named ${name}")
    endif()
    list(APPEND names ${name})
  endforeach()
  # Copies, not links: a program under Wine that removes a link removes its
  # target, and the target may be the system's own font.
  file(COPY ${files} DESTINATION ${dir}/fonts)
  set(includes "")
  foreach(rule IN LISTS pdfbytes_font_rules)
    string(REPLACE "@root@" "${root}" rule "${rule}")
    if(EXISTS ${rule})
      string(APPEND includes "  <include>${rule}</include>\n")
    endif()
  endforeach()
  file(WRITE ${dir}/fonts.conf.new
       "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
       "<!-- Generated by cmake/test_fonts.cmake: the fonts of the test set ${set}. -->\n"
       "<fontconfig>\n  <dir>${dir}/fonts</dir>\n  <cachedir>${dir}/cache</cachedir>\n"
       "${includes}</fontconfig>\n")
  file(COPY_FILE ${dir}/fonts.conf.new ${dir}/fonts.conf ONLY_IF_DIFFERENT)
  file(REMOVE ${dir}/fonts.conf.new)
  set_property(GLOBAL PROPERTY pdfbytes_font_set_${set} ${dir})
endfunction()

function(pdfbytes_font_environment out set)
  get_property(dir GLOBAL PROPERTY pdfbytes_font_set_${set})
  if(NOT dir)
    message(FATAL_ERROR "No test font set ${set}: declare it with pdfbytes_font_set()")
  endif()
  set(${out}
      "FONTCONFIG_FILE=${dir}/fonts.conf;PDFBYTES_WINEPREFIX=${dir}/wineprefix;PDFBYTES_TEST_FONTS=${dir}/fonts"
      PARENT_SCOPE)
endfunction()

function(pdfbytes_use_font_set set)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "TESTS")
  pdfbytes_font_environment(environment ${set})
  foreach(test IN LISTS arg_TESTS)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${environment})
  endforeach()
endfunction()

function(pdfbytes_font_cases_test test program set filter)
  # The program's file, not its target: the target's own launcher runs it on
  # the standard set (pdfbytes_font_launcher).
  add_test(NAME ${test} COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${program}> --gtest_brief=1
                                --gtest_filter=${filter})
  set_tests_properties(${test} PROPERTIES TIMEOUT 600)
  if(DEFINED test_scratch)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT PDFBYTES_TEST_SCRATCH=${test_scratch}/${test})
  endif()
  pdfbytes_use_font_set(${set} TESTS ${test})
  set_property(GLOBAL APPEND PROPERTY pdfbytes_font_cases_${program} ${filter})
endfunction()

function(pdfbytes_font_cases_excluded out program)
  get_property(filters GLOBAL PROPERTY pdfbytes_font_cases_${program})
  if(filters)
    list(JOIN filters ":" joined)
    set(${out} "-${joined}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# The command that runs a program on a set whatever runs it (ctest, the
# discovery of its GoogleTest cases): the set's environment, then the
# emulator of a cross build. Test properties cannot carry the several
# variables through gtest_discover_tests, a launcher can.
function(pdfbytes_font_launcher out set)
  pdfbytes_font_environment(environment ${set})
  set(${out} ${CMAKE_COMMAND} -E env ${environment} ${CMAKE_CROSSCOMPILING_EMULATOR} PARENT_SCOPE)
endfunction()

pdfbytes_font_set(standard FILES ${PDFBYTES_STANDARD_TEST_FONTS})
# Only the faces findFallbackFont chooses among, so its choice is the same on
# any machine.
pdfbytes_font_set(fallback FILES
    ${liberation}Sans-Regular.ttf ${liberation}Sans-Bold.ttf ${dejavu}Sans.ttf ${dejavu}Sans-Bold.ttf
    truetype/droid/DroidSansFallbackFull.ttf truetype/wqy/wqy-zenhei.ttc)
# The Arabic faces, which the other tests must not take for their Arabic text.
pdfbytes_font_set(arabic FILES ${pdfbytes_arabic_test_fonts})
# The CFF faces, which the other tests must not take in place of the faces they ask for.
pdfbytes_font_set(cff FILES ${pdfbytes_cff_test_fonts})
# The standard faces in a Wine prefix of their own, into whose Windows fonts
# folder a test installs fonts for a child run: no other test's process can
# see them there.
pdfbytes_font_set(installed FILES ${PDFBYTES_STANDARD_TEST_FONTS})
# The report tool's faces and the CFF faces it is asked to draw with.
pdfbytes_font_set(report_cff FILES ${PDFBYTES_STANDARD_TEST_FONTS} ${pdfbytes_cff_test_fonts})
