# `make run` builds and starts the program; `make test` builds and runs every
# test. Both install what they need first (scripts/install-deps).
BUILD_DIR ?= build
SANITIZE_DIR ?= build-asan
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
ifeq ($(CI),true)
CMAKE_FLAGS += -DVARNIKEL_WERROR=ON
endif

.PHONY: all build run test test-sanitized lint bench soak package deps-build deps-run deps-test clean

all: build

deps-%:
	@scripts/install-deps $*

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: deps-build $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: deps-run $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS) --target varnikel
	@scripts/run-program $(BUILD_DIR)/app/varnikel

# The suite twice: as built for users, then with AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer (clang), where the fuzzer
# runs too. Any sanitizer report fails its test.
test: deps-test build
	@scripts/lint $(BUILD_DIR)
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-sanitized

# clang-format and clang-tidy over the project's own code.
lint: deps-test build
	@scripts/lint $(BUILD_DIR)

test-sanitized: deps-test
	@[ -f $(SANITIZE_DIR)/build.ninja ] || cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_COMPILER=clang++ -DVARNIKEL_SANITIZE=ON -DVARNIKEL_FUZZ=ON -DVARNIKEL_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

bench: deps-test build
	@bench/run-bench $(BUILD_DIR)

# A Debian package of the installed program, in $(BUILD_DIR)/package/.
package: deps-test build
	cpack --config $(BUILD_DIR)/CPackConfig.cmake -B $(BUILD_DIR)/package

# The long random event run: 100,000 events at the real window.
soak: deps-test build
	QT_QPA_PLATFORM=offscreen VARNIKEL_EVENTS=100000 $(BUILD_DIR)/tests/ui/eventrun_test

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
