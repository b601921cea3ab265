# Entry points: `make test` builds the sanitizer configuration and runs every test,
# `make bench` builds a release configuration and runs the benchmarks.

JOBS      ?= $(shell nproc)
TEST_DIR  ?= build-test
BENCH_DIR ?= build-release
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: deps test test-build bench clean

deps:
	@tools/install-deps

$(TEST_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(TEST_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	    -DVISTREL_SANITIZE=ON -DVISTREL_WERROR=ON

test-build: deps $(TEST_DIR)/CMakeCache.txt
	cmake --build $(TEST_DIR) --parallel $(JOBS)

test: test-build
	cd $(TEST_DIR) && ctest --output-on-failure --parallel $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_DIR) --parallel $(JOBS)
	@for b in $(BENCH_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(TEST_DIR) $(BENCH_DIR)
