# Helpers that keep each subsystem's build description to one line: a subsystem is a
# static library of every .cpp in its folder, and its tests one GoogleTest executable
# of every .cpp in tests/<subsystem>.

function(vistrel_subsystem name)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

function(vistrel_test_suite subsystem)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    set(target ${subsystem}_tests)
    add_executable(${target} ${sources})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
                               ${PROJECT_SOURCE_DIR}/tests/support)
    target_link_libraries(${target} PRIVATE ${subsystem} ${ARGN} GTest::gtest GTest::gmock)
    # Each suite runs as several CTest shards so that a long suite spreads over the cores.
    set(shards 4)
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
        add_test(NAME ${target}_${index} COMMAND ${target} --gtest_color=no)
        set_tests_properties(${target}_${index} PROPERTIES ENVIRONMENT
            "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};VISTREL_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;ASAN_OPTIONS=allocator_may_return_null=1:detect_stack_use_after_return=0;UBSAN_OPTIONS=print_stacktrace=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
    endforeach()
endfunction()

function(vistrel_benchmark name)
    add_executable(bench_${name} ${ARGN})
endfunction()
