# The character table of the short codes (wordtable.cpp), generated at build
# time from Debian's data packages that scripts/setup installs:
#   rime-data-pinyin-simp -> /usr/share/rime-data/pinyin_simp.dict.yaml  pinyin of phrases and characters
#   unicode-data          -> /usr/share/unicode/Unihan_Readings.txt(.bz2) pinyin of the other characters
#   rime-data-wubi        -> /usr/share/rime-data/wubi86.dict.yaml        wubi 86
# Included by this directory's CMakeLists.txt after the library target.
find_program(ZQ_PYTHON3 NAMES python3 HINTS /usr/bin DOC "Python 3 for the table generator")

find_file(ZQ_UNIHAN_READINGS NAMES Unihan_Readings.txt Unihan_Readings.txt.bz2
          PATHS /usr/share/unicode NO_DEFAULT_PATH
          DOC "Unihan_Readings.txt of the unicode-data package")
find_file(ZQ_PINYIN_DICT NAMES pinyin_simp.dict.yaml PATHS /usr/share/rime-data NO_DEFAULT_PATH
          DOC "pinyin_simp.dict.yaml of the rime-data-pinyin-simp package")
find_file(ZQ_WUBI_DICT NAMES wubi86.dict.yaml PATHS /usr/share/rime-data NO_DEFAULT_PATH
          DOC "wubi86.dict.yaml of the rime-data-wubi package")
if(NOT ZQ_PYTHON3 OR NOT ZQ_UNIHAN_READINGS OR NOT ZQ_PINYIN_DICT OR NOT ZQ_WUBI_DICT)
  message(FATAL_ERROR "The short-code table needs the Debian packages python3, unicode-data, "
                      "rime-data-pinyin-simp and rime-data-wubi: run scripts/setup")
endif()

set(zq_wordtable_out ${CMAKE_CURRENT_BINARY_DIR}/wordtable_data.cpp)
add_custom_command(
  OUTPUT ${zq_wordtable_out}
  COMMAND ${ZQ_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/wordtable_gen.py
          ${ZQ_UNIHAN_READINGS} ${ZQ_PINYIN_DICT} ${ZQ_WUBI_DICT} ${zq_wordtable_out}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/wordtable_gen.py ${ZQ_UNIHAN_READINGS} ${ZQ_PINYIN_DICT} ${ZQ_WUBI_DICT}
  COMMENT "Generating the short-code character table"
  VERBATIM)
target_sources(XQDItemGy PRIVATE ${zq_wordtable_out})
