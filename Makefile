# Entry points: `make run` builds the program and starts it from the build tree; `make test`
# checks the layering and the formatting, builds the sanitizer configuration and runs every
# test, runs each fuzz target briefly, and builds the tests optimized (RelWithDebInfo, no
# sanitizers) and runs them once more; `make fuzz` runs the fuzz targets for longer; `make
# bench` builds a release configuration and runs the benchmarks; `make install` installs it
# with its desktop entry and the cameras' udev rule.

JOBS         ?= $(shell nproc)
TEST_DIR     ?= build-test
FUZZ_DIR     ?= build-fuzz
REL_DIR      ?= build-rel
BENCH_DIR    ?= build-release
FUZZ_SECONDS ?= 600
PREFIX       ?= /usr/local
GENERATOR    := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: deps run test unit-test test-build rel-test rel-build layering format-check \
        fuzz-build fuzz-smoke fuzz bench install clean

deps:
	@tools/install-deps

# The program in a release configuration, started from the build tree's installed layout
# (<build>/stage); VISTREL_SIMULATED_CAMERA=1 in the environment stands a simulated camera in
# for a real one.
run: deps
	cmake -S . -B $(BENCH_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_DIR) --parallel $(JOBS) --target vistrel-zr
	$(BENCH_DIR)/stage/bin/vistrel-zr

$(TEST_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(TEST_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	    -DVISTREL_SANITIZE=ON -DVISTREL_WERROR=ON

$(REL_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(REL_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVISTREL_WERROR=ON

$(FUZZ_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(FUZZ_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVISTREL_FUZZ=ON

test-build: deps $(TEST_DIR)/CMakeCache.txt
	cmake --build $(TEST_DIR) --parallel $(JOBS)

unit-test: test-build
	cd $(TEST_DIR) && ctest --output-on-failure --timeout 900 --parallel $(JOBS)

# The same tests optimized, where faults that the sanitizer build hides (null tests folded
# away, uninitialised memory that happens to be zero) show; run once.
rel-build: deps $(REL_DIR)/CMakeCache.txt
	cmake --build $(REL_DIR) --parallel $(JOBS)

rel-test: rel-build
	cd $(REL_DIR) && ctest --output-on-failure --timeout 900 --parallel $(JOBS)

# Only the platform layer includes the platform libraries' headers.
layering:
	@tools/check-layering

# clang-format 14 has nothing to change.
format-check: deps
	@tools/check-format

fuzz-build: deps $(FUZZ_DIR)/CMakeCache.txt
	cmake --build $(FUZZ_DIR) --parallel $(JOBS)

# Each target for 20 seconds on its corpus; any finding fails.
fuzz-smoke: fuzz-build
	cmake -S . -B $(FUZZ_DIR) -DVISTREL_FUZZ_SECONDS=20 >/dev/null
	cd $(FUZZ_DIR) && ctest --output-on-failure --timeout 900 --parallel $(JOBS) -L fuzz

# The phases one after the other, each one's time printed at the end.
test:
	@tools/timed-phases "$(MAKE)" layering format-check fuzz-smoke unit-test rel-test

fuzz: fuzz-build
	cmake -S . -B $(FUZZ_DIR) -DVISTREL_FUZZ_SECONDS=$(FUZZ_SECONDS) >/dev/null
	cd $(FUZZ_DIR) && ctest --output-on-failure --timeout 900 --parallel $(JOBS) -L fuzz

# The desktop benchmarks (bench_desktop_*) run the program itself, each on a virtual X server
# of its own.
bench: deps
	cmake -S . -B $(BENCH_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_DIR) --parallel $(JOBS)
	@for b in $(BENCH_DIR)/bench/bench_*; do \
	    [ -x "$$b" ] || continue; \
	    case "$$b" in \
	    */bench_desktop_*) xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$$b" ;; \
	    *) "$$b" ;; \
	    esac; \
	done

# Builds the release configuration as the person who runs make and installs it under PREFIX:
# the program in <prefix>/lib/vistrel-zr with its Resources, linked from <prefix>/bin, its
# desktop entry, icon and AppStream description under <prefix>/share, and the udev rule for
# the cameras in udev's rules folder. The installation goes through sudo unless make runs as
# root; DESTDIR=<folder> stages it there instead, as packaging does.
install: deps
	cmake -S . -B $(BENCH_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_DIR) --parallel $(JOBS) --target vistrel-zr data
	@if [ -n "$(DESTDIR)" ] || [ "$$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi; \
	    echo "$${sudo:+sudo }cmake --install $(BENCH_DIR) --prefix $(PREFIX)"; \
	    $$sudo cmake --install $(BENCH_DIR) --prefix $(PREFIX)
	@[ -n "$(DESTDIR)" ] || echo "Plug the camera in again so that its udev rule applies."

clean:
	rm -rf $(TEST_DIR) $(FUZZ_DIR) $(REL_DIR) $(BENCH_DIR)
