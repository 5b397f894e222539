# Writes the rendered pictures as C++ byte arrays and their table into OUT (run with cmake -P).
# DIR holds NAME.png (1x) and NAME@2x.png (2x) for every NAME in NAMES ("|"-separated, since a
# list would be split into separate arguments on its way through add_custom_command).
string(REPLACE "|" ";" names "${NAMES}")
set(arrays "")
set(table "")
set(count 0)
foreach(name ${names})
  foreach(scale 1 2)
    if(scale EQUAL 1)
      set(file ${DIR}/${name}.png)
    else()
      set(file ${DIR}/${name}@${scale}x.png)
    endif()
    file(READ ${file} hex HEX)
    string(LENGTH "${hex}" len)
    if(len EQUAL 0)
      message(FATAL_ERROR "${file} is empty")
    endif()
    # 32 bytes a line, each as 0xNN.
    string(REGEX REPLACE "(................................................................)" "\\1\n" hex "${hex}")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
    string(APPEND arrays "const uint8_t k_${name}_${scale}[] = {\n${hex}\n};\n")
    string(APPEND table "    { \"${name}\", ${scale}, k_${name}_${scale}, sizeof k_${name}_${scale} },\n")
    math(EXPR count "${count} + 1")
  endforeach()
endforeach()
file(WRITE ${OUT} "// Generated from assets/art/*.svg by EmbedArtwork.cmake; do not edit.\n"
  "#include \"assets/art/ArtworkEntry.h\"\n\nnamespace hx::assets {\nnamespace {\n${arrays}}\n\n"
  "const TArtworkEntry kArtwork[] = {\n${table}};\nconst size_t kArtworkCount = ${count};\n}\n")
