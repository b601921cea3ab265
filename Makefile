# Entry points: `make run` builds the program and starts it from the build tree; `make test` builds the sanitizer configuration, runs every test and runs
# each fuzz target briefly; `make fuzz` runs the fuzz targets for longer; `make bench`
# builds a release configuration and runs the benchmarks; `make install` installs it with the
# cameras' udev rule.

JOBS         ?= $(shell nproc)
TEST_DIR     ?= build-test
FUZZ_DIR     ?= build-fuzz
BENCH_DIR    ?= build-release
FUZZ_SECONDS ?= 600
GENERATOR    := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: deps run test unit-test test-build fuzz-build fuzz-smoke fuzz bench install clean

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

$(FUZZ_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(FUZZ_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVISTREL_FUZZ=ON

test-build: deps $(TEST_DIR)/CMakeCache.txt
	cmake --build $(TEST_DIR) --parallel $(JOBS)

unit-test: test-build
	cd $(TEST_DIR) && ctest --output-on-failure --parallel $(JOBS)

fuzz-build: deps $(FUZZ_DIR)/CMakeCache.txt
	cmake --build $(FUZZ_DIR) --parallel $(JOBS)

# Each target for 20 seconds on its corpus; any finding fails.
fuzz-smoke: fuzz-build
	cmake -S . -B $(FUZZ_DIR) -DVISTREL_FUZZ_SECONDS=20 >/dev/null
	cd $(FUZZ_DIR) && ctest --output-on-failure --parallel $(JOBS) -L fuzz

test: fuzz-smoke unit-test

fuzz: fuzz-build
	cmake -S . -B $(FUZZ_DIR) -DVISTREL_FUZZ_SECONDS=$(FUZZ_SECONDS) >/dev/null
	cd $(FUZZ_DIR) && ctest --output-on-failure --parallel $(JOBS) -L fuzz

bench: deps
	cmake -S . -B $(BENCH_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_DIR) --parallel $(JOBS)
	@for b in $(BENCH_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# Builds the release configuration and installs it with the udev rule for the cameras.
install: deps
	cmake -S . -B $(BENCH_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_DIR) --parallel $(JOBS)
	cmake --install $(BENCH_DIR)

clean:
	rm -rf $(TEST_DIR) $(FUZZ_DIR) $(BENCH_DIR)
