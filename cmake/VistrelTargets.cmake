# Helpers that keep each subsystem's build description to one line: a subsystem is a
# static library of every .cpp in its folder and its topic sub-folders, and its tests one
# GoogleTest executable of every .cpp in tests/<subsystem> and its sub-folders. Headers are
# included by their file name alone, so every folder that holds headers is on the include
# path; moving a file between topic folders changes no include line.

function(vistrel_header_folders result root)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${root}/*.h)
    set(folders ${root})
    foreach(header ${headers})
        get_filename_component(folder ${header} DIRECTORY)
        list(APPEND folders ${folder})
    endforeach()
    list(REMOVE_DUPLICATES folders)
    set(${result} ${folders} PARENT_SCOPE)
endfunction()

function(vistrel_subsystem name)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    vistrel_header_folders(folders ${CMAKE_CURRENT_SOURCE_DIR})
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${folders})
        target_link_libraries(${name} PUBLIC ${ARGN})
    else()
        # A subsystem whose first class is still to come: its users link it already.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${folders})
        target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
endfunction()

function(vistrel_test_suite subsystem)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    vistrel_header_folders(folders ${CMAKE_CURRENT_SOURCE_DIR})
    set(target ${subsystem}_tests)
    add_executable(${target} ${sources})
    target_include_directories(${target} PRIVATE ${folders}
                               ${PROJECT_SOURCE_DIR}/tests/support)
    target_link_libraries(${target} PRIVATE ${subsystem} ${ARGN} GTest::gtest GTest::gmock)
    # Each suite runs as several CTest shards so that a long suite spreads over the cores.
    # The leak check unwinds allocations fully, so that tests/lsan.supp can name the
    # libraries' functions whose memory it keeps.
    set(shards 4)
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
        add_test(NAME ${target}_${index} COMMAND ${target} --gtest_color=no)
        set_tests_properties(${target}_${index} PROPERTIES ENVIRONMENT
            "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};VISTREL_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;ASAN_OPTIONS=allocator_may_return_null=1:detect_stack_use_after_return=0:fast_unwind_on_malloc=0;UBSAN_OPTIONS=print_stacktrace=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
    endforeach()
endfunction()

function(vistrel_benchmark name)
    add_executable(bench_${name} ${ARGN})
endfunction()
