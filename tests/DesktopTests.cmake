# vistrel_desktop_test(<name> <target> [TIMEOUT <seconds>] [RUN_SERIAL]
#                      [ENVIRONMENT <variable=value>...]): a desktop suite run on a virtual X
# server twice, as <name> without a window manager and as <name>_openbox under openbox (the
# wrapper starts and stops it). Every desktop suite holds the "desktop" resource lock, so they
# run one at a time: two xvfb-run -a started together can pick one server number, and the
# simulated camera's control file is one per user. GTK's accessibility bus stays off and GDK
# talks X; the sanitizers' options are the suites' own unless ENVIRONMENT sets them: the
# program's allocations are unwound through the libraries' own frames
# (fast_unwind_on_malloc=0), so that the leak suppressions, which name library functions,
# find them. The server never resets (-noreset), as a desktop's does not: by default Xvfb
# starts anew each time its last client leaves, and a client that connects meanwhile (the
# program started just after a test's xdotool ended) is refused.
set(VISTREL_DESKTOP_WRAPPER ${CMAKE_CURRENT_LIST_DIR}/shell-x11/with-openbox.sh)
set(VISTREL_DESKTOP_SANITIZERS
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0"
    "ASAN_OPTIONS=detect_stack_use_after_return=0:fast_unwind_on_malloc=0"
    "UBSAN_OPTIONS=print_stacktrace=1")

function(vistrel_desktop_test name target)
    cmake_parse_arguments(PARSE_ARGV 2 arg "RUN_SERIAL" "TIMEOUT" "ENVIRONMENT")
    set(environment ${arg_ENVIRONMENT})
    foreach(option IN LISTS VISTREL_DESKTOP_SANITIZERS)
        string(REGEX MATCH "^[A-Z_]+=" variable "${option}")
        if(NOT "${arg_ENVIRONMENT}" MATCHES "(^|;)${variable}")
            list(APPEND environment "${option}")
        endif()
    endforeach()
    list(APPEND environment NO_AT_BRIDGE=1 GDK_BACKEND=x11)
    set(properties RESOURCE_LOCK desktop)
    if(arg_TIMEOUT)
        list(APPEND properties TIMEOUT ${arg_TIMEOUT})
    endif()
    if(arg_RUN_SERIAL)
        list(APPEND properties RUN_SERIAL TRUE)
    endif()
    foreach(wrapper IN ITEMS "" ${VISTREL_DESKTOP_WRAPPER})
        set(test ${name})
        if(wrapper)
            set(test ${name}_openbox)
        endif()
        add_test(NAME ${test}
                 COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ${wrapper}
                         $<TARGET_FILE:${target}> --gtest_color=no)
        set_tests_properties(${test} PROPERTIES ${properties} ENVIRONMENT "${environment}")
    endforeach()
endfunction()
