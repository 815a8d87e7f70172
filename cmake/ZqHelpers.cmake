# Unity builds: each target's sources are compiled in batches, so the Qt and
# standard headers are read once per batch instead of once per file. On by
# default; -DZQ_UNITY=OFF turns it off.
option(ZQ_UNITY "Compile each target's sources in batches (unity build)" ON)
set(ZQ_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch of a library (0: one batch per target)")
set(ZQ_TEST_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch of a test executable (0: one batch per target)")
if(ZQ_UNITY)
  # Each batch reads the Qt and project headers once, so fewer, larger
  # batches build faster; a name clash between two files of one target
  # fails to compile at once, and the error names both files.
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ZQ_UNITY_BATCH_SIZE})
endif()

# zq_unity_mocs(DIR): for every target of DIR and the directories below it
# (src/: the libraries and programs),
# the moc output (AUTOMOC's mocs_compilation.cpp) is compiled inside the
# target's last unity batch instead of as a file of its own, so the Qt and
# project headers it includes are read once with that batch's. Called once
# at the end of the top-level CMakeLists.txt, so it reaches every target
# however it was added.
function(zq_unity_mocs dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(automoc ${t} AUTOMOC)
    get_target_property(unity ${t} UNITY_BUILD)
    if(NOT automoc OR NOT unity)
      continue()
    endif()
    get_target_property(bin ${t} BINARY_DIR)
    get_target_property(autogen ${t} AUTOGEN_BUILD_DIR)
    if(NOT autogen)
      set(autogen ${bin}/${t}_autogen)
    endif()
    set_source_files_properties(${autogen}/mocs_compilation.cpp TARGET_DIRECTORY ${t}
                                PROPERTIES HEADER_FILE_ONLY ON)
    # When the batches are full the wrapper would make a batch of its own,
    # reading every header again for it: give the batches room for one more.
    get_target_property(size ${t} UNITY_BUILD_BATCH_SIZE)
    if(size GREATER 0)
      get_target_property(srcs ${t} SOURCES)
      set(n 0)
      foreach(src ${srcs})
        if(src MATCHES "\\.(cpp|cc|cxx)$")
          get_source_file_property(skip ${src} TARGET_DIRECTORY ${t} SKIP_UNITY_BUILD_INCLUSION)
          if(NOT skip)
            math(EXPR n "${n} + 1")
          endif()
        endif()
      endforeach()
      math(EXPR rest "${n} % ${size}")
      if(n GREATER 0 AND rest EQUAL 0)
        math(EXPR size "${size} + 1")
        set_target_properties(${t} PROPERTIES UNITY_BUILD_BATCH_SIZE ${size})
      endif()
    endif()
    set(wrapper ${bin}/${t}_mocs_unity.cpp)
    file(CONFIGURE OUTPUT ${wrapper} CONTENT "#include \"${autogen}/mocs_compilation.cpp\"\n")
    target_sources(${t} PRIVATE ${wrapper})
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    zq_unity_mocs(${sub})
  endforeach()
endfunction()

# zq_project_moc(DIR): every AUTOMOC target of DIR and the directories below
# it runs moc through cmake/moc-project-includes.sh.in, which hands moc only
# the project's include folders (the system and Qt headers took most of
# moc's time and change nothing in its output). Called once at the end of
# the top-level CMakeLists.txt, so it reaches every target.
function(zq_project_moc dir)
  if(NOT ZQ_MOC_WRAPPER)
    get_target_property(moc Qt6::moc IMPORTED_LOCATION)
    if(NOT moc)
      return()
    endif()
    set(ZQ_QT_MOC ${moc})
    set(ZQ_MOC_WRAPPER ${PROJECT_BINARY_DIR}/zq-moc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/moc-project-includes.sh.in ${ZQ_MOC_WRAPPER} @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE)
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(automoc ${t} AUTOMOC)
    if(automoc)
      set_target_properties(${t} PROPERTIES AUTOMOC_EXECUTABLE ${ZQ_MOC_WRAPPER})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    zq_project_moc(${sub})
  endforeach()
endfunction()

# zq_no_unity(FILES...): compile these sources of the current directory on
# their own, outside the batches. For a file whose file-local names
# (anonymous namespace, static, using) clash with another file's of the same
# target where renaming them is not wanted.
function(zq_no_unity)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# zq_library(NAME DIR DEPS...) : a static library from every source under DIR.
# Sources are globbed so that a new file needs no edit here.
function(zq_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# zq_test(NAME DEPS...) : one test executable from every source in the
# current directory, linked with the shared test main.
function(zq_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${srcs})
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${ZQ_TEST_UNITY_BATCH_SIZE})
  target_link_libraries(${name} PRIVATE testsupport ${ARG_DEPS} GTest::gtest GTest::gmock)
  zq_add_sharded_test(${name} ${srcs})
endfunction()

# A test executable with many cases runs as several ctest tests, each a
# GoogleTest shard of about ZQ_TESTS_PER_SHARD cases with a database server
# of its own, so a parallel run is not left waiting on one long executable.
# COST (the number of cases) makes ctest start the longest ones first.
set(ZQ_TESTS_PER_SHARD 30 CACHE STRING "Test cases per ctest shard of a test executable")

# The folder of a stopped cluster with the master database and the template
# account set, made once per ctest run by zq_testseed (tests/support). A test
# that names it starts its server from a copy of it: initdb and the schema
# script took several seconds, paid by every shard.
set(ZQ_TEST_SEED_DIR ${CMAKE_BINARY_DIR}/tests/seed)

# zq_test_uses_seed(TESTS...): these ctest tests wait for the seed and copy it.
function(zq_test_uses_seed)
  foreach(t ${ARGN})
    set_property(TEST ${t} APPEND PROPERTY FIXTURES_REQUIRED zq_seed)
    set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT "ZQ_TEST_SEED=${ZQ_TEST_SEED_DIR}")
  endforeach()
endfunction()

function(zq_add_sharded_test name)
  set(cases 0)
  foreach(src ${ARGN})
    file(STRINGS ${src} found REGEX "^(TEST|TEST_F|TEST_P)\\(")
    list(LENGTH found n)
    math(EXPR cases "${cases} + ${n}")
  endforeach()
  math(EXPR shards "(${cases} + ${ZQ_TESTS_PER_SHARD} - 1) / ${ZQ_TESTS_PER_SHARD}")
  if(shards LESS 2)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 900 COST ${cases})
    zq_test_uses_seed(${name})
    return()
  endif()
  math(EXPR per "${cases} / ${shards}")
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    math(EXPR n "${i} + 1")
    add_test(NAME ${name}_${n}of${shards} COMMAND ${name})
    set_tests_properties(${name}_${n}of${shards} PROPERTIES TIMEOUT 900 COST ${per}
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
    zq_test_uses_seed(${name}_${n}of${shards})
  endforeach()
endfunction()

# zq_receipt_presets(TARGET): the preset receipt templates in the folder
# 打印模版 beside the target's executable, where the template editor reads them.
function(zq_receipt_presets target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/src/bills/presets
            "$<TARGET_FILE_DIR:${target}>/打印模版")
endfunction()

# zq_test_in_chinese(NAME FILTER): the cases of test executable NAME that
# FILTER picks (a --gtest_filter) run once more as NAME_zh_CN under the
# locale of a store PC set up in Chinese, where libpq, the C library and
# the server speak Chinese: a message must not hang on English words.
# scripts/setup makes the locale; ZQ_TEST_LOCALE has the test main check
# that it took, so a machine without it fails the run instead of passing
# it in C. SHARDS N splits the cases picked into N runs side by side: most
# of those cases wait out a server's bounds (a holder kept 20 s), so one run
# of them in a row was the suite's longest by minutes; each shard weighs as
# much as the executable's own shards, so ctest starts them early.
function(zq_test_in_chinese name filter)
  cmake_parse_arguments(ZH "" "SHARDS" "" ${ARGN})
  set(env "LANG=zh_CN.UTF-8;LC_ALL=zh_CN.UTF-8;ZQ_TEST_LOCALE=zh_CN")
  if(NOT ZH_SHARDS OR ZH_SHARDS LESS 2)
    add_test(NAME ${name}_zh_CN COMMAND ${name} --gtest_filter=${filter})
    set_tests_properties(${name}_zh_CN PROPERTIES TIMEOUT 900 COST 10 ENVIRONMENT "${env}")
    zq_test_uses_seed(${name}_zh_CN)
    return()
  endif()
  math(EXPR last "${ZH_SHARDS} - 1")
  foreach(i RANGE ${last})
    math(EXPR n "${i} + 1")
    set(t ${name}_zh_CN_${n}of${ZH_SHARDS})
    add_test(NAME ${t} COMMAND ${name} --gtest_filter=${filter})
    set_tests_properties(${t} PROPERTIES TIMEOUT 900 COST 60
                         ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${ZH_SHARDS};GTEST_SHARD_INDEX=${i}")
    zq_test_uses_seed(${t})
  endforeach()
endfunction()
